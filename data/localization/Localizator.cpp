/*
 * Loads the table assets, registers them by name and answers key lookups in the current language.
 * Calls that need tables go through EnsureParsed, so the first one loads the assets, applies their
 * download settings and runs Init; one State holds the owning list, the registry and the general
 * table. Language() prefers a number stored in the preferences to the device's language. A
 * language change stores or deletes that number first, then sets the plural rule, then raises
 * OnLanguageChanged, so that listeners already see the new values.
 */
#include "data/localization/Localizator.h"

#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "data/localization/LocalizationTable.h"
#include "data/localization/LocalizeTextCulture.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Format.h"
#include "engine/Preferences.h"
#include "engine/Resources.h"
#include "engine/Text.h"

namespace Kestrova::Localization {

using Kestrova::Helpers::Utils::RemoteData;

namespace {

// Indexed by the number of a SystemLanguage, so the order must follow the enum exactly: entry 10
// is "English" and entry 42 is "Unknown". A name put in the middle would shift every name after
// it.
constexpr std::array<const char*, 43> kLanguageNames{"Afrikaans",
                                                     "Arabic",
                                                     "Basque",
                                                     "Belarusian",
                                                     "Bulgarian",
                                                     "Catalan",
                                                     "Chinese",
                                                     "Czech",
                                                     "Danish",
                                                     "Dutch",
                                                     "English",
                                                     "Estonian",
                                                     "Faroese",
                                                     "Finnish",
                                                     "French",
                                                     "German",
                                                     "Greek",
                                                     "Hebrew",
                                                     "Hungarian",
                                                     "Icelandic",
                                                     "Indonesian",
                                                     "Italian",
                                                     "Japanese",
                                                     "Korean",
                                                     "Latvian",
                                                     "Lithuanian",
                                                     "Norwegian",
                                                     "Polish",
                                                     "Portuguese",
                                                     "Romanian",
                                                     "Russian",
                                                     "SerboCroatian",
                                                     "Slovak",
                                                     "Slovenian",
                                                     "Spanish",
                                                     "Swedish",
                                                     "Thai",
                                                     "Turkish",
                                                     "Ukrainian",
                                                     "Vietnamese",
                                                     "ChineseSimplified",
                                                     "ChineseTraditional",
                                                     "Unknown"};

// The search goes on behind each match in the source, so inserted text is not searched again. For
// "a<br>b" the match is at 1, start moves to 5 and the tail "b" is added after the loop. The
// searched text must not be empty: it would match at start each time and the loop would not
// advance.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(from, start);
        if (at == std::string_view::npos) break;
        out.append(text.substr(start, at - start));
        out.append(to);
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

// Spelling and letter case must match exactly: "auto" gives Manual, and so does a value that is
// not a string.
RemoteData::FetchBehaviour ParseFetch(const nlohmann::json& value) {
    if (!value.is_string()) return RemoteData::FetchBehaviour::Manual;
    const std::string text = value.get<std::string>();
    if (text == "Auto") return RemoteData::FetchBehaviour::Auto;
    if (text == "AutoIfDevelopmentBuild") return RemoteData::FetchBehaviour::AutoIfDevelopmentBuild;
    return RemoteData::FetchBehaviour::Manual;
}

// The type is checked before get, which throws on a value that is not a string; a wrongly typed
// setting thus counts as absent.
std::string StringOr(const nlohmann::json& object, const char* key, std::string fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The download settings of the tables: {"baseUrl": "...", "tables": {"general": {"fetchBehaviour": "Auto",
// "dataUrl": "...", "timeout": 5}}}. Tables it does not name keep their rows and never download.
void ApplySettings(const nlohmann::json& settings, LocalizationTable& table) {
    // Settings are null when the resource is absent or does not parse, and the table then stays as
    // it was built.
    if (!settings.is_object()) return;
    const std::string baseUrl = StringOr(settings, "baseUrl", "");
    const auto tables = settings.find("tables");
    if (tables == settings.end() || !tables->is_object()) return;
    const auto entry = tables->find(table.name);
    if (entry == tables->end() || !entry->is_object()) return;
    if (const auto fetch = entry->find("fetchBehaviour"); fetch != entry->end())
        table.fetchBehaviour = ParseFetch(*fetch);
    // A fraction such as 5.0 or a quoted "5" is ignored, and so is a number outside 1 to 120; the
    // table then keeps the timeout it had. The range is checked on the wide type, before the value
    // is narrowed to int.
    if (const auto timeout = entry->find("timeout");
        timeout != entry->end() && timeout->is_number_integer()) {
        const auto seconds = timeout->get<long long>();
        if (seconds > 0 && seconds <= 120) table.timeout = static_cast<int>(seconds);
    }
    // Unlike the two settings above, the address is replaced for every table the settings name,
    // even when the entry gives none. An address of its own wins; otherwise base "data" and table
    // "general" make "data/general.tsv". With neither, it stays empty.
    table.dataUrl = StringOr(*entry, "dataUrl", "");
    if (table.dataUrl.empty() && !baseUrl.empty()) table.dataUrl = baseUrl + "/" + table.name + ".tsv";
}

// "Localization/general.localization" names the table "general".
std::string TableNameOf(const std::string& resourcePath) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken as the
    // file name.
    std::string file = resourcePath.substr(resourcePath.rfind('/') + 1);
    const std::string suffix = ".localization";
    // The size check keeps the subtraction from wrapping on short names. "general.localization"
    // has 20 characters and the suffix 13, so the comparison starts at 7 and "general" is left. A
    // name without the suffix is returned whole.
    if (file.size() >= suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
        file.erase(file.size() - suffix.size());
    return file;
}

// The settings are read once for all tables, and an asset whose text cannot be loaded is skipped.
// The order of the paths found is kept, which decides who wins when two assets share a name.
std::vector<std::unique_ptr<LocalizationTable>> LoadAssets() {
    nlohmann::json settings;
    if (const auto text = engine::Resources::LoadText(Localizator::SettingsResource)) {
        // With exceptions turned off, bad JSON comes back as a discarded value. It is logged and
        // made null, so broken settings cost the tables their download options but not their rows.
        settings = nlohmann::json::parse(*text, nullptr, false);
        if (settings.is_discarded()) {
            engine::Debug::LogError("Localizator: the download settings of the tables do not parse");
            settings = nlohmann::json();
        }
    }
    std::vector<std::unique_ptr<LocalizationTable>> assets;
    for (const std::string& path : engine::Resources::FindAllOfType(Localizator::TableAssetSuffix)) {
        const auto text = engine::Resources::LoadText(path);
        if (!text) continue;
        auto table = LocalizationTable::FromText(TableNameOf(path), *text);
        // Comes after FromText, because the settings are looked up by the table's name, and before
        // Init, which acts on the fetch behaviour.
        ApplySettings(settings, *table);
        assets.push_back(std::move(table));
    }
    return assets;
}

}  // namespace

// Owns every loaded table. An asset with a blank or repeated name is in the owning list but not in
// the registry.
struct Localizator::State {
    bool parsed = false;
    std::vector<std::unique_ptr<LocalizationTable>> assets;
    // Tables of an earlier parse stay alive: a caller may still hold one.
    std::vector<std::unique_ptr<LocalizationTable>> retired;
    // Plain pointers into assets, as is general. They stay valid while the vector grows, since
    // only the owning pointers move, not the tables.
    std::map<std::string, LocalizationTable*> tables;
    LocalizationTable* general = nullptr;
};

// Built on the first call, so it is ready even when another file's static initialisation asks for
// it.
Localizator::State& Localizator::S() {
    static State state;
    return state;
}

void Localizator::EnsureParsed() {
    // The flag decides, not the number of tables, so a parse that found none is not repeated at
    // each lookup.
    if (!S().parsed) ParseTranslations();
}

namespace {

// Numbers pick their words ("1 hour", "2 hours") by the rules of the language shown.
void ApplyPluralRule() {
    // Reads the language through Language(), so a change must be stored before this runs.
    switch (Localizator::Language()) {
        // Three forms by number, as in Russian: 1 час, 2 часа, 5 часов.
        case SystemLanguage::Russian:
        case SystemLanguage::Ukrainian:
        case SystemLanguage::Belarusian:
            engine::SetPluralRule(engine::PluralRule::OneFewMany);
            break;
        // French uses the singular for 0 as well as for 1.
        case SystemLanguage::French:
            engine::SetPluralRule(engine::PluralRule::ZeroOneOther);
            break;
        // In these languages the noun keeps one form whatever the number.
        case SystemLanguage::Korean:
        case SystemLanguage::Japanese:
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
        case SystemLanguage::ChineseTraditional:
            engine::SetPluralRule(engine::PluralRule::Single);
            break;
        default:
            engine::SetPluralRule(engine::PluralRule::OneOther);
            break;
    }
}

}  // namespace

void Localizator::ParseTranslations() {
    State& s = S();
    // Set before the work, so a call made below that reaches EnsureParsed does not start a second
    // parse inside this one.
    s.parsed = true;
    for (auto& old : s.assets) {
        // A retired table stays alive, so it must leave the event here or it would go on refilling
        // at each language change.
        OnLanguageChanged.Remove(old.get(), &LocalizationTable::FillDictionary);
        s.retired.push_back(std::move(old));
    }
    s.assets = LoadAssets();
    s.tables.clear();
    s.general = nullptr;
    for (auto& asset : s.assets) {
        // A skipped asset gets no Init, so it is neither filled nor subscribed, though it stays
        // owned and ForceFetch still reaches it.
        if (engine::IsBlank(asset->name) || s.tables.count(asset->name) != 0) continue;
        s.tables.emplace(asset->name, asset.get());
        if (engine::EqualsIgnoreCase(asset->name, "general")) s.general = asset.get();
        // Runs after the table is registered, so a lookup made meanwhile already finds it.
        asset->Init();
    }
    // Needed here too, because the rule is otherwise set only on a language change and none may
    // have happened yet.
    ApplyPluralRule();
}

// Retires the tables just as a new parse does, so pointers held by earlier callers stay usable.
// The forced language in the preferences is left alone.
void Localizator::ResetForTests() {
    State& s = S();
    for (auto& old : s.assets) {
        OnLanguageChanged.Remove(old.get(), &LocalizationTable::FillDictionary);
        s.retired.push_back(std::move(old));
    }
    s.assets.clear();
    s.tables.clear();
    s.general = nullptr;
    s.parsed = false;
}

// Gives the live map, not a copy: a new parse empties and refills it under anyone holding the
// reference.
const std::map<std::string, LocalizationTable*>& Localizator::Tables() {
    EnsureParsed();
    return S().tables;
}

LocalizationTable* Localizator::GeneralTable() {
    EnsureParsed();
    return S().general;
}

SystemLanguage Localizator::Language() {
    // Asked for at nearly every number and price shown: the forced language is read from the store again
    // only once the store has changed since the last reading (the count is taken before the values, so a
    // change made meanwhile is read next time).
    struct Forced {
        bool read = false;
        std::uint64_t changes = 0;
        bool forced = false;
        SystemLanguage language = SystemLanguage::Unknown;
    };
    // One copy per thread, so reading and refreshing it needs no lock.
    thread_local Forced kept;
    const std::uint64_t changes = engine::Preferences::ChangeCount();
    if (!kept.read || kept.changes != changes) {
        static const std::string key = ForceLangKey;
        kept.read = true;
        kept.changes = changes;
        kept.forced = engine::Preferences::HasKey(key);
        // The stored number is cast without a range check, so callers may receive a value the enum
        // does not name; LanguageName allows for that. When nothing is forced, an older value may
        // remain here, and the forced flag keeps it from being used.
        if (kept.forced) kept.language = static_cast<SystemLanguage>(engine::Preferences::GetInt(key));
    }
    if (kept.forced) return kept.language;
    // The device's language is not kept: it is asked for again on each call while none is forced.
    SystemLanguage device = SystemLanguage::Unknown;
    if (!LocalizationTable::TryGetLanguage(engine::Application::systemLanguage(), device))
        device = SystemLanguage::Unknown;
    return device;
}

std::optional<std::vector<SystemLanguage>> Localizator::Languages() {
    LocalizationTable* general = GeneralTable();
    if (!general) return std::nullopt;
    return general->AvailableLanguages();
}

std::string Localizator::Get(std::string_view key, std::string_view tableName) {
    EnsureParsed();
    const State& s = S();
    // Without a general table an empty name falls through to the end, and the key itself is
    // returned.
    if (tableName.empty() && s.general) return (*s.general)[key];
    if (!tableName.empty()) {
        // The map's default ordering cannot search by a view, hence the string. The name must
        // match in letter case, and an unknown table gives the key back without trying the general
        // one.
        const auto it = s.tables.find(std::string(tableName));
        if (it != s.tables.end()) return (*it->second)[key];
    }
    return std::string(key);
}

std::string Localizator::localized(std::string_view key) {
    // The replacement comes after the lookup, so it also applies to a key that came back
    // untranslated.
    return linebreak(Get(key));
}

std::string Localizator::linebreak(std::string_view text) {
    return ReplaceAll(text, "<br>", "\n");
}

std::string Localizator::ToCapitalized(std::string_view text) {
    return LocalizeTextCulture::UpperFirst(text);
}

std::optional<std::map<SystemLanguage, std::string>> Localizator::GetAllValuesForKey(std::string_view key) {
    LocalizationTable* general = GeneralTable();
    if (!general) return std::nullopt;
    return general->GetAll(key);
}

std::vector<std::string> Localizator::GetAllLanguagesNames() {
    return {kLanguageNames.begin(), kLanguageNames.end()};
}

std::string Localizator::LanguageName(SystemLanguage language) {
    const int value = static_cast<int>(language);
    // Covers negative numbers as well as those past the end, before the value becomes an unsigned
    // index.
    if (value < 0 || value >= static_cast<int>(kLanguageNames.size())) return "Unknown";
    return kLanguageNames[static_cast<std::size_t>(value)];
}

void Localizator::SetLanguage(SystemLanguage language) {
    // Parsing first lets the tables subscribe before the event is raised. The steps below keep
    // their order: the plural rule reads the stored language, and listeners then format with the
    // new rule. Setting the language already in use still raises the event.
    EnsureParsed();
    engine::Preferences::SetInt(ForceLangKey, static_cast<int>(language));
    ApplyPluralRule();
    OnLanguageChanged.Invoke();
}

void Localizator::LocalizatorSetDefault() {
    EnsureParsed();
    // With the key gone, Language() falls back to the device's language.
    engine::Preferences::DeleteKey(ForceLangKey);
    ApplyPluralRule();
    OnLanguageChanged.Invoke();
}

void Localizator::ForceFetch() {
    EnsureParsed();
    // Walks the owned assets rather than the registry, so unregistered ones are fetched as well.
    for (auto& asset : S().assets) asset->FetchData();
}

}  // namespace Kestrova::Localization

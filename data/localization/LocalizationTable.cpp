/*
 * Turns a table of keys and texts into a dictionary for the current language. OnData and FromText
 * supply the rows, the first being the header; FillDictionary finds the language's column there
 * and builds that column's texts or takes them from a cache. Init connects FillDictionary to new
 * data and to language changes. Until a dictionary has been built, operator[] gives back the key
 * it was asked for.
 */
#include "data/localization/LocalizationTable.h"

#include <array>
#include <utility>

#include "engine/Debug.h"
#include "engine/Text.h"

namespace Kestrova::Localization {

namespace {

// The header's languages up to its first blank cell, and the column of the wanted language (0 when absent).
struct HeaderLanguages {
    std::vector<SystemLanguage> languages;
    // Zero doubles as the fallback: a language the header lacks gets the texts of the first
    // column.
    std::size_t column = 0;
};

// The languages named by the header up to its first blank cell, each with its column.
std::vector<std::pair<SystemLanguage, std::size_t>> HeaderColumns(const LocalizationRow& header) {
    std::vector<std::pair<SystemLanguage, std::size_t>> columns;
    for (std::size_t i = 0; i < header.Values.size(); ++i) {
        if (engine::IsBlank(header.Values[i])) break;
        SystemLanguage language = SystemLanguage::Unknown;
        // An unrecognised name is skipped but still counted, so later languages keep their true
        // column: with the second of three names unknown, the columns are 0 and 2.
        if (!LocalizationTable::TryGetLanguage(header.Values[i], language)) continue;
        columns.emplace_back(language, i);
    }
    return columns;
}

HeaderLanguages LanguagesOf(const std::vector<std::pair<SystemLanguage, std::size_t>>& columns,
                            SystemLanguage wanted) {
    HeaderLanguages result;
    result.languages.reserve(columns.size());
    for (const auto& [language, column] : columns) {
        result.languages.push_back(language);
        // The loop does not stop here, so when a language is named twice the later column wins.
        if (language == wanted) result.column = column;
    }
    return result;
}

}  // namespace

LocalizationTable::LocalizationTable() = default;

LocalizationTable::~LocalizationTable() {
    // The event can outlive this table; a listener left on it would call into a destroyed object.
    Localizator::OnLanguageChanged.Remove(this, &LocalizationTable::FillDictionary);
}

void LocalizationTable::Init() {
    // The guard keeps a repeated Init from adding the listeners twice.
    if (!initialized) {
        OnDataReady.Add(this, &LocalizationTable::FillDictionaryOnReady);
        Localizator::OnLanguageChanged.Add(this, &LocalizationTable::FillDictionary);
        // Fills from the rows already held, so texts are available before new data arrives.
        FillDictionary();
        initialized = true;
    }
    // Comes after the listeners are added, so that data announced during this call is heard.
    SimpleTSVRemoteData::Init();
}

std::vector<LocalizationRow> LocalizationTable::RowsOf(const Kestrova::Helpers::Utils::Grid& grid) {
    std::vector<LocalizationRow> rows;
    rows.reserve(grid.size());
    for (const auto& cells : grid) {
        // Holds for the header as well: its first cell must not be blank, or the next row is taken
        // for the header.
        if (cells.size() < 2 || engine::IsBlank(cells[0])) continue;
        bool anyText = false;
        for (std::size_t i = 1; i < cells.size() && !anyText; ++i) anyText = !engine::IsBlank(cells[i]);
        if (!anyText) continue;
        // The key is split off, so cell 1 becomes Values[0]; column numbers elsewhere count from
        // there.
        rows.push_back(LocalizationRow{cells[0], std::vector<std::string>(cells.begin() + 1, cells.end())});
    }
    return rows;
}

void LocalizationTable::OnData(const Kestrova::Helpers::Utils::Grid& grid) {
    // Parsed into a local first, so a rejected body leaves table untouched.
    std::vector<LocalizationRow> rows = RowsOf(grid);
    // A body that is not a table of ours (an error page, a cut-off file) must not wipe the texts.
    if (rows.size() < 2 || HeaderColumns(rows.front()).empty()) {
        LogWarning("the downloaded text is not a localization table; the asset's rows stay");
        return;
    }
    table = std::move(rows);
    // Cleared here because new rows may happen to have the address and count of the old ones,
    // which FillDictionary's check would not notice. The current dictionary stays in use until
    // FillDictionary runs.
    columnTexts.clear();
}

void LocalizationTable::FillDictionaryOnReady(bool withFetching) {
    (void)withFetching;
    FillDictionary();
}

// The table must not be empty, since front() needs a row; FillDictionary checks this first.
const LocalizationTable::HeaderRead& LocalizationTable::Header() {
    // Read again only when the header row is not the one read last (a download, rows set anew).
    const std::vector<std::string>& values = table.front().Values;
    if (!header_.read || header_.values != values) {
        header_.columns = HeaderColumns(table.front());
        header_.values = values;
        header_.read = true;
    }
    return header_;
}

void LocalizationTable::FillDictionary() {
    if (table.empty()) return;
    const HeaderLanguages header = LanguagesOf(Header().columns, Localizator::Language());
    // Without a usable header the previous dictionary and languages stay as they were.
    if (header.languages.empty()) return;
    // A language switch comes back to languages already read: their texts are kept, as long as the rows
    // are the ones they were read from.
    if (columnTextsRows != table.data() || columnTextsRowCount != table.size()) columnTexts.clear();
    columnTextsRows = table.data();
    columnTextsRowCount = table.size();
    // Inserts an empty pointer for a column not read yet, which is filled below. Being a
    // reference, it stores the new texts in the cache too.
    std::shared_ptr<const Texts>& kept = columnTexts[header.column];
    if (!kept) {
        auto texts = std::make_shared<Texts>();
        texts->reserve(table.size());
        // Row 0 is the header, so texts start at 1.
        for (std::size_t r = 1; r < table.size(); ++r) {
            const LocalizationRow& row = table[r];
            // A missing or blank cell leaves the key out, so operator[] shows the key instead of
            // an empty text.
            if (header.column >= row.Values.size()) continue;
            const std::string& text = row.Values[header.column];
            if (engine::IsBlank(text)) continue;
            texts->emplace(row.Key, text);  // the first of repeated keys wins
        }
        kept = std::move(texts);
    }
    availableLanguages = header.languages;
    // Shares the texts rather than copying them, and keeps them alive when columnTexts is cleared.
    dictionary = kept;
}

std::string LocalizationTable::operator[](std::string_view key) const {
    if (!dictionary || engine::IsBlank(key)) return std::string(key);
    const auto it = dictionary->find(key);
    return it == dictionary->end() ? std::string(key) : it->second;
}

bool LocalizationTable::TranslationExist(std::string_view key) const {
    if (!dictionary || engine::IsBlank(key)) return false;
    const auto it = dictionary->find(key);
    return it != dictionary->end() && !engine::IsBlank(it->second);
}

std::map<SystemLanguage, std::string> LocalizationTable::GetAll(std::string_view key) const {
    std::map<SystemLanguage, std::string> all;
    if (engine::IsBlank(key) || table.empty()) return all;
    // Searches the rows because the dictionary holds one language only; the first row with the key
    // ends the search.
    for (const LocalizationRow& row : table) {
        if (row.Key != key) continue;
        for (std::size_t i = 0; i < row.Values.size() && i < availableLanguages.size(); ++i)
            if (!engine::IsBlank(row.Values[i])) all.emplace(availableLanguages[i], row.Values[i]);
        break;
    }
    return all;
}

bool LocalizationTable::TryGetLanguage(std::string_view text, SystemLanguage& language) {
    // Case and outer blanks do not matter: " RU " matches the code "ru".
    const std::string lower = engine::ToLower(engine::Trim(text));
    // Relies on the enum running from 0 without gaps up to Unknown; a language placed after
    // Unknown would not be found by its name. Full names are tried before the short codes.
    for (int value = 0; value <= static_cast<int>(SystemLanguage::Unknown); ++value) {
        const auto candidate = static_cast<SystemLanguage>(value);
        if (engine::ToLower(Localizator::LanguageName(candidate)) == lower) {
            language = candidate;
            return true;
        }
    }
    static const std::array<std::pair<const char*, SystemLanguage>, 13> codes{{
        {"en", SystemLanguage::English},
        {"eng", SystemLanguage::English},
        {"ru", SystemLanguage::Russian},
        {"rus", SystemLanguage::Russian},
        {"it", SystemLanguage::Italian},
        {"ita", SystemLanguage::Italian},
        {"es", SystemLanguage::Spanish},
        {"esp", SystemLanguage::Spanish},
        {"fr", SystemLanguage::French},
        {"fra", SystemLanguage::French},
        {"fre", SystemLanguage::French},
        {"ko", SystemLanguage::Korean},
        {"da", SystemLanguage::Danish},
    }};
    for (const auto& [code, value] : codes) {
        if (lower == code) {
            language = value;
            return true;
        }
    }
    // A failed lookup overwrites the caller's value too.
    language = SystemLanguage::Unknown;
    return false;
}

std::unique_ptr<LocalizationTable> LocalizationTable::FromText(const std::string& tableName,
                                                               const std::string& text) {
    auto asset = std::make_unique<LocalizationTable>();
    asset->name = tableName;
    // Sets the rows only; the dictionary is built when Init calls FillDictionary.
    asset->table = RowsOf(Split(text));
    return asset;
}

}  // namespace Kestrova::Localization

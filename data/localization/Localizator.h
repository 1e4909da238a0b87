#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"

namespace Kestrova::Localization {

class LocalizationTable;

// The platform's system languages. The numbers are stored with a forced language, so they never change.
enum class SystemLanguage : int {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

// Texts by key in the current language: the device's, unless the player forced one.
class Localizator {
  public:
    static constexpr const char* ForceLangKey = "localizatorForceLanguage";
    static constexpr const char* TranslationFolder = "Localization";
    static constexpr const char* ResourcesPath = "Assets/Resources";
    static std::string TranslationPathFolder() {
        return std::string(ResourcesPath) + "/" + TranslationFolder;
    }
    // Where a table asset and the download settings of the tables live below the assets folder.
    static constexpr const char* TableAssetSuffix = ".localization.tsv";
    static constexpr const char* SettingsResource = "Localization/Localization";

    static constexpr const char* TranslationsForceFetch = "Kestrova/Localizator/FetchLocalizationTables";
    static constexpr const char* NewLocalizationTable = "Kestrova/Localizator/NewLocalizationTable";
    static constexpr const char* MenuDefaultLanguage = "Kestrova/Localizator/Use Default Language";
    static constexpr const char* MenuEnglishLanguage = "Kestrova/Localizator/Force English";
    static constexpr const char* MenuRussianLanguage = "Kestrova/Localizator/Force Russian";
    static constexpr const char* MenuItalianLanguage = "Kestrova/Localizator/Force Italian";
    static constexpr const char* MenuSpanishLanguage = "Kestrova/Localizator/Force Spanish";
    static constexpr const char* MenuFrenchLanguage = "Kestrova/Localizator/Force French";
    static constexpr const char* MenuKoreanLanguage = "Kestrova/Localizator/Force Korean";
    static constexpr const char* MenuDanishLanguage = "Kestrova/Localizator/Force Danish";
    static constexpr const char* MenuPortugeseLanguage = "Kestrova/Localizator/Force Portugese";

    // Raised on every language change; tables refill first (they subscribe when registered), then texts.
    static inline engine::Event<> OnLanguageChanged;
    // Registered tables by name; the first asset of a name wins.
    static const std::map<std::string, LocalizationTable*>& Tables();
    // The table named "general" (any letter case), or null.
    static LocalizationTable* GeneralTable();

    // Finds the tables on first use; later calls do nothing.
    static void EnsureParsed();
    // Loads every table asset below the assets folder, registers them and runs their Init.
    static void ParseTranslations();
    // Forgets the tables found so far, as a fresh process has none; the next use finds them again (tests).
    static void ResetForTests();

    // The forced language when one is stored, else the device's.
    static SystemLanguage Language();
    // The languages of the general table's header, or nullopt without a general table.
    static std::optional<std::vector<SystemLanguage>> Languages();

    // The text of the key in that table (the general table when the name is empty); the key itself otherwise.
    static std::string Get(std::string_view key, std::string_view tableName = {});
    // The text of the key in the general table with "<br>" made a line feed: the lookup the game uses.
    static std::string localized(std::string_view key);
    static std::string linebreak(std::string_view text);
    static std::string ToCapitalized(std::string_view text);
    static std::optional<std::map<SystemLanguage, std::string>> GetAllValuesForKey(std::string_view key);
    static std::vector<std::string> GetAllLanguagesNames();
    // The name of a system language ("Unknown" for a number outside the list).
    static std::string LanguageName(SystemLanguage language);

    static void SetLanguage(SystemLanguage language);
    static void LocalizatorSetDefault();
    static void LocalizatorSetEnglish() { SetLanguage(SystemLanguage::English); }
    static void LocalizatorSetRussian() { SetLanguage(SystemLanguage::Russian); }
    static void LocalizatorSetItalian() { SetLanguage(SystemLanguage::Italian); }
    static void LocalizatorSetSpanish() { SetLanguage(SystemLanguage::Spanish); }
    static void LocalizatorSetFrench() { SetLanguage(SystemLanguage::French); }
    static void LocalizatorSetKorean() { SetLanguage(SystemLanguage::Korean); }
    static void LocalizatorSetDanish() { SetLanguage(SystemLanguage::Danish); }
    static void LocalizatorSetPortugese() { SetLanguage(SystemLanguage::Portuguese); }
    static void ClearMenuChecks() {}
    // Starts a download of every table, whatever its fetch behaviour.
    static void ForceFetch();

  private:
    struct State;
    static State& S();
};

}  // namespace Kestrova::Localization

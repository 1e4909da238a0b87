#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/localization/LocalizationRow.h"
#include "data/localization/Localizator.h"
#include "data/tables/SimpleTSVRemoteData.h"

namespace Kestrova::Localization {

// One localization table: a header row naming the language columns, then one row per key.
// A download replaces the rows only when it reads as such a table; anything else keeps the asset's rows.
class LocalizationTable : public Kestrova::Helpers::Utils::SimpleTSVRemoteData {
  public:
    LocalizationTable();
    ~LocalizationTable() override;

    // Row 0 is the header. Replaced through OnData (or FromText), which forgets the texts kept per language.
    std::vector<LocalizationRow> table;

    const std::string& TableName() const { return name; }
    const std::vector<SystemLanguage>& AvailableLanguages() const { return availableLanguages; }

    // First call: follows its own readiness and the language changes, and fills the dictionary.
    // Every call: the remote base (downloads when Auto, else ready at once).
    void Init() override;
    using SimpleTSVRemoteData::OnData;
    void OnData(const Kestrova::Helpers::Utils::Grid& grid) override;

    // The text of the key in the current language; the key itself when there is none.
    std::string operator[](std::string_view key) const;
    bool TranslationExist(std::string_view key) const;
    // Every non-blank text of the key by language.
    std::map<SystemLanguage, std::string> GetAll(std::string_view key) const;
    // A language name (any letter case) or one of the short codes; false with Unknown otherwise.
    static bool TryGetLanguage(std::string_view text, SystemLanguage& language);

    // Points the dictionary at the current language's texts: read from the rows the first time a language is
    // asked for, then kept until the rows change.
    void FillDictionary();
    void FillDictionaryOnReady(bool withFetching);

    // The rows a grid yields: rows with a non-blank key and at least one non-blank text.
    static std::vector<LocalizationRow> RowsOf(const Kestrova::Helpers::Utils::Grid& grid);
    // A table asset from its TSV text; its rows are kept as the asset's.
    static std::unique_ptr<LocalizationTable> FromText(const std::string& tableName, const std::string& text);

  private:
    // Looked up by a view of the key, so asking for a text makes no copy of the key.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Texts = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;
    // The languages of a header row with their columns, kept with the row they were read from.
    struct HeaderRead {
        std::vector<std::string> values;
        std::vector<std::pair<SystemLanguage, std::size_t>> columns;
        bool read = false;
    };
    const HeaderRead& Header();

    std::shared_ptr<const Texts> dictionary;
    // The texts of each language column read so far, for the rows they were read from.
    std::map<std::size_t, std::shared_ptr<const Texts>> columnTexts;
    const LocalizationRow* columnTextsRows = nullptr;
    std::size_t columnTextsRowCount = 0;
    std::vector<SystemLanguage> availableLanguages;
    HeaderRead header_;
    bool initialized = false;
};

}  // namespace Kestrova::Localization

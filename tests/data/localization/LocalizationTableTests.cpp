/*
 * Feeds small tab-separated tables to LocalizationTable and checks which text a key gives. The
 * early tests build a table through Ready and cover column choice, language switches, odd rows and
 * headers without a known language. The download tests set the fetch behaviour and address before
 * Init, then pump until the table is ready. The last test hands random bodies straight to OnData.
 */
#include "data/localization/LocalizationTable.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/LocalizationTestAssets.h"
#include "engine/Preferences.h"
#include "support/LocalHttpServer.h"

using Kestrova::Localization::LocalizationTable;
using Kestrova::Localization::SystemLanguage;
using FetchBehaviour = Kestrova::Helpers::Utils::RemoteData::FetchBehaviour;

namespace {

// The column "xx" is no known language and stands before Korean, so skipping it must not shift the
// Korean texts by one. The second row has a text in English alone.
const char* kHeaderWithStranger =
    "key\tEnglish\tRussian\txx\tKorean\n"
    "hello\tHello\tПривет\t??\t안녕\n"
    "only_en\tOnly\t\t\t\n";

// Returns a table whose texts can be asked for at once: Init is enough here, with no waiting for a
// download.
std::unique_ptr<LocalizationTable> Ready(const std::string& text) {
    auto table = LocalizationTable::FromText("general", text);
    table->Init();
    return table;
}

}  // namespace

TEST(LocalizationTable, ChoosesTheColumnOfTheCurrentLanguage) {
    struct Case {
        const char* locale;
        int forced;  // -1: none
        const char* hello;
        const char*
            onlyEn;  // a key with no text in that column falls back to the key, never to another language
    };
    LocalizationAssets assets;
    const Case cases[] = {
        {"ko_KR.UTF-8", -1, "안녕", "only_en"}, {"ru_RU.UTF-8", -1, "Привет", "only_en"},
        {"en_US.UTF-8", 23, "안녕", "only_en"}, {"ko_KR.UTF-8", 10, "Hello", "Only"},
        {"de_DE.UTF-8", -1, "Hello", "Only"},  // not in the header: the first language column
        {"en_US.UTF-8", 8, "Hello", "Only"},   // a forced language absent from the header, too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " forced " + std::to_string(c.forced));
        LocalizationAssets::DeviceLanguage(c.locale);
        // Removed before each case, or a case without a forced language would inherit the one
        // before it.
        engine::Preferences::DeleteKey("localizatorForceLanguage");
        // The forced language beats the device's: an English device with 23 reads the Korean
        // column, and a Korean device with 10 reads the English one.
        if (c.forced >= 0) engine::Preferences::SetInt("localizatorForceLanguage", c.forced);
        auto table = Ready(kHeaderWithStranger);
        EXPECT_EQ((*table)["hello"], c.hello);
        EXPECT_EQ((*table)["only_en"], c.onlyEn);
        // The list holds the languages found in the header, whichever one is current, and leaves
        // out "xx".
        EXPECT_EQ(table->AvailableLanguages(),
                  (std::vector<SystemLanguage>{SystemLanguage::English, SystemLanguage::Russian,
                                               SystemLanguage::Korean}));
    }
}

TEST(LocalizationTable, LanguageSwitchesBackAndForthAndADownloadShowTheRightTexts) {
    using Kestrova::Localization::Localizator;
    LocalizationAssets assets;
    LocalizationAssets::DeviceLanguage("en_US.UTF-8");
    auto table = Ready(kHeaderWithStranger);
    // Each language is read once and kept: coming back to one shows its texts again, not the last one's.
    const struct {
        SystemLanguage language;
        const char* hello;
    } switches[] = {{SystemLanguage::Russian, "Привет"}, {SystemLanguage::Korean, "안녕"},
                    {SystemLanguage::Russian, "Привет"}, {SystemLanguage::English, "Hello"},
                    {SystemLanguage::German, "Hello"},   {SystemLanguage::Korean, "안녕"}};
    for (const auto& s : switches) {
        Localizator::SetLanguage(s.language);
        EXPECT_EQ((*table)["hello"], s.hello) << static_cast<int>(s.language);
    }
    // New rows from a download: the texts kept for the earlier rows are forgotten, for every language.
    table->OnData(std::string("key\tEnglish\tRussian\nhello\tHi\tЗдравствуй\nnew\tNew\tНовый\n"));
    // OnData brings in the new rows and this call makes the lookups use them. The test makes both
    // calls itself, in the place of a real download.
    table->FillDictionaryOnReady(false);
    EXPECT_EQ((*table)["hello"], "Hi");  // Korean is not in the new header: the first column, English
    Localizator::SetLanguage(SystemLanguage::Russian);
    EXPECT_EQ((*table)["hello"], "Здравствуй");
    EXPECT_EQ((*table)["new"], "Новый");
    Localizator::SetLanguage(SystemLanguage::English);
    EXPECT_EQ((*table)["new"], "New");
    EXPECT_EQ(table->AvailableLanguages(),
              (std::vector<SystemLanguage>{SystemLanguage::English, SystemLanguage::Russian}));
    // A later download with the columns the other way round: its header is read anew, not the kept one.
    table->OnData(std::string("key\tRussian\tEnglish\nhello\tПока\tBye\n"));
    table->FillDictionaryOnReady(false);
    // The language is still English, now in the second column. An index kept from the old header
    // would give the Russian text here.
    EXPECT_EQ((*table)["hello"], "Bye");
    Localizator::SetLanguage(SystemLanguage::Russian);
    EXPECT_EQ((*table)["hello"], "Пока");
    // The languages come in the order of the header's columns, so this list is the reverse of the
    // one above.
    EXPECT_EQ(table->AvailableLanguages(),
              (std::vector<SystemLanguage>{SystemLanguage::Russian, SystemLanguage::English}));
    // Drops the forced language, so that it cannot decide the column in a later test.
    engine::Preferences::DeleteKey("localizatorForceLanguage");
}

TEST(LocalizationTable, RowsKeepTheFirstOfRepeatedKeysAndDropEmptyOnes) {
    LocalizationAssets assets;
    auto table = Ready(
        "key\ten\tru\t\tFrench\n"  // a blank header cell ends the languages: French is not one of them
        "dup\tfirst\tпервый\n"
        "dup\tsecond\tвторой\n"
        "blank\t\t  \n"
        "\torphan\n"
        "wide\tWide\tШирокий\tx\tLarge\n");
    EXPECT_EQ((*table)["dup"], "first");
    EXPECT_EQ(table->TranslationExist("dup"), true);
    // The row "blank" has an empty text and one of two spaces, and is treated as if the key did
    // not exist.
    EXPECT_EQ(table->TranslationExist("blank"), false);
    EXPECT_EQ(table->TranslationExist("missing"), false);
    EXPECT_EQ(table->TranslationExist(" "), false);
    EXPECT_EQ((*table)["missing"], "missing");
    EXPECT_EQ((*table)[""], "");
    // Repeated rows stay in the raw table although lookups use the first one. The rows without a
    // text or without a key are gone.
    EXPECT_EQ(table->table.size(), 4u);  // header, dup, dup, wide
    EXPECT_EQ(table->AvailableLanguages(),
              (std::vector<SystemLanguage>{SystemLanguage::English, SystemLanguage::Russian}));
    // Gives one entry per language and not per row, with the texts of the first "dup" row.
    const auto all = table->GetAll("dup");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.at(SystemLanguage::English), "first");
    EXPECT_EQ(all.at(SystemLanguage::Russian), "первый");
    EXPECT_TRUE(table->GetAll("").empty());
    EXPECT_TRUE(table->GetAll("nothing").empty());
}

TEST(LocalizationTable, WithoutALanguageInTheHeaderTheTableAnswersKeys) {
    LocalizationAssets assets;
    // Neither "xx" nor "yy" is a language, so there is no column to fall back on and even an
    // existing row answers with its key.
    auto table = Ready("key\txx\tyy\nhello\tHello\tHallo\n");
    EXPECT_EQ((*table)["hello"], "hello");
    EXPECT_TRUE(table->AvailableLanguages().empty());
    auto empty = Ready("");
    EXPECT_EQ((*empty)["hello"], "hello");
}

TEST(LocalizationTable, TryGetLanguageReadsNamesAndShortCodes) {
    struct Case {
        const char* text;
        bool known;
        SystemLanguage language;
    };
    const Case cases[] = {
        {"English", true, SystemLanguage::English},
        {"rUSSIAN", true, SystemLanguage::Russian},
        {"Portuguese", true, SystemLanguage::Portuguese},
        {"Japanese", true, SystemLanguage::Japanese},
        {"en", true, SystemLanguage::English},
        {"ENG", true, SystemLanguage::English},
        {"ru", true, SystemLanguage::Russian},
        {"rus", true, SystemLanguage::Russian},
        {"it", true, SystemLanguage::Italian},
        {"ita", true, SystemLanguage::Italian},
        {"es", true, SystemLanguage::Spanish},
        {"esp", true, SystemLanguage::Spanish},
        {"fr", true, SystemLanguage::French},
        {"fra", true, SystemLanguage::French},
        {"fre", true, SystemLanguage::French},
        {"ko", true, SystemLanguage::Korean},
        {"da", true, SystemLanguage::Danish},
        {"pt", false, SystemLanguage::Unknown},
        {"xx", false, SystemLanguage::Unknown},
        {"", false, SystemLanguage::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts as a language that no case expects, which proves that the function also writes
        // its output when it fails: an unknown text must leave Unknown there.
        SystemLanguage language = SystemLanguage::Afrikaans;
        EXPECT_EQ(LocalizationTable::TryGetLanguage(c.text, language), c.known);
        EXPECT_EQ(language, c.language);
    }
}

TEST(LocalizationTable, ADownloadThatIsNoTableKeepsTheAssetRows) {
    LocalizationAssets assets;
    testsupport::LocalHttpServer server;
    struct Case {
        const char* name;
        std::string body;
        const char* expected;
    };
    // Just the first body may replace the asset rows. The others lack a usable header, have no
    // rows under it, or are too large, with a text of 3 MiB.
    const Case cases[] = {
        {"a good table", "key\ten\nhello\tHello from the server\n", "Hello from the server"},
        {"an error page", "<html><body>Service unavailable</body></html>", "Hello"},
        {"an empty body", "", "Hello"},
        {"a header alone", "key\ten\n", "Hello"},
        {"a header without languages", "key\tfoo\nhello\tbar\n", "Hello"},
        {"an oversized body", "key\ten\nhello\t" + std::string(3u * 1024u * 1024u, 'x') + "\n", "Hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The route must be in place before Init, which starts the download.
        server.Route("GET", "/general.tsv", {.status = 200, .body = c.body});
        auto table = LocalizationTable::FromText("general", "key\ten\nhello\tHello\n");
        // The behaviour and the address have to be set before Init as well, since Init acts on
        // them.
        table->fetchBehaviour = FetchBehaviour::Auto;
        table->dataUrl = server.Url("/general.tsv");
        table->Init();
        // The table must become ready for a rejected body too. The ASSERT stops the test if that
        // does not happen in time, before the lookup.
        ASSERT_TRUE(LocalizationAssets::PumpUntil([&] { return table->IsReady; }));
        EXPECT_EQ((*table)["hello"], c.expected);
    }
}

TEST(LocalizationTable, AFailedDownloadLeavesTheAssetRowsReady) {
    LocalizationAssets assets;
    auto table = LocalizationTable::FromText("general", "key\ten\nhello\tHello\n");
    table->fetchBehaviour = FetchBehaviour::Auto;
    // Here the connection itself fails, so no body ever arrives to be judged, and the table must
    // still become ready with its own rows.
    table->dataUrl = testsupport::LocalHttpServer::RefusedUrl("/general.tsv");
    table->Init();
    ASSERT_TRUE(LocalizationAssets::PumpUntil([&] { return table->IsReady; }));
    EXPECT_EQ((*table)["hello"], "Hello");
}

TEST(LocalizationTable, HostileBodiesNeverBreakTheTable) {
    LocalizationAssets assets;
    // Bounded random bodies made of the characters that matter to the reader, plus language names.
    const std::vector<std::string> pieces{
        "\t", "\n", "\r",   " ",    "  ",   "key",   "en",    "Russian",           "{0}",
        "{",  "}",  "<br>", "\xD0", "\xFF", "hello", "Hello", std::string(1, '\0')};
    // The seed is fixed and the sequence of mt19937 is set by the standard, so a failing round can
    // be repeated.
    std::mt19937 random(20261226u);
    for (int round = 0; round < 500; ++round) {
        // A new table for each round, so a failure depends on one body and not on those before it.
        auto table = LocalizationTable::FromText("general", "key\ten\nhello\tHello\n");
        table->Init();
        std::string body;
        // Gives 0 to 199 pieces, so an empty body is among the possible inputs.
        const int length = static_cast<int>(random() % 200u);
        for (int i = 0; i < length; ++i) body += pieces[random() % pieces.size()];
        table->OnData(body);
        table->FillDictionary();
        const std::string hello = (*table)["hello"];
        // Whatever the body did, the lookup must give something: a text from a row or the key
        // itself.
        EXPECT_FALSE(hello.empty());
        (void)table->GetAll("hello");
        (void)table->TranslationExist("hello");
    }
}

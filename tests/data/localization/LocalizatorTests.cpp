/*
 * Drives the static Localizator over tables and settings written into an assets folder, and checks
 * which text, language and table it answers with. A test starts from the fixture's two tables, may
 * replace or delete files, and then reads through Localizator; file changes come ahead of the
 * first lookup or are followed by ParseTranslations. The forced language is a number in the engine
 * preferences under ForceLangKey, and while none is stored the device language set through
 * LocalizationAssets applies. Changing the language raises OnLanguageChanged, which several tests
 * count or record.
 */
#include "data/localization/Localizator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/LocalizationTestAssets.h"
#include "data/localization/LocalizationTable.h"
#include "engine/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/Listening.h"

using Kestrova::Localization::LocalizationTable;
using Kestrova::Localization::Localizator;
using Kestrova::Localization::SystemLanguage;

namespace {

// The two tables differ on purpose: the general one heads its columns with language names, the
// chat one with short codes, and lookups have to work with both.
class LocalizatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        assets.Write("Localization/general.localization.tsv",
                     "key\tEnglish\tRussian\tKorean\n"
                     "hello\tHello\tПривет\t안녕\n"
                     "two_lines\tOne<br>Two\tОдин<br>Два\t\n");
        // The table is asked for as "chat", which is the file name up to its first dot and not the
        // folder name "Chat".
        assets.Write("Localization/Chat/chat.localization.tsv", "key\ten\tru\nhi\tHi\tПривет\n");
    }
    // gtest builds a new fixture object for each test, so assets is renewed too. Listeners
    // declared inside a test body are destroyed before it.
    LocalizationAssets assets;
};

}  // namespace

TEST_F(LocalizatorTest, LooksUpKeysInTheGeneralTableAndNamedTables) {
    EXPECT_EQ(Localizator::localized("hello"), "Hello");
    // localized turns the <br> of a cell into a newline, while Get hands out the cell as written.
    EXPECT_EQ(Localizator::localized("two_lines"), "One\nTwo");
    EXPECT_EQ(Localizator::Get("two_lines"), "One<br>Two");
    EXPECT_EQ(Localizator::Get("hi", "chat"), "Hi");
    // A miss gives the key back. "hello" does exist in the general table, so getting "hello" and
    // not "Hello" here shows that a lookup in a named table does not fall back to the general one.
    EXPECT_EQ(Localizator::Get("hello", "chat"), "hello");
    EXPECT_EQ(Localizator::Get("hello", "nosuchtable"), "hello");
    EXPECT_EQ(Localizator::localized("missing"), "missing");
    ASSERT_EQ(Localizator::Tables().size(), 2u);
    // Stops the test on null, because the next check dereferences the pointer.
    ASSERT_NE(Localizator::GeneralTable(), nullptr);
    EXPECT_EQ(Localizator::GeneralTable()->TableName(), "general");
    // The languages come in the order of the general table's columns, which the vector comparison
    // depends on.
    EXPECT_EQ(Localizator::Languages(),
              (std::vector<SystemLanguage>{SystemLanguage::English, SystemLanguage::Russian,
                                           SystemLanguage::Korean}));
    const auto all = Localizator::GetAllValuesForKey("two_lines");
    ASSERT_TRUE(all.has_value());
    // The table has three languages, but the Korean cell of two_lines is empty and is not counted,
    // hence 2.
    EXPECT_EQ(all->size(), 2u);
}

TEST_F(LocalizatorTest, WithoutAGeneralTableEveryKeyComesBack) {
    // Deleted before this test's first lookup, so the tables are read without it. The chat table
    // has to keep working on its own.
    std::filesystem::remove(assets.base + "/assets/Localization/general.localization.tsv");
    EXPECT_EQ(Localizator::localized("hello"), "hello");
    EXPECT_EQ(Localizator::Get("hi", "chat"), "Hi");
    EXPECT_EQ(Localizator::GeneralTable(), nullptr);
    // The chat table still has two languages, yet the answer is an empty optional: the language
    // list and the values of a key are taken from the general table alone.
    EXPECT_FALSE(Localizator::Languages().has_value());
    EXPECT_FALSE(Localizator::GetAllValuesForKey("hello").has_value());
}

TEST_F(LocalizatorTest, TheFirstTableOfANameWinsAndGeneralIgnoresCase) {
    std::filesystem::remove(assets.base + "/assets/Localization/general.localization.tsv");
    // Both files give the table name "General", and the rows of the one under A are kept. The map
    // key keeps the capital letter, while the search for the general table accepts it in either
    // case.
    assets.Write("A/General.localization.tsv", "key\ten\nhello\tfrom A\n");
    assets.Write("B/General.localization.tsv", "key\ten\nhello\tfrom B\n");
    EXPECT_EQ(Localizator::localized("hello"), "from A");
    EXPECT_EQ(Localizator::Tables().count("General"), 1u);
}

TEST_F(LocalizatorTest, ForcingALanguageStoresItAndRetranslatesTablesFirst) {
    LocalizationAssets::DeviceLanguage("ko_KR.UTF-8");
    EXPECT_EQ(Localizator::Language(), SystemLanguage::Korean);
    EXPECT_EQ(Localizator::localized("hello"), "안녕");
    // A listener added after the tables sees the new language's texts already.
    std::vector<std::string> seen;
    // The lambda captures seen by reference, so seen has to be declared first in order to outlive
    // the listener.
    const testsupport::Listening onLanguageChanged(
        Localizator::OnLanguageChanged, [&seen] { seen.push_back(Localizator::localized("hello")); });
    Localizator::SetLanguage(SystemLanguage::Russian);
    EXPECT_EQ(engine::Preferences::GetInt(Localizator::ForceLangKey), 30);
    EXPECT_EQ(Localizator::Language(), SystemLanguage::Russian);
    // Going back to the default removes the stored number instead of writing another one, so the
    // device's ko_KR decides again. This raises the event a second time, which gives seen its
    // Korean entry after the Russian one.
    Localizator::LocalizatorSetDefault();
    EXPECT_FALSE(engine::Preferences::HasKey(Localizator::ForceLangKey));
    EXPECT_EQ(Localizator::Language(), SystemLanguage::Korean);
    EXPECT_EQ(seen, (std::vector<std::string>{"Привет", "안녕"}));
}

TEST_F(LocalizatorTest, TheLanguageCommandsStoreTheirFixedNumbers) {
    // The commands are static functions without parameters, so a plain function pointer is enough
    // to list them beside their numbers.
    struct Case {
        void (*command)();
        int number;
    };
    // These numbers are what ends up in the preferences. Renumbering SystemLanguage would make a
    // number stored earlier select a different language.
    const Case cases[] = {
        {&Localizator::LocalizatorSetEnglish, 10}, {&Localizator::LocalizatorSetRussian, 30},
        {&Localizator::LocalizatorSetItalian, 21}, {&Localizator::LocalizatorSetSpanish, 34},
        {&Localizator::LocalizatorSetFrench, 14},  {&Localizator::LocalizatorSetKorean, 23},
        {&Localizator::LocalizatorSetDanish, 8},   {&Localizator::LocalizatorSetPortugese, 28},
    };
    int raised = 0;
    const testsupport::Listening onLanguageChanged(Localizator::OnLanguageChanged, [&raised] { ++raised; });
    for (const Case& c : cases) {
        c.command();
        EXPECT_EQ(engine::Preferences::GetInt(Localizator::ForceLangKey), c.number);
        EXPECT_EQ(static_cast<int>(Localizator::Language()), c.number);
    }
    // Eight commands ran and each raised the event once.
    EXPECT_EQ(raised, 8);
    // A locale that matches no language gives Unknown, but only after the forced number is gone.
    // The last command left 28 stored, and that would win over the device.
    LocalizationAssets::DeviceLanguage("xx_XX.UTF-8");
    Localizator::LocalizatorSetDefault();
    EXPECT_EQ(Localizator::Language(), SystemLanguage::Unknown);
    EXPECT_EQ(Localizator::localized("hello"), "Hello");  // unknown language: the first column
}

TEST_F(LocalizatorTest, EveryChangeOfTheForcedLanguageIsSeenAtTheNextReading) {
    // mkdtemp replaces the six X in place, so it needs the string's writable buffer, and path can
    // be built only after it has run.
    std::string dir = (std::filesystem::temp_directory_path() / "tapcast-language-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    const std::string path = dir + "/prefs.sqlite";
    const std::string key = Localizator::ForceLangKey;
    LocalizationAssets::DeviceLanguage("ko_KR.UTF-8");
    // The steps build on each other and cannot be reordered. The device becomes Russian in the
    // fifth step, so later steps without a forced number expect Russian. Saving 8 puts it into the
    // file: closing the store falls back to Russian, opening it again brings Danish back, and
    // DeleteAll ends in Russian once more.
    const struct {
        const char* name;
        std::function<void()> change;
        SystemLanguage language;
    } steps[] = {
        {"forced by the settings", [] { Localizator::SetLanguage(SystemLanguage::Russian); },
         SystemLanguage::Russian},
        {"written straight into the preferences", [&] { engine::Preferences::SetInt(key, 14); },
         SystemLanguage::French},
        {"another number", [&] { engine::Preferences::SetInt(key, 21); }, SystemLanguage::Italian},
        {"deleted", [&] { engine::Preferences::DeleteKey(key); }, SystemLanguage::Korean},
        {"the device's language changed", [] { LocalizationAssets::DeviceLanguage("ru_RU.UTF-8"); },
         SystemLanguage::Russian},
        {"forced and saved",
         [&] {
             // An ASSERT inside a lambda leaves only the lambda. The failure is recorded, but the
             // loop carries on with the language check and the next steps.
             ASSERT_TRUE(engine::Preferences::Open(path));
             engine::Preferences::SetInt(key, 8);
             ASSERT_TRUE(engine::Preferences::Save());
         },
         SystemLanguage::Danish},
        {"the store closed", [] { engine::Preferences::Close(); }, SystemLanguage::Russian},
        {"the store opened again", [&] { ASSERT_TRUE(engine::Preferences::Open(path)); },
         SystemLanguage::Danish},
        {"everything deleted", [] { engine::Preferences::DeleteAll(); }, SystemLanguage::Russian},
        {"the default again", [] { Localizator::LocalizatorSetDefault(); }, SystemLanguage::Russian},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Read before the change too, so the change has to replace what was read.
        (void)Localizator::Language();
        step.change();
        // Read twice, so that a value remembered by the first reading has to agree with the fresh
        // one.
        EXPECT_EQ(Localizator::Language(), step.language);
        EXPECT_EQ(Localizator::Language(), step.language);
    }
    // The store is closed first because its file lies in the folder being deleted.
    engine::Preferences::Close();
    std::filesystem::remove_all(dir);
}

TEST_F(LocalizatorTest, LanguageNamesFollowTheirNumbers) {
    const auto names = Localizator::GetAllLanguagesNames();
    // The list is indexed by the language number: 43 names cover 0 to 42, and 42 itself is
    // "Unknown".
    ASSERT_EQ(names.size(), 43u);
    const std::pair<int, const char*> fixed[] = {
        {8, "Danish"},  {10, "English"},    {14, "French"},  {21, "Italian"}, {22, "Japanese"},
        {23, "Korean"}, {28, "Portuguese"}, {30, "Russian"}, {34, "Spanish"}, {42, "Unknown"}};
    for (const auto& [number, name] : fixed) EXPECT_EQ(names[static_cast<std::size_t>(number)], name);
    // A number outside the list gives the last name instead of reading past the end.
    EXPECT_EQ(Localizator::LanguageName(static_cast<SystemLanguage>(999)), "Unknown");
}

TEST_F(LocalizatorTest, ToCapitalizedUpperCasesTheFirstLetterOnly) {
    // The first letter is a whole code point and not a byte: the two bytes of "п" become "П"
    // together. Digits and Hangul have no upper case and stay as they are, and empty text stays
    // empty.
    const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                         {"a", "A"},
                                                         {"hello world", "Hello world"},
                                                         {"привет", "Привет"},
                                                         {"état", "État"},
                                                         {"안녕", "안녕"},
                                                         {"1st", "1st"}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(Localizator::ToCapitalized(text), expected) << text;
    // Each <br> is replaced, including one at the very end.
    EXPECT_EQ(Localizator::linebreak("a<br>b<br>"), "a\nb\n");
}

TEST_F(LocalizatorTest, TablesSetToAutoDownloadFromTheirSettings) {
    testsupport::LocalHttpServer server;
    // The server has to exist before the settings are written, because its address goes into their
    // text.
    server.Route("GET", "/loc/general.tsv", {.status = 200, .body = "key\ten\nhello\tHello again\n"});
    assets.Write(
        "Localization/Localization.json",
        R"({"baseUrl": ")" + server.Url("/loc") + R"(", "tables": {"general": {"fetchBehaviour": "Auto"}}})");
    LocalizationTable* general = Localizator::GeneralTable();
    ASSERT_NE(general, nullptr);
    // The address is put together from baseUrl, a slash, the table name and ".tsv".
    EXPECT_EQ(general->dataUrl, server.Url("/loc/general.tsv"));
    // The settings name only the general table, so chat stays on Manual.
    EXPECT_EQ(Localizator::Tables().at("chat")->fetchBehaviour,
              Kestrova::Helpers::Utils::RemoteData::FetchBehaviour::Manual);
    // The download finishes in the background of the pumped loop, so the new text may be checked
    // only once IsReady is set. Until then the rows come from the file, where the text is "Hello".
    ASSERT_TRUE(LocalizationAssets::PumpUntil([&] { return general->IsReady; }));
    EXPECT_EQ(Localizator::localized("hello"), "Hello again");
}

TEST_F(LocalizatorTest, BrokenSettingsLeaveTheTablesOnTheirRows) {
    // This is valid JSON with values of the wrong type, while the text written further down cannot
    // be parsed at all. Both have to leave the rows of the file usable.
    assets.Write("Localization/Localization.json",
                 R"({"tables": {"general": {"fetchBehaviour": 7, "timeout": "x"}}})");
    EXPECT_EQ(Localizator::localized("hello"), "Hello");
    assets.Write("Localization/Localization.json", "{not json");
    // The lookup above has already read the tables, so without this call the second settings file
    // would not be put to the test.
    Localizator::ParseTranslations();
    EXPECT_EQ(Localizator::localized("hello"), "Hello");
}

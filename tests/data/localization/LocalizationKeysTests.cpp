/*
 * Checks the general localization table against the keys that constants, balance tables and a key
 * list ask for. RequiredKeys collects those keys, expanding numbered families through AddRange,
 * and the first test looks them up in the English column. The second test compares the other
 * columns with the English one, placeholder by placeholder. The last one goes through Localizator
 * and asks for one known word after each language switch.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/tables/BalanceTables.h"
#include "data/config/Constants.h"
#include "data/config/Key.h"
#include "data/config/Keys.h"
#include "data/localization/LocalizationTable.h"
#include "data/localization/Localizator.h"
#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Resources.h"

using Data::Constants;
using Kestrova::Localization::LocalizationTable;
using Kestrova::Localization::Localizator;

namespace {

// The shipped general table, read straight from the assets.
std::vector<Kestrova::Localization::LocalizationRow> ShippedRows() {
    const auto text = engine::Resources::LoadText("Localization/general.localization");
    // Without the asset the result is empty. The tests assert more than one row before they use
    // it, since the first row is the header.
    if (!text) return {};
    return LocalizationTable::RowsOf(LocalizationTable::Split(*text));
}

// Lets a line in RequiredKeys.txt name its upper bound instead of repeating a number that may
// change. An unknown name gives -1, which RequiredKeys reports as a failure.
int CountNamed(const std::string& name) {
    static const std::map<std::string, int (*)()> counts{
        {"MessageCount", &Constants::MessageCount},
        {"CompanyNameCount", &Constants::CompanyNameCount},
        {"GreatCount", &Constants::GreatCount},
        {"ConferenceNamesCount", &Constants::ConferenceNamesCount},
        {"QuestionsCount", &Constants::QuestionsCount},
    };
    const auto it = counts.find(name);
    return it == counts.end() ? -1 : it->second();
}

// Both ends are included: prefix "a", 1 to 3 and suffix "_b" add a1_b, a2_b and a3_b. A last
// number below the first adds nothing.
void AddRange(std::vector<std::string>& keys, const std::string& prefix, int first, int last,
              const std::string& suffix = "") {
    for (int i = first; i <= last; ++i) keys.push_back(prefix + std::to_string(i) + suffix);
}

// Every key the code and the shipped data ask the general table for.
std::vector<std::string> RequiredKeys() {
    std::vector<std::string> keys{
        Keys::loc_level,
        Keys::loc_noob,
        Keys::loc_music,
        Keys::loc_sound,
        Keys::loc_vibro,
        Keys::loc_ads,
        Keys::loc_rateUsMain,
        Keys::loc_multiplicator,
        Keys::loc_get,
        Keys::loc_getX2,
        Keys::loc_level_x,
        Keys::loc_superSpinHint2,
        Keys::loc_noNet,
        Keys::loc_notCorrrectDate,
        Keys::loc_freeSpin,
        Key::Localize.TaskStart,
        Key::Localize.TaskFinish,
        Key::Localize.tap,
        Key::Localize.speedup,
        Key::Localize.pushmore,
        Key::Localize.great,
        Constants::LocKeyReviewInputText,
        Constants::LocKeyReviewEmail,
        Constants::LocKeyLinkGooglePlay,
        Constants::LocKeyLinkAppStore,
    };
    // From here on the constants are prefixes and not whole keys; the number is appended to them.
    AddRange(keys, Key::Localize.notificationTitle, 1, 5);
    AddRange(keys, Key::Localize.notificationText, 1, 5);
    AddRange(keys, Constants::LocKeyStartLoading, 1, 5);
    AddRange(keys, Constants::NicknameKey, 1, Constants::NicknameCount());
    AddRange(keys, Constants::LocKeyBadMessage, 1, Constants::BadMessageCount());
    AddRange(keys, Constants::LocKeyGoodMessage, 1, Constants::GoodMessageCount());
    // Chat states are numbered from 0 by their place in the array, while the messages inside a
    // state start at 1, and each state has its own message count.
    for (std::size_t state = 0; state < Constants::LocKeyChatState.size(); ++state)
        AddRange(keys, Constants::LocKeyChatState[state], 1,
                 Constants::GetChatMessageCountForState(static_cast<int>(state)));
    // Each question adds three keys, for example conference_1_friendly, conference_1_charismatic
    // and conference_1_aggressive.
    for (int i = 1; i <= Constants::QuestionsCount(); ++i)
        for (const char* answer : {"_friendly", "_charismatic", "_aggressive"})
            keys.push_back("conference_" + std::to_string(i) + answer);

    auto& tables = *Data::BalanceTables::BalanceTables::Instance();
    auto* rank = tables[Keys::RankKey];
    // Levels start at 1 and MaxLevel itself is included. The rank names stored in the balance
    // table are themselves localization keys, as are the question and answer cells read below.
    for (int level = 1; level <= rank->MaxLevel(Keys::RankKey); ++level)
        keys.push_back(rank->GetRankName(Keys::RankKey, level));
    auto* questions = tables[Keys::BalanceTableQuestionKey];
    const char* q = Keys::BalanceTableQuestionKey;
    for (int level = 1; level <= questions->MaxLevel(q); ++level) {
        keys.push_back(questions->GetQuestion(q, level));
        keys.push_back(questions->GetAgressionAnswer(q, level));
        keys.push_back(questions->GetCharismaAnswer(q, level));
        keys.push_back(questions->GetFriendlinessAnswer(q, level));
    }

    std::ifstream list(engine::Application::assetsPath() + "/Localization/RequiredKeys.txt");
    // Matches a family such as tip_{1..3}_x, split into prefix "tip_", first number 1, last "3"
    // and suffix "_x". The last part may also be a name that CountNamed knows. A line that does
    // not match is taken as one plain key.
    const std::regex family(R"(^(.*)\{(\d+)\.\.(\w+)\}(.*)$)");
    std::string line;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::smatch m;
        if (!std::regex_match(line, m, family)) {
            keys.push_back(line);
            continue;
        }
        const std::string last = m[3];
        // The first character decides between a number and a name. The cast matters because
        // isdigit is undefined for negative char values.
        const int count =
            std::isdigit(static_cast<unsigned char>(last[0])) ? std::stoi(last) : CountNamed(last);
        // This has to be an EXPECT, since GoogleTest's ASSERT macros need a function that returns
        // void. After the failure the count of -1 makes AddRange add nothing, and the remaining
        // lines are still read.
        EXPECT_GE(count, 0) << "unknown count " << last;
        AddRange(keys, m[1], std::stoi(m[2]), count, m[4]);
    }
    return keys;
}

// "{0}", "{1:F1}" ... as the set of argument numbers a text uses.
std::set<std::string> Placeholders(const std::string& text) {
    // The text "{0} of {1:F1}, {0}" gives the set 0 and 1. Format parts are dropped and repeats
    // merge, so a translation may reorder its arguments or use one twice and still match.
    std::set<std::string> found;
    static const std::regex placeholder(R"(\{(\d+)[^}]*\})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator();
         ++it)
        found.insert((*it)[1]);
    return found;
}

}  // namespace

TEST(LocalizationKeys, EveryKeyTheGameAsksForHasAnEnglishText) {
    const auto rows = ShippedRows();
    ASSERT_GT(rows.size(), 1u) << "no shipped general table";
    std::map<std::string, std::string> english;
    // Row 0 is the header and the first value column is English. With emplace the first of two
    // rows with the same key wins.
    for (std::size_t r = 1; r < rows.size(); ++r)
        if (!rows[r].Values.empty()) english.emplace(rows[r].Key, rows[r].Values[0]);
    const auto required = RequiredKeys();
    // Guards against an empty pass: if the sources of keys came back nearly empty, the loop below
    // would have little to find missing.
    EXPECT_GT(required.size(), 500u);
    std::vector<std::string> missing;
    for (const std::string& key : required) {
        const auto it = english.find(key);
        // A key is missing when it is empty, has no row, or has a text of nothing but spaces and
        // tabs. The end() test must stay before the access to it->second.
        if (key.empty() || it == english.end() || it->second.find_first_not_of(" \t") == std::string::npos)
            missing.push_back(key.empty() ? "(an empty key in the data)" : key);
    }
    // The missing keys are gathered into one message, so a single run shows the whole list.
    std::ostringstream names;
    for (const auto& key : missing) names << key << " ";
    EXPECT_TRUE(missing.empty()) << missing.size() << " keys without an English text: " << names.str();
}

TEST(LocalizationKeys, EveryLanguageHasEveryTextWithTheSamePlaceholders) {
    const auto rows = ShippedRows();
    ASSERT_GT(rows.size(), 1u);
    const std::vector<std::string> expected{"English", "Russian", "Italian", "Spanish",
                                            "French",  "Korean",  "Danish",  "Portuguese"};
    // The order counts as well as the names, because the loop below uses the column number as an
    // index into this list.
    ASSERT_EQ(rows[0].Values, expected);
    std::set<std::string> seen;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        SCOPED_TRACE(row.Key);
        EXPECT_TRUE(seen.insert(row.Key).second) << "repeated key";
        // Must stop the test on a mismatch: a longer row would make expected[l] read past its end.
        ASSERT_EQ(row.Values.size(), expected.size());
        const auto english = Placeholders(row.Values[0]);
        for (std::size_t l = 0; l < row.Values.size(); ++l) {
            const std::string& text = row.Values[l];
            EXPECT_NE(text.find_first_not_of(" \t"), std::string::npos) << expected[l] << " is blank";
            EXPECT_EQ(Placeholders(text), english) << expected[l] << ": " << text;
            // Every text must survive the formatter with the arguments its English text takes.
            std::string error;
            // Two arguments are supplied, enough for {0} and {1}. The error text from the
            // formatter goes into the failure message.
            EXPECT_TRUE(
                engine::FormatComposite(text, {std::string("a"), std::string("b")}, &error).has_value())
                << expected[l] << ": " << text << " (" << error << ")";
        }
    }
}

TEST(LocalizationKeys, TheShippedTablesAnswerInEveryLanguage) {
    // Pairs a language command with the word for "music" in that language. The commands are plain
    // function pointers, so each case runs the same entry point the game would call.
    struct Case {
        void (*command)();
        const char* music;
    };
    const Case cases[] = {
        {&Localizator::LocalizatorSetEnglish, "Music"},  {&Localizator::LocalizatorSetRussian, "Музыка"},
        {&Localizator::LocalizatorSetItalian, "Musica"}, {&Localizator::LocalizatorSetSpanish, "Música"},
        {&Localizator::LocalizatorSetFrench, "Musique"}, {&Localizator::LocalizatorSetKorean, "음악"},
        {&Localizator::LocalizatorSetDanish, "Musik"},   {&Localizator::LocalizatorSetPortugese, "Música"},
    };
    for (const Case& c : cases) {
        c.command();
        // The lookup comes straight after the switch, so the new language must take effect without
        // a reload by the caller.
        EXPECT_EQ(Localizator::localized(Keys::loc_music), c.music);
    }
}

/*
 * Checks the JSON form of the save record in both directions: ToJsonText writes a record and
 * FromJsonText fills one, or refuses the text with a reason and leaves the record alone. A fully
 * populated record is the common starting point; it is read back, cut, edited and extended. Other
 * tests fix the member names and their order, the defaults for absent members, and the escaping of
 * strings. Together they guard saved games against changes in the record types that would make old
 * texts unreadable.
 */
#include "data/save/SaveData.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/save/SaveDataJson.h"
#include "data/SaveTestEnvironment.h"
#include "engine/Random.h"

using namespace PlayerSaveData::SaveData;

namespace {

// Takes an ordered_json because plain nlohmann::json sorts its keys, which would hide the order in
// which the members were written.
std::vector<std::string> MemberNames(const nlohmann::ordered_json& j) {
    std::vector<std::string> names;
    for (auto it = j.begin(); it != j.end(); ++it) names.push_back(it.key());
    return names;
}

}  // namespace

TEST(SaveData, FullyPopulatedRecordReadsBackUnchanged) {
    const SaveData written = FullyPopulatedRecord();
    const std::string text = ToJsonText(written);
    SaveData read;
    std::string error;
    ASSERT_TRUE(FromJsonText(text, read, &error)) << error;
    EXPECT_EQ(read, written);
    // Writing the record again also catches a difference in the text that the comparison of
    // records would not notice.
    EXPECT_EQ(ToJsonText(read), text);
    // Neighbouring items hold opposite flags, so a reader that gave them the same value would fail
    // here.
    EXPECT_TRUE(read.ProgressData.Visuals.VisualList[0].availableItemList[1].isViewed);
    EXPECT_FALSE(read.ProgressData.Visuals.VisualList[0].availableItemList[2].isViewed);
}

TEST(SaveData, MembersCarryTheSavedNamesInDeclaredOrder) {
    const auto j = nlohmann::ordered_json::parse(ToJsonText(FullyPopulatedRecord()));
    EXPECT_EQ(MemberNames(j),
              (std::vector<std::string>{"LastSaveSynchronizedTime", "LastSaveStartSession", "InfoData",
                                        "StatisticData", "ProgressData", "ResourcesData", "TimersData",
                                        "PlayerSettingsData", "StoreData"}));
    EXPECT_EQ(MemberNames(j["InfoData"]),
              (std::vector<std::string>{"Sex", "Skin", "Nick", "IsMigrated", "IsLanguageInited",
                                        "StartVersion", "isNewUser19"}));
    const auto progress = MemberNames(j["ProgressData"]);
    // The total and a few positions stand in for the full list. Positions count from 0, so a
    // member added, removed or moved ahead of QuestList shifts it from 36 and shows up here; a
    // deliberate change has to update these numbers.
    ASSERT_EQ(progress.size(), 41u);
    EXPECT_EQ(progress.front(), "IsFirstSession");
    EXPECT_EQ(progress[7], "Equipments");
    EXPECT_EQ(progress[10], "PrestigeProgressData");
    EXPECT_EQ(progress[35], "SlotMachineAdsDailyCapCount");
    EXPECT_EQ(progress[36], "QuestList");
    EXPECT_EQ(progress[38], "IsSlotMachinePendingPremium");
    EXPECT_EQ(progress.back(), "IsPendingRankReward");
    EXPECT_EQ(MemberNames(j["ProgressData"]["QuestList"][0]),
              (std::vector<std::string>{"id", "generalType", "taskType", "name", "info", "progressValue",
                                        "targetValue", "rewardValue"}));
    EXPECT_EQ(MemberNames(j["StatisticData"]).size(), 22u);
    EXPECT_EQ(MemberNames(j["ProgressData"]["Visuals"]["VisualList"][0]),
              (std::vector<std::string>{"type", "availableItemList", "activeItemId", "level"}));
    EXPECT_EQ(MemberNames(j["TimersData"]["Timers"][0]),
              (std::vector<std::string>{"TypeTimer", "TimeStart", "TimeEnd", "TimerProperties"}));
    EXPECT_EQ(MemberNames(j["PlayerSettingsData"]).back(), "Language");
    // Index 1 is the Hard entry, written with type 1 and a count of 30.
    const auto& resource = j["ResourcesData"]["playerResources"][1];
    EXPECT_EQ(resource["resourceType"], 1);
    EXPECT_EQ(resource["count"], 30.0);
    EXPECT_EQ(j["InfoData"]["Skin"], 4) << "enumerations are written as integers";
}

TEST(SaveData, MissingMembersKeepTheirDefaults) {
    SaveData read;
    ASSERT_TRUE(FromJsonText("{}", read));
    EXPECT_EQ(read, SaveData{});
    // These defaults are not zero, so they would be lost if absent members were read as zero.
    EXPECT_EQ(read.ProgressData.PositivePerfomanceCount, 2);
    EXPECT_EQ(read.ProgressData.PrestigeProgressData.PrestigeIndex, 1);
    EXPECT_EQ(read.InfoData.Skin, Data::SkinType::tone_3);
    EXPECT_EQ(read.PlayerSettingsData.MusicVolume, 1.0f);
    ASSERT_EQ(read.ResourcesData.playerResources.size(), 3u);
    EXPECT_EQ(read.ResourcesData.playerResources[2].resourceType, Data::CurrencyType::Spin);

    // An early text: a few members, no Timers, only Soft and Hard.
    const char* old = R"({"ProgressData":{"CurrentLevel":5,"Visuals":{"VisualList":[{"type":3}]}},
        "ResourcesData":{"playerResources":[{"resourceType":0,"count":12.5},{"resourceType":1,"count":3}]},
        "TimersData":{"NewSaveTime":7}})";
    // This text omits most members at several depths: those it has are taken and the others keep
    // their defaults, as with level inside the one listed visual.
    ASSERT_TRUE(FromJsonText(old, read));
    EXPECT_EQ(read.ProgressData.CurrentLevel, 5);
    EXPECT_EQ(read.ProgressData.PositivePerfomanceCount, 2);
    ASSERT_EQ(read.ProgressData.Visuals.VisualList.size(), 1u);
    EXPECT_EQ(read.ProgressData.Visuals.VisualList[0].type, Data::VisualType::Glass);
    EXPECT_EQ(read.ProgressData.Visuals.VisualList[0].level, 0);
    // A list in the text replaces the default list of three and is not merged with it, so Spin is
    // missing here. ResourcesDataWrapper adds it when it is built over such a record.
    ASSERT_EQ(read.ResourcesData.playerResources.size(), 2u);
    EXPECT_EQ(read.ResourcesData.playerResources[0].count, 12.5);
    EXPECT_TRUE(read.TimersData.Timers.empty());
    EXPECT_EQ(read.TimersData.NewSaveTime, 7);
}

TEST(SaveData, HostileTextIsRefusedWithItsReasonAndChangesNothing) {
    struct Case {
        const char* name;
        std::string text;
        // A piece that the reason must contain: the path of the offending member where the JSON is
        // valid but the value does not fit, or words from the parser's side where the text itself
        // is at fault.
        const char* reasonPart;
    };
    const std::string full = ToJsonText(FullyPopulatedRecord());
    // The number cases fall at different limits. 4294967296 is 2 to the power 32 and does not fit
    // in 32 bits; 1e300 is a valid double but far above the largest float, about 3.4e38, so the
    // member is named; 1e400 exceeds even a double and counts as malformed. The 100000 nested
    // brackets must be stopped by a depth limit, since recursing that far could exhaust the stack.
    const std::vector<Case> cases = {
        {"truncated", full.substr(0, full.size() / 2), "malformed text at byte"},
        {"garbled", "{\"InfoData\": {\"Sex\": 1,, }", "malformed"},
        {"not an object", "[1, 2, 3]", "expected an object"},
        {"empty", "", "malformed"},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), "nested deeper"},
        {"huge integer", R"({"ProgressData":{"CurrentLevel":99999999999999999999}})",
         "ProgressData.CurrentLevel"},
        {"integer past 32 bits", R"({"StatisticData":{"ClickCount":4294967296}})",
         "StatisticData.ClickCount"},
        {"fraction in an integer", R"({"ProgressData":{"RankIndex":1.5}})", "ProgressData.RankIndex"},
        {"huge float", R"({"ProgressData":{"CurrentStreamTime":1e300}})", "ProgressData.CurrentStreamTime"},
        {"number beyond double", R"({"ProgressData":{"ViewersCount":1e400}})", "malformed"},
        {"string for a number", R"({"ResourcesData":{"playerResources":[{"count":"12"}]}})",
         "ResourcesData.playerResources[0].count"},
        {"number for a bool", R"({"PlayerSettingsData":{"NoAds":1}})", "PlayerSettingsData.NoAds"},
        {"object for a list", R"({"ProgressData":{"HairColorList":{"a":1}}})", "ProgressData.HairColorList"},
        {"list for a record", R"({"InfoData":[]})", "InfoData"},
        {"unknown resource record", R"({"ResourcesData":{"playerResources":[{"$type":"Nika"}]}})", "$type"},
    };
    for (const auto& c : cases) {
        // Starts from a populated record, so that a reader which resets or partly fills its target
        // before refusing is caught by the comparison below.
        SaveData record = FullyPopulatedRecord();
        std::string error;
        EXPECT_FALSE(FromJsonText(c.text, record, &error)) << c.name;
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(record, FullyPopulatedRecord()) << c.name;
        EXPECT_EQ(error.find("Nika"), std::string::npos) << "no saved text in the reason: " << error;
    }
}

TEST(SaveData, NewRecordHoldsSoftHardAndSpinAtZero) {
    const ResourcesData resources;
    ASSERT_EQ(resources.playerResources.size(), 3u);
    const Data::CurrencyType order[] = {Data::CurrencyType::Soft, Data::CurrencyType::Hard,
                                        Data::CurrencyType::Spin};
    // The order matters as well as the content: the wrapper's tests reach Soft and Spin by index.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(resources.playerResources[i].ResourceType(), order[i]);
        EXPECT_EQ(resources.playerResources[i].Count(), 0);
    }
    ResourcesData twoSoft;
    twoSoft.playerResources.push_back(BasePlayerResource(Data::CurrencyType::Soft));
    // Entries of one currency are neither merged nor limited to one; the default Soft entry and
    // the added one are both returned.
    EXPECT_EQ(twoSoft.GetResourceDatas(Data::CurrencyType::Soft).size(), 2u);
}

TEST(SaveData, MutatedTextsNeverCrashTheReader) {
    const std::string full = ToJsonText(FullyPopulatedRecord());
    // Characters that mean something in JSON, so that edits often hit brackets, separators,
    // numbers and literals and do more than change letters inside strings.
    const std::string alphabet = "{}[]\",:0123456789.eE-+tfnul \\x";
    // A fixed seed gives the same edits on every run, so a failing round can be repeated.
    engine::Random::Seed(20261226);
    for (int round = 0; round < 3000; ++round) {
        std::string text = full;
        // One to four edits, each replacing a character, erasing one, or cutting the text off at
        // that place.
        const int edits = 1 + engine::Random::Index(4);
        for (int e = 0; e < edits; ++e) {
            const auto at = static_cast<std::size_t>(engine::Random::Index(static_cast<int>(text.size())));
            switch (engine::Random::Index(3)) {
                case 0:
                    text[at] =
                        alphabet[static_cast<std::size_t>(engine::Random::Index(int(alphabet.size())))];
                    break;
                case 1:
                    text.erase(at, 1);
                    break;
                default:
                    text.resize(at);
                    break;
            }
            // A cut at position 0 leaves nothing, and the next edit would ask for a random index
            // into an empty text. The break stands outside the switch, so it ends the edits for
            // this round; the empty text is still given to the reader.
            if (text.empty()) break;
        }
        SaveData record;
        std::string error;
        // Some edits, such as one digit for another, leave a valid text, so success is accepted
        // without a check. A refusal must give a reason and leave the record at its defaults.
        if (!FromJsonText(text, record, &error)) {
            EXPECT_FALSE(error.empty()) << text;
            EXPECT_EQ(record, SaveData{});
        }
    }
}

// A text is written with its quotes, backslashes and control characters escaped wherever they stand
// (first, last, side by side, alone), everything else byte for byte, and reads back as it was.
TEST(SaveData, TextsAreEscapedWhereverTheSpecialCharactersStand) {
    struct Case {
        std::string nick;
        // The JSON string expected in the text, including its surrounding quotes.
        std::string written;
    };
    const std::vector<Case> cases = {
        {"", R"("")"},
        {"plain name", R"("plain name")"},
        {"\"", R"("\"")"},
        {"\\", R"("\\")"},
        {"\"quoted\"", R"("\"quoted\"")"},
        {"a\\b\"c", R"("a\\b\"c")"},
        {"\\\\\"\"", R"("\\\\\"\"")"},
        {std::string("\x01", 1), R"("\u0001")"},
        {std::string("x\0y", 3), R"("x\u0000y")"},
        {"line\nbreak\ttab\r", R"("line\u000abreak\u0009tab\u000d")"},
        {"\x1f end", R"("\u001f end")"},
        {"\x7f\xd0\x9f\xd1\x80\xd0\xb8", "\"\x7f\xd0\x9f\xd1\x80\xd0\xb8\""},
        {"tail\\", R"("tail\\")"},
    };
    for (const Case& c : cases) {
        SaveData record = FullyPopulatedRecord();
        record.InfoData.Nick = c.nick;
        const std::string text = ToJsonText(record);
        // The name in front and the comma behind tie the match to this one member, so an escaped
        // form that is right only at its start does not pass.
        const std::string member = "\"Nick\":" + c.written + ",";
        EXPECT_NE(text.find(member), std::string::npos) << "nick " << testing::PrintToString(c.nick);
        SaveData read;
        std::string error;
        ASSERT_TRUE(FromJsonText(text, read, &error)) << error;
        EXPECT_EQ(read.InfoData.Nick, c.nick);
        EXPECT_EQ(read, record);
    }
    // Long texts (longer than a nick is kept) are looked through sixteen characters at a time: each
    // special character at every place of a long run, and the characters next to the escaped ones (the blank,
    // DEL, a letter of two bytes) left as they are.
    const std::pair<std::string, std::string> specials[] = {
        {"\"", R"(\")"},       {"\\", R"(\\)"},          {std::string("\0", 1), R"(\u0000)"},
        {"\x01", R"(\u0001)"}, {"\x1f", R"(\u001f)"},    {" ", " "},
        {"\x7f", "\x7f"},      {"\xd0\x9f", "\xd0\x9f"},
    };
    for (const auto& [special, escaped] : specials) {
        // Covers 41 places, so the special character stands at every offset within a run of
        // sixteen, on both sides of each boundary and in the remainder after two full runs. At 15,
        // a letter of two bytes has its first byte in one run and its second in the next.
        for (std::size_t at = 0; at <= 40; ++at) {
            SaveData record = FullyPopulatedRecord();
            record.InfoData.Nick = std::string(at, 'x') + special + std::string(40 - at, 'y');
            const std::string text = ToJsonText(record);
            const std::string member =
                "\"Nick\":\"" + std::string(at, 'x') + escaped + std::string(40 - at, 'y') + "\",";
            EXPECT_NE(text.find(member), std::string::npos)
                << testing::PrintToString(special) << " at " << at;
            // Parsed with the library and not with FromJsonText, because the nick here is longer
            // than the reader keeps. The last argument turns exceptions off, so a bad text comes
            // back as a discarded value.
            const auto parsed = nlohmann::json::parse(text, nullptr, false);
            ASSERT_FALSE(parsed.is_discarded());
            EXPECT_EQ(parsed["InfoData"]["Nick"], record.InfoData.Nick);
        }
    }
}

// The text written into storage that held another text is the record's own, whatever was there: nothing, a
// shorter text, a longer one, or a record too long for the room a text starts with.
TEST(SaveData, ATextWrittenOverAnotherIsTheRecordsOwn) {
    SaveData small;
    SaveData full = FullyPopulatedRecord();
    SaveData huge = FullyPopulatedRecord();
    // Each grant adds an id of 45 to 47 characters and a product of 11 that takes 18 once escaped,
    // so 800 of them come to more than 50,000 characters before the member names are counted.
    for (int i = 0; i < 800; ++i)
        huge.StoreData.Grants.push_back(
            {"GPA." + std::to_string(i) + std::string(40, 'g'), "hardpack\"\\\x01"});
    // The order makes the text grow twice, shrink twice and then grow from the smallest to the
    // largest, all in the same string.
    const SaveData* const records[] = {&small, &full, &huge, &full, &small, &huge};
    std::string text = "left over";
    for (const SaveData* record : records) {
        ToJsonTextInto(*record, text);
        // Characters remaining from a longer earlier text, or lost when the string had to grow,
        // would make this differ from a text written into fresh storage.
        EXPECT_EQ(text, ToJsonText(*record));
        SaveData read;
        std::string error;
        ASSERT_TRUE(FromJsonText(text, read, &error)) << error;
        EXPECT_EQ(read, *record);
    }
}

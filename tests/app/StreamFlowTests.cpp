// Streams as a player meets them on the main screen, played by the real program.
#include "tests/app/ScriptPlay.h"

#include "data/save/PlayerData.h"
#include "data/save/ResourcesDataWrapper.h"
#include "data/save/SPlayerPrefs.h"
#include "engine/Application.h"
#include "engine/Preferences.h"

using namespace scriptplay;

namespace {

double SavedResource(const nlohmann::json& record, int type) {
    for (const auto& r : record["ResourcesData"]["playerResources"])
        if (r["resourceType"] == type) return r["count"].get<double>();
    return -1.0;
}

}  // namespace

TEST_F(ScriptPlayTest, AStreamIsChosenRecordedByTapsPublishedAndItsRewardIsInTheSaveAfterARestart) {
    const Played first = Tapcast("--consent accept --script " + Script("stream-publish.txt"));
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;

    // Mid-recording, the save holds the chosen game and its counted taps, so a restart resumes it.
    const std::vector<nlohmann::json> during = SavedRecords(first.out);
    ASSERT_EQ(during.size(), 1u) << first.out;
    EXPECT_EQ(during[0]["ProgressData"]["ActiveGameId"], 1);
    EXPECT_GT(during[0]["ProgressData"]["TapCount"].get<int>(), 0);
    EXPECT_EQ(during[0]["ProgressData"]["ActiveStreamCount"], 0);

    const std::vector<double> soft = SoftInStatusLines(first.out);
    ASSERT_EQ(soft.size(), 1u) << first.out;

    const Played second = Tapcast("--script -", "save\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::vector<nlohmann::json> saved = SavedRecords(second.out);
    ASSERT_EQ(saved.size(), 1u) << second.out;
    const nlohmann::json& progress = saved[0]["ProgressData"];
    EXPECT_EQ(progress["ActiveStreamCount"], 1) << "the published stream is counted once";
    EXPECT_GT(progress["StreamsIncomePercTotal"].get<double>(), 0.0) << "its lasting income bonus was kept";
    EXPECT_EQ(progress["TapCount"], 0) << "the next stream starts from no taps";
    EXPECT_EQ(SavedSoft(saved[0]), soft[0]) << "the reward paid before quitting is what the next start loads";
}

TEST_F(ScriptPlayTest, AStreamSkippedForHardCurrencyChargesOnceUnderABurstOfPresses) {
    const Played r = Tapcast("--consent accept --script " + Script("stream-skip.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

    const Played after = Tapcast("--script -", "save\n");
    ASSERT_EQ(after.exitCode, 0) << after.err;
    const std::vector<nlohmann::json> saved = SavedRecords(after.out);
    ASSERT_EQ(saved.size(), 1u) << after.out;
    EXPECT_EQ(SavedResource(saved[0], 1), 3.0) << "ten crystals less the one skip price of seven";
    EXPECT_EQ(saved[0]["ProgressData"]["ActiveStreamCount"], 0)
        << "skipped, the stream still waits to be published";
}

TEST_F(ScriptPlayTest, TheGuestStreamerIsStartedFreeShowsItsTimerAndIsStillOnAfterARestart) {
    const Played first = Tapcast("--consent accept --script " + Script("guest-event.txt"));
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;

    const Played second = Tapcast("--script -",
                                  "until Location 60\n"
                                  "expect MainGame/UI/CanvasMain/GuestEvent/Timer\n"
                                  "expect-missing MainGame/UI/CanvasMain/GuestEvent/OfferButton\n");
    EXPECT_EQ(second.exitCode, 0) << "the event's span outlives the restart\n" << second.out;
}

TEST_F(ScriptPlayTest, ARecordingUnderWayWhenTheGameQuitsIsResumedAtTheNextStart) {
    const Played first = Tapcast("--consent accept --script " + Script("stream-resume.txt"));
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    const std::vector<nlohmann::json> before = SavedRecords(first.out);
    ASSERT_EQ(before.size(), 1u) << first.out;
    const int tapsBefore = before[0]["ProgressData"]["TapCount"].get<int>();
    ASSERT_GT(tapsBefore, 0) << "taps were counted before quitting";

    const Played second = Tapcast("--script " + Script("stream-resumed.txt"));
    ASSERT_EQ(second.exitCode, 0) << "the recording view, its button and its skip popup are back\n"
                                  << second.out;
    const std::vector<nlohmann::json> after = SavedRecords(second.out);
    ASSERT_EQ(after.size(), 1u) << second.out;
    const nlohmann::json& progress = after[0]["ProgressData"];
    EXPECT_EQ(progress["ActiveGameId"], before[0]["ProgressData"]["ActiveGameId"]);
    EXPECT_GT(progress["TapCount"].get<int>(), tapsBefore) << "the resumed recording counts the taps on top";
    EXPECT_EQ(progress["ActiveStreamCount"], 0) << "nothing was published by the restart";
}

TEST_F(ScriptPlayTest,
       HalfAnHourOfMonkeyOverTheStreamChatAndRatingLeavesNoNegativeCurrencyAndASaveThatLoads) {
    const Played r = Tapcast("--consent accept --script " + Script("stream-monkey.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    EXPECT_NE(r.out.find("monkey: seed 18 for 1800 game seconds"), std::string::npos) << r.out;
    const std::vector<nlohmann::json> saved = SavedRecords(r.out);
    ASSERT_EQ(saved.size(), 1u) << r.out;
    ASSERT_FALSE(saved[0].is_null());
    for (const auto& resource : saved[0]["ResourcesData"]["playerResources"])
        EXPECT_GE(resource["count"].get<double>(), 0.0) << resource.dump();

    // The save loads the way the next start loads it.
    engine::Application::SetPersistentDataPath((dir / "data").string());
    SPlayerPrefs::ReloadSettings();
    ASSERT_TRUE(engine::Preferences::Open((dir / "data" / "prefs.sqlite").string()));
    ASSERT_TRUE(PlayerData::Load());
    EXPECT_GE(PlayerData::ResourcesWrapper()->SoftCurrency(), 0.0);
    EXPECT_GE(PlayerData::ResourcesWrapper()->HardCurrency(), 0.0);
    engine::Preferences::Close();

    const Played next = Tapcast("--script -", "until Location 60\nstatus\n");
    EXPECT_EQ(next.exitCode, 0) << "the game starts again on that save\n" << next.out << next.err;
}

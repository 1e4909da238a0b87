// Streams as a player meets them on the main screen, played by the real program.
#include "tests/app/ScriptPlay.h"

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

// The desktop's own time server and the clocks a script moves, played through the real program.
#include "app/ScriptPlay.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <regex>
#include <string>

namespace {

using namespace scriptplay;

constexpr const char* kToTheRoom = "until Location 60\nwait 3\n";

TEST_F(ScriptPlayTest, TheDesktopConfirmsServerTimeFromItsOwnServiceUnlessToldOtherwise) {
    const std::regex confirmed(R"(server time at frame (\d+) \(([0-9.]+) s\))");
    std::smatch m;
    const Played own = Tapcast("--consent accept --stats --script -", kToTheRoom);
    ASSERT_EQ(own.exitCode, 0) << own.err;
    ASSERT_TRUE(std::regex_search(own.out, m, confirmed)) << own.out;
    EXPECT_LT(std::stod(m[2]), 2.0) << "within two seconds of start-up";

    for (const char* server : {"none", "http://127.0.0.1:9"}) {
        const Played without = Tapcast(
            std::string("--consent accept --stats --time-server ") + server + " --script -", kToTheRoom);
        ASSERT_EQ(without.exitCode, 0) << server << "\n" << without.err;
        EXPECT_NE(without.out.find(", no server time"), std::string::npos) << server << "\n" << without.out;
    }
}

}  // namespace

namespace {

using namespace scriptplay;

int FreeSpins(const nlohmann::json& record) {
    return record["StatisticData"]["SlotMachineFreeSpinCount"].get<int>();
}

// Eight hours away pay the money box once: income x the clamped absence x the coefficient, in the save, and
// a short absence after it pays nothing more. The server clock moved with the absence.
TEST_F(ScriptPlayTest, AwayEightHoursTheMoneyBoxPaysOnceInTheSave) {
    const Played r = Tapcast("--consent accept --script " + Script("away-money-box.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
    const std::vector<nlohmann::json> saved = SavedRecords(r.out);
    ASSERT_EQ(saved.size(), 3u) << r.out;
    const double before = SavedSoft(saved[0]);
    const double paid = SavedSoft(saved[1]) - before;
    // Level 1 earns 3 a second; the box pays 1200 s of it (the maximum) at the base coefficient 1.
    EXPECT_GE(paid, 3600.0) << "the box's plain sum";
    EXPECT_LT(paid, 3600.0 + 100.0) << "and only the seconds' ticks beside it";
    EXPECT_LT(SavedSoft(saved[2]) - SavedSoft(saved[1]), 100.0) << "no second box";
    EXPECT_GE(saved[1]["LastSaveSynchronizedTime"].get<double>() -
                  saved[0]["LastSaveSynchronizedTime"].get<double>(),
              28800.0)
        << "the server clock stamped the save after the absence";
}

// The triple take without the crystals for it: nothing is paid, the box makes way for the store's currency
// page and comes back once the store has gone, and its plain take then pays the same eight hours.
TEST_F(ScriptPlayTest, AwayTheMoneyBoxsTripleTakeWithoutCrystalsOpensTheStoreAndTheBoxComesBack) {
    const Played r = Tapcast("--consent accept --script " + Script("away-money-box-store.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
    const std::vector<nlohmann::json> saved = SavedRecords(r.out);
    ASSERT_EQ(saved.size(), 2u) << r.out;
    const double paid = SavedSoft(saved[1]) - SavedSoft(saved[0]);
    EXPECT_GE(paid, 3600.0) << "the box's plain sum, after the store";
    EXPECT_LT(paid, 3600.0 + 100.0);
}

// One free spin a day: the second day's spin is spent once, the third day brings the next.
TEST_F(ScriptPlayTest, AwayADayBringsTheSlotMachineAndOneFreeSpinADay) {
    const Played r = Tapcast("--consent accept --script " + Script("away-free-spin.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
    const std::vector<nlohmann::json> saved = SavedRecords(r.out);
    ASSERT_EQ(saved.size(), 2u) << r.out;
    EXPECT_EQ(FreeSpins(saved[0]), 1) << "the lever turned the reels once, then offered the premium spin";
    EXPECT_GT(saved[0]["ProgressData"]["BlockFreeSpinTimeSec"].get<double>(), 0.0) << "the lock is saved";
    EXPECT_EQ(FreeSpins(saved[1]), 2) << "a day later the free spin is back";
}

// A device date a day behind the time server: the slot machine goes, the next start tells the player and
// pays no money box for the false absence; the date put right brings the machine back.
TEST_F(ScriptPlayTest, AClockSetADayBackIsRefusedUntilItIsPutRight) {
    const Played r = Tapcast("--consent accept --script " + Script("clock-wrong-date.txt"));
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
}

}  // namespace

namespace {

using namespace scriptplay;

// The guest streamer's event is measured on the clock: a minute away leaves it on, a day outlasts it.
TEST_F(ScriptPlayTest, AGuestEventOutlastedByTheTimeAwayIsOverOnReturn) {
    const Played r = Tapcast("--consent accept --script " + Script("guest-event-away.txt"));
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
}

}  // namespace

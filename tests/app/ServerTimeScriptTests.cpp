// The desktop's own time server and the clocks a script moves, played through the real program.
#include "app/ScriptPlay.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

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

// The guest event's popup after an event: the wait's countdown and paid starts while the wait lasts, the
// free start again once the time away has outlasted it.
TEST_F(ScriptPlayTest, TheGuestEventPopupShowsTheWaitAfterAnEventAndTheFreeStartOnceItHasPassed) {
    const Played r = Tapcast("--consent accept --script " + Script("guest-event-wait.txt"));
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
}

}  // namespace

namespace {

using namespace scriptplay;

// VIP comes by the store: a week's subscription the store still owes is handed over at the first start.
// From the next day on, the money box is followed by the day's VIP reward, paid once a day and counted as
// served in the save.
TEST_F(ScriptPlayTest, AVipSubscriptionBringsItsRewardEachNextDayAfterTheMoneyBox) {
    fs::create_directories(dir / "data" / "store");
    std::ofstream(dir / "data" / "store" / "owed.json")
        << R"([{"purchaseId":"vip-week-1","productId":"week_subscription"}])";
    const Played r = Tapcast("--consent accept --script " + Script("vip-daily.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
    const std::vector<nlohmann::json> saved = SavedRecords(r.out);
    ASSERT_EQ(saved.size(), 3u) << r.out;
    auto hard = [](const nlohmann::json& s) {
        for (const auto& r : s["ResourcesData"]["playerResources"])
            if (r["resourceType"] == 1) return r["count"].get<double>();
        return -1.0;
    };
    auto served = [](const nlohmann::json& s) { return s["ProgressData"]["SavedVipPlayDay"].get<int>(); };
    EXPECT_TRUE(saved[0]["PlayerSettingsData"]["isSubscriptionActive"].get<bool>()) << saved[0].dump();
    EXPECT_EQ(served(saved[0]), 0);
    EXPECT_EQ(hard(saved[1]) - hard(saved[0]), 30.0) << "the first VIP day's reward";
    EXPECT_EQ(served(saved[1]), 1);
    EXPECT_EQ(hard(saved[2]) - hard(saved[1]), 30.0) << "the next day's, once";
    EXPECT_EQ(served(saved[2]), 2);
    EXPECT_EQ(ReadFile(dir / "data" / "store" / "owed.json"), "[]") << "the store heard it was granted";
}

}  // namespace

namespace {

using namespace scriptplay;

// The call-backs follow the device's clock: a leave after a day and a half away schedules them from that
// day, the return before it called off the first leave's, and a later start calls off the second leave's.
TEST_F(ScriptPlayTest, CallBacksScheduledOnLeavingCountFromTheDeviceClockAndAReturnCallsThemOff) {
    const Played r = Tapcast("--consent accept --script " + Script("notifications-away.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
    const std::vector<nlohmann::json> saved = SavedRecords(r.out);
    ASSERT_EQ(saved.size(), 1u) << r.out;
    const double started = saved[0]["LastSaveSynchronizedTime"].get<double>();

    const fs::path file = dir / "data" / "notifications.json";
    const nlohmann::json schedule = nlohmann::json::parse(ReadFile(file), nullptr, false);
    ASSERT_TRUE(schedule.is_array() && !schedule.empty()) << ReadFile(file);
    std::vector<std::string> keys;
    for (const auto& n : schedule) keys.push_back(n["key"].get<std::string>());
    EXPECT_EQ(keys, (std::vector<std::string>{"day_1", "day_3", "day_7", "day_10"})) << "one set, the second";
    const double dayOneDue = schedule[0]["time"].get<double>();
    // A day and a half away, then a day: the few seconds played on either side are all the slack there is
    // (due times are whole seconds, the save's stamp is not).
    EXPECT_GE(dayOneDue - std::floor(started), 129600.0 + 86400.0);
    EXPECT_LT(dayOneDue - started, 129600.0 + 86400.0 + 120.0);

    // The log tells the order: scheduled, away, called off at the return, scheduled again.
    const std::string log = ReadFile(dir / "data" / "tapcast.log");
    const std::size_t set1 = log.find("Notifications: Set Notifications");
    const std::size_t cancelled = log.find("Notifications: CancelAllNotifications", set1);
    const std::size_t set2 = log.find("Notifications: Set Notifications", cancelled);
    EXPECT_NE(set1, std::string::npos) << log.substr(0, 2000);
    EXPECT_NE(cancelled, std::string::npos) << "the return after the absence called them off";
    EXPECT_NE(set2, std::string::npos) << "the second leave scheduled them again";

    const Played back = Tapcast("--consent accept --script " + Script("notifications-return.txt"));
    ASSERT_EQ(back.exitCode, 0) << back.err.substr(0, 4000);
    const nlohmann::json after = nlohmann::json::parse(ReadFile(file), nullptr, false);
    ASSERT_TRUE(after.is_array()) << ReadFile(file);
    EXPECT_TRUE(after.empty()) << "the start called off the second leave's call-backs: " << after.dump();
}

}  // namespace

namespace {

using namespace scriptplay;

// What the offer's countdown and the store row's timer read at each dump of the script, in order.
std::vector<std::string> SaleTexts(const std::string& out) {
    std::vector<std::string> texts;
    const std::regex line(
        R"re((?:BeginnerPackOfferPopup/Timer|StorePopup/Currency/BeginnerPack/Info) \[[^\]]*\] text="([^"]*)")re");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        texts.push_back((*it)[1]);
    return texts;
}

// Seconds left on a "-50% hh:mm:ss" countdown; -1 for a text without one.
int SecondsLeft(const std::string& text) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(R"((\d+):(\d\d):(\d\d))"))) return -1;
    return std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]);
}

// The beginner pack's sale is measured on the device's clock, so it runs on while the game is closed: an
// hour away takes an hour off the countdown, a day away ends the sale (the pause offers the pack with no
// countdown, in the offer and the store row alike), and two days more end the pause, so the next offer
// starts a whole new day of sale.
TEST_F(ScriptPlayTest, TheBeginnerPacksSaleRunsOnWhileThePlayerIsAway) {
    fs::create_directories(dir / "data");
    // The row is shown from level 1; only the pack is offered, and as soon as the scheduler may.
    std::ofstream(dir / "data" / "remote_config.json")
        << R"({"beginner_pack_strt": 1, "offer_min_interval": 0, "offers_params": )"
           R"("{\"Screens\":[{\"Name\":\"Main\",\"Types\":[{\"Name\":\"Packs\",\"TypePriority\":2,)"
           R"(\"TypeMinInterval\":300,\"Offers\":[{\"Name\":\"BeginnerPack\",\"OfferPriority\":1,)"
           R"(\"OfferMinInterval\":6000,\"OfferMinLevel\":2,\"Offer24HCapping\":2,\"Status\":\"true\"}]}]}]}"})";
    const Played r = Tapcast("--consent accept --script " + Script("beginner-pack-away.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
    const std::vector<std::string> texts = SaleTexts(r.out);
    ASSERT_EQ(texts.size(), 5u) << r.out.substr(0, 4000);
    // The few seconds of play between the reads are the only slack.
    const int day = 86400;
    EXPECT_GT(SecondsLeft(texts[0]), day - 60) << texts[0] << ": the first offer starts a day of sale";
    EXPECT_LE(SecondsLeft(texts[0]), day);
    EXPECT_GT(SecondsLeft(texts[1]), day - 3600 - 60) << texts[1] << ": an hour away is an hour less";
    EXPECT_LE(SecondsLeft(texts[1]), day - 3600);
    EXPECT_EQ(texts[2], "") << "after a day away the sale is over: the pause offers no countdown";
    EXPECT_EQ(texts[3], "") << "nor does the store row";
    EXPECT_GT(SecondsLeft(texts[4]), day - 60) << texts[4] << ": after the pause, a new day of sale";
}

}  // namespace

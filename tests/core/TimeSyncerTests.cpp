/*
 * Checks how the device clock is judged against a time server. A syncer component asks a local
 * HTTP server as frames are stepped, ParseAnswer decides whether the body is a current time, and
 * the verdict goes out through OnSynchronizeResultEvent. The fixture collects these verdicts in
 * results, and RunChecks steps until enough of them are in; the static flags are read after that.
 * Because flags and events are static, they are reset before and after each fixture test, and
 * syncers are destroyed before the reset.
 */
#include "core/TimeSyncer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/TimeService.h"
#include "support/LocalHttpServer.h"
#include "data/config/Keys.h"
#include "data/config/MyTimer.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/WebRequest.h"
#include "support/Listening.h"
#include "support/LogCapture.h"
#include "support/ServerSettings.h"

using engine::Reachability;

namespace {

constexpr int64_t kDeviceNow = 1767225600;  // 2026-01-01 00:00:00 UTC

class TimeSyncerTest : public ::testing::Test {
  protected:
    // The reset comes before the handler is added, so the listener is in place whatever the reset
    // clears. Preferences are emptied because the first-session timer is stored there, and
    // reachability is fixed so that the machine's own network plays no part.
    void SetUp() override {
        TimeSyncer::ResetForTests();
        engine::Preferences::DeleteAll();
        engine::DeviceClock::SetForTests(engine::DeviceClock::TimePoint(std::chrono::seconds(kDeviceNow)));
        Reachability::SetForTests(Reachability::NetworkReachability::ReachableViaLocalAreaNetwork);
        testsupport::UseTimeServer(server.Url(""));
        TimeSyncer::OnSynchronizeResultEvent.Add([this](bool real) { results.push_back(real); });
    }
    void TearDown() override {
        for (TimeSyncer* s : engine::GameObject::FindObjectsOfType<TimeSyncer>())
            engine::DestroyImmediate(s->gameObject());
        TimeSyncer::ResetForTests();
        Reachability::ClearOverride();
        engine::DeviceClock::UseSystemClock();
    }
    // Calling this again changes what later checks receive, which is how a test turns an outage on
    // and off.
    void Answer(const std::string& body, int status = 200) {
        server.Route("GET", "/timestamp.php", {.status = status, .body = body});
    }
    // Steps frames until the check has reported `count` results; the server's answer on its way is waited
    // for before each frame, so it comes in the next one however busy the machine is.
    void RunChecks(std::size_t count) {
        // The count is the total since results was last emptied, not the number of new checks. The
        // limit is 6000 frames of 0.05 s, 300 game seconds.
        for (int frame = 0; frame < 6000 && results.size() < count; ++frame) {
            ASSERT_TRUE(engine::WebRequest::WaitUntilIdle(60.0)) << "the local server answers";
            engine::Runtime::Step(0.05);
        }
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_GE(results.size(), count);
    }
    void StartSyncer() { engine::GameObject::Create("TimeSyncer")->AddComponent<TimeSyncer>(); }

    testsupport::LocalHttpServer server;
    std::vector<bool> results;
};

}  // namespace

TEST_F(TimeSyncerTest, TheClockIsTrueWithinTenSecondsEitherSide) {
    const struct {
        // Seconds by which the device leads the server: for -11 the server answers kDeviceNow +
        // 11. A difference of exactly 10 still passes on both sides, 11 does not.
        int64_t deviceAhead;
        bool real;
    } cases[] = {{-11, false}, {-10, true}, {0, true}, {9, true}, {10, true}, {11, false}};
    for (const auto& c : cases) {
        TimeSyncer::ResetForTests();
        results.clear();
        TimeSyncer::OnSynchronizeResultEvent.Add([this](bool real) { results.push_back(real); });
        Answer(std::to_string(kDeviceNow - c.deviceAhead));
        StartSyncer();
        RunChecks(1);
        EXPECT_EQ(TimeSyncer::IsDeviceUsingRealTime, c.real) << c.deviceAhead;
        EXPECT_EQ(TimeSyncer::IsTimeSyncAndReal(), c.real) << c.deviceAhead;
        // A wrong device clock is not a missing connection: the server did answer, so these two
        // hold in every case.
        EXPECT_TRUE(TimeSyncer::HasInternetConnection) << c.deviceAhead;
        EXPECT_TRUE(TimeSyncer::HasInternetConnectionNow()) << c.deviceAhead;
        // The old syncer must be gone before the next case, or it could add its verdict to the new
        // results.
        for (TimeSyncer* s : engine::GameObject::FindObjectsOfType<TimeSyncer>())
            engine::DestroyImmediate(s->gameObject());
    }
}

TEST_F(TimeSyncerTest, AnswersThatAreNoCurrentTimeLeaveTheClockUntrusted) {
    // The numbers "1000" and "4102444801" are well formed but outside the accepted range; the
    // others are no plain positive whole number or do not fit.
    for (const char* body :
         {"", "abc", "0", "-5", "1767225600x", "99999999999999999999", "1000", "1.7e9", "4102444801"}) {
        EXPECT_FALSE(TimeSyncer::ParseAnswer(body).has_value()) << body;
    }
    EXPECT_EQ(TimeSyncer::ParseAnswer(" 1767225600\n"), 1767225600);
    // The body is a correct time, so the status alone must make this answer count as none.
    Answer(std::to_string(kDeviceNow), 500);
    StartSyncer();
    RunChecks(1);
    EXPECT_FALSE(TimeSyncer::HasInternetConnection);
    Answer("garbage");
    RunChecks(2);
    EXPECT_FALSE(TimeSyncer::IsDeviceUsingRealTime);
    EXPECT_FALSE(TimeSyncer::IsTimeSynced);
    EXPECT_FALSE(TimeSyncer::HasInternetConnection);
    // The first-session timer waits for a good answer; two bad ones must not start it.
    EXPECT_FALSE(MyTimer::HasCustomeTimer(Keys::TimerSinceFirstSessionStart));
}

TEST_F(TimeSyncerTest, OfflineClearsEveryFlagWithoutAsking) {
    Answer(std::to_string(kDeviceNow));
    Reachability::SetForTests(Reachability::NetworkReachability::NotReachable);
    StartSyncer();
    RunChecks(1);
    // Being offline still reports a result, a false one, so listeners hear of it although the
    // server was never asked.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(TimeSyncer::HasInternetConnectionNow());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(TimeSyncerTest, TheFirstGoodAnswerStartsTheFirstSessionTimerOnce) {
    Answer(std::to_string(kDeviceNow));
    int synchronized = 0;
    const testsupport::Listening onSynchronized(TimeSyncer::OnSynchronized, [&] { ++synchronized; });
    StartSyncer();
    RunChecks(1);
    EXPECT_TRUE(MyTimer::HasCustomeTimer(Keys::TimerSinceFirstSessionStart));
    const std::string firstStart = engine::Preferences::GetString(Keys::TimerSinceFirstSessionStart);
    // Device and server both move by one second, so the second check is good too. A timer started
    // again would now store another time, which the comparison of the strings would show.
    engine::DeviceClock::AdvanceForTests(std::chrono::seconds(1));
    Answer(std::to_string(kDeviceNow + 1));
    RunChecks(2);
    EXPECT_EQ(engine::Preferences::GetString(Keys::TimerSinceFirstSessionStart), firstStart);
    EXPECT_EQ(synchronized, 2);
    // The server is asked over the path on the configured host.
    ASSERT_FALSE(server.Requests().empty());
    EXPECT_EQ(server.Requests().front().path, "/timestamp.php");
}

TEST(TimeSyncerFreeSpin, ResetIsTheTimeToLocalMidnightWithinADay) {
    // In these zone strings the sign is reversed: EST5 is five hours behind UTC and JST-9 nine
    // ahead. So 02:00 UTC is 21:00 the day before in EST5, three hours from midnight, and 14:00
    // UTC is 23:00 in JST-9, one hour from it.
    const struct {
        const char* zone;
        int64_t utc;
        double expected;
    } cases[] = {
        {"UTC0", 1767225600 + 3600, 23 * 3600.0},       // 01:00 UTC
        {"EST5", 1767225600 + 2 * 3600, 3 * 3600.0},    // 21:00 local, west of UTC
        {"JST-9", 1767225600 + 14 * 3600, 1 * 3600.0},  // 23:00 local, east of UTC
        {"UTC0", 1767225600, 86400.0},                  // exactly midnight: a full day
    };
    for (const auto& c : cases) {
        engine::DeviceClock::SetTimeZoneForTests(c.zone);
        engine::DeviceClock::SetForTests(engine::DeviceClock::TimePoint(std::chrono::seconds(c.utc)));
        const double reset = TimeSyncer::CalculateFreeSpinResetTime();
        EXPECT_NEAR(reset, c.expected, 1e-3) << c.zone << " " << c.utc;
        // The result is above zero and at most a full day; at midnight itself it is 86400, not 0.
        EXPECT_GT(reset, 0.0);
        EXPECT_LE(reset, 86400.0);
    }
    // There is no fixture here to give the system clock back, so the test does it.
    engine::DeviceClock::UseSystemClock();
}

TEST_F(TimeSyncerTest, AnOutageOfTheTimeServerIsLoggedOnceUntilItAnswersAgain) {
    testsupport::LogCapture log;
    const auto warnings = [&log] { return log.Count("The time server gave no usable answer"); };
    Answer("not a number");
    StartSyncer();
    RunChecks(3);
    EXPECT_EQ(warnings(), 1) << "three bad answers, one line";
    EXPECT_TRUE(log.Has("not a current Unix time"));
    Answer(std::to_string(kDeviceNow));
    // Counting on from results.size() asks for new results; more than one leaves room for a check
    // already under way with the old answer.
    RunChecks(results.size() + 2);
    EXPECT_TRUE(log.Has(engine::LogType::Log, "The time server answers again"));
    EXPECT_TRUE(TimeSyncer::IsTimeSyncAndReal());
    Answer(std::to_string(kDeviceNow), 503);
    RunChecks(results.size() + 3);
    // The good answers in between ended the first outage, so three more failures add one line, not
    // three and not none.
    EXPECT_EQ(warnings(), 2) << "a new outage is told again";
    EXPECT_TRUE(log.Has("HTTP status 503"));
    EXPECT_FALSE(TimeSyncer::IsTimeSyncAndReal());
}

TEST_F(TimeSyncerTest, TheDesktopsOwnTimeServiceIsTrustedAndItsDeathIsNoAnswer) {
    platform::TimeService service;
    ASSERT_TRUE(service.Start());
    testsupport::UseTimeServer(service.url());
    testsupport::LogCapture log;
    StartSyncer();
    RunChecks(1);
    // The device clock is pinned to kDeviceNow, so this holds only if the service answers within
    // ten seconds of that time rather than of the machine's real one.
    EXPECT_TRUE(TimeSyncer::IsTimeSyncAndReal()) << "the service tells the device's own time";
    EXPECT_TRUE(TimeSyncer::HasInternetConnectionNow());
    // The address stays configured, so the next checks ask a service that is gone. That counts as
    // an outage like any other: the flags fall and the warning is written once.
    service.Stop();
    RunChecks(results.size() + 3);
    EXPECT_FALSE(TimeSyncer::IsTimeSyncAndReal());
    EXPECT_FALSE(TimeSyncer::HasInternetConnection);
    EXPECT_EQ(log.Count("The time server gave no usable answer"), 1);
}

/*
 * Checks where the synchronized clock gets its time from and how it counts on. A local HTTP server
 * plays the time server, the device clock is pinned, and the monotonic source is a plain number
 * the tests raise by hand, so each source can be told apart in the result. A good answer is taken
 * once and then carried on by the monotonic count; with bad answers the clock stays on the stamp
 * of the last save and keeps asking. Frames have to be stepped for requests to go out and answers
 * to be taken in.
 */
#include "core/SynchronizedTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "core/TimeController.h"
#include "core/TimeSyncer.h"
#include "data/save/PlayerData.h"
#include "data/SaveTestEnvironment.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/WebRequest.h"
#include "support/LocalHttpServer.h"
#include "support/Listening.h"
#include "support/ServerSettings.h"

namespace {

constexpr int64_t kDeviceNow = 1767225600;  // 2026-01-01 00:00:00 UTC

class SynchronizedTimeTest : public SaveTestEnvironment {
  protected:
    // The device clock is pinned before PlayerData::Load, since the load stamps the save with it
    // and later tests compare against that stamp. The one-second timeout is what the three-second
    // answer of the TooSlow case runs into.
    void SetUp() override {
        SaveTestEnvironment::SetUp();
        PlayerStateTest::InstallStandardTables();
        SetDevice(kDeviceNow);
        SynchronizedTime::monotonicNow = [this] { return monotonic; };
        testsupport::UseTimeServer(server.Url(""));
        SynchronizedTime::requestTimeoutSeconds = 1;
        ASSERT_TRUE(PlayerData::Load());  // stamps the save with the device time
    }
    void TearDown() override {
        // Clocks are destroyed while their time source is still set; the source is then cleared
        // because its lambda reads a member of this fixture.
        for (auto* s : engine::GameObject::FindObjectsOfType<SynchronizedTime>())
            engine::DestroyImmediate(s->gameObject());
        SynchronizedTime::monotonicNow = nullptr;
        engine::DeviceClock::UseSystemClock();
        SaveTestEnvironment::TearDown();
    }
    static void SetDevice(int64_t seconds) {
        engine::DeviceClock::SetForTests(engine::DeviceClock::TimePoint(std::chrono::seconds(seconds)));
    }
    SynchronizedTime* StartClock() {
        auto* clock = engine::GameObject::Create("TimeController")->AddComponent<SynchronizedTime>();
        engine::Runtime::Step(0.02);
        return clock;
    }
    // Steps frames until the server has answered `count` requests or the game seconds run out; the answer on
    // its way is waited for before each frame, so it comes in the next one however busy the machine is.
    void StepUntilRequests(std::size_t count, double seconds = 300) {
        // The limit is in game time: 300 s at 0.05 s a frame is 6000 frames. Running out of them
        // is not reported here, so callers check the request count or the synced flag themselves.
        for (int frame = 0; frame < static_cast<int>(seconds / 0.05) && server.Requests().size() < count;
             ++frame) {
            Settle();
            StepTimed();
        }
        Settle();
    }
    static void Settle() {
        EXPECT_TRUE(engine::WebRequest::WaitUntilIdle(60.0)) << "the local server answers";
    }
    // Only the frame itself is timed, on the real steady clock. The wait in Settle stays outside,
    // so a long time here means that game code blocked on the network.
    void StepTimed() {
        const auto t0 = std::chrono::steady_clock::now();
        engine::Runtime::Step(0.05);
        const auto took = std::chrono::steady_clock::now() - t0;
        if (took > slowestFrame) slowestFrame = took;
    }

    testsupport::LocalHttpServer server;
    double monotonic = 1000;
    std::chrono::steady_clock::duration slowestFrame{};
};

}  // namespace

TEST_F(SynchronizedTimeTest, TakesTheServerTimeOnceAndCountsOnWithoutLaggingAcrossPauses) {
    server.Route("GET", "/timestamp.php", {.status = 200, .body = "2200000000"});  // beyond 32 bits
    int synced = 0;
    const testsupport::Listening onSynchronized(SynchronizedTime::OnSynchronized, [&] { ++synced; });
    auto* clock = StartClock();
    StepUntilRequests(1);
    // An answered request is not yet a set clock: the answer is taken in by a later frame, so a
    // few more are allowed.
    for (int i = 0; i < 10 && !SynchronizedTime::IsTimeSynced; ++i) {
        Settle();
        StepTimed();
    }
    ASSERT_TRUE(SynchronizedTime::IsTimeSynced);
    EXPECT_EQ(clock->CurrentTime(), 2200000000.0);
    EXPECT_EQ(synced, 1);
    // Another 1.5 game seconds must bring no second request once the time is known.
    for (int i = 0; i < 30; ++i) StepTimed();
    EXPECT_EQ(server.Requests().size(), 1u);

    monotonic += 2.5;
    // CurrentTime drops the fraction, 2.5 s giving 2, while InterpolatedCurrentTime keeps it. The
    // fraction is not lost: after the hour below, 3602.5 s are counted and 3602 shown.
    EXPECT_EQ(clock->CurrentTime(), 2200000002.0);
    EXPECT_DOUBLE_EQ(clock->InterpolatedCurrentTime(), 2200000002.5);
    clock->OnApplicationPause(true);
    monotonic += 3600;  // an hour in the background
    EXPECT_EQ(clock->CurrentTime(), 2200003602.0);
    // Coming back from a pause clears the synced flag and leads to a new request, the second one
    // the server sees.
    clock->OnApplicationPause(false);
    EXPECT_FALSE(SynchronizedTime::IsTimeSynced);
    StepUntilRequests(2);
    EXPECT_EQ(server.Requests().size(), 2u);
}

// Whatever the server does, the clock keeps to the save stamp and its own count, retries, and no frame waits.
struct BadServer {
    // Used as the suffix of the test name, so it must be unique in the list and made of letters
    // and digits.
    const char* name;
    int status;
    std::string body;
    double delaySeconds;
};

class SynchronizedTimeBadServer : public SynchronizedTimeTest,
                                  public ::testing::WithParamInterface<BadServer> {};

TEST_P(SynchronizedTimeBadServer, FallsBackAndRetries) {
    const BadServer& c = GetParam();
    server.Route("GET", "/timestamp.php",
                 {.status = c.status, .body = c.body, .delaySeconds = c.delaySeconds});
    const double stamp = PlayerData::SyncTimeOfLastSave();
    ASSERT_EQ(stamp, static_cast<double>(kDeviceNow));
    // With the device 5000 s ahead of the stamp, a clock that fell back to the device time would
    // show it at once.
    SetDevice(kDeviceNow + 5000);  // the device clock moved on while the game was closed
    auto* clock = StartClock();
    StepUntilRequests(2);
    EXPECT_GE(server.Requests().size(), 2u);
    EXPECT_FALSE(SynchronizedTime::IsTimeSynced);
    EXPECT_EQ(clock->CurrentTime(), stamp);
    monotonic += 7;
    EXPECT_EQ(clock->CurrentTime(), stamp + 7);
    // A frame that waited for the slow answer would last until the one-second timeout, far over
    // this limit.
    EXPECT_LT(slowestFrame, std::chrono::milliseconds(200));
}

// ServerError and TooSlow carry a believable time, so they must fail by status and by delay alone.
// The other bodies fail on their content: no number, too early, or beyond the latest accepted
// time.
INSTANTIATE_TEST_SUITE_P(Answers, SynchronizedTimeBadServer,
                         ::testing::Values(BadServer{"Garbage", 200, "<html>time</html>", 0},
                                           BadServer{"Empty", 200, "", 0}, BadServer{"Zero", 200, "0", 0},
                                           BadServer{"Negative", 200, "-1767225600", 0},
                                           BadServer{"FarPast", 200, "86400", 0},
                                           BadServer{"FarFuture", 200, "99999999999", 0},
                                           BadServer{"Overflow", 200, "99999999999999999999999", 0},
                                           BadServer{"ServerError", 500, "1767225600", 0},
                                           BadServer{"TooSlow", 200, "1767225600", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SynchronizedTimeTest, ServerDownWithoutAStampUsesTheDeviceClock) {
    testsupport::UseTimeServer(testsupport::LocalHttpServer::RefusedUrl(""));
    // This clock belongs to no game object and no frame is stepped, so it must give a time without
    // any answer.
    SynchronizedTime clock;
    EXPECT_EQ(clock.CurrentTime(), static_cast<double>(kDeviceNow));
    clock.SetTime(12);  // not a current time: ignored
    EXPECT_EQ(clock.CurrentTime(), static_cast<double>(kDeviceNow));
    // Surrounding white space is accepted and 4102444800 is the last valid second; one more is
    // refused, and so is an exponent.
    EXPECT_EQ(TimeSyncer::ParseAnswer(" 4102444800\n"), 4102444800);
    EXPECT_EQ(TimeSyncer::ParseAnswer("4102444801"), std::nullopt);
    EXPECT_EQ(TimeSyncer::ParseAnswer("17e8"), std::nullopt);
}

TEST_F(SynchronizedTimeTest, DestroyingTheClockDropsItsHandlersAndTheSyncedFlag) {
    server.Route("GET", "/timestamp.php", {.status = 200, .body = "1800000000"});
    int synced = 0;
    const testsupport::Listening onSynchronized(SynchronizedTime::OnSynchronized, [&] { ++synced; });
    auto* clock = StartClock();
    engine::DestroyImmediate(clock->gameObject());
    // Raised by hand, as no answer is awaited here, so that there is a flag to find lowered after
    // the second clock is gone.
    SynchronizedTime::IsTimeSynced = true;
    auto* again = StartClock();
    engine::DestroyImmediate(again->gameObject());
    EXPECT_FALSE(SynchronizedTime::IsTimeSynced);
    // The listener above is still in scope, yet the call must not reach it: destroying the clock
    // empties the event, the test's own handler included.
    SynchronizedTime::OnSynchronized.Invoke();
    EXPECT_EQ(synced, 0);
}

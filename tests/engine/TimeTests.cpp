#include "engine/Time.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

class FixedCounter : public Component {
  public:
    int fixed = 0;
    float fixedDelta = 0.0f;
    double clockInStep = -1.0;
    double fixedTimeInStep = -2.0;
    void FixedUpdate() override {
        ++fixed;
        fixedDelta = Time::deltaTime();
        clockInStep = Time::time();
        fixedTimeInStep = Time::fixedTime();
    }
};

}  // namespace

TEST(TimeTest, FrameClockFollowsStepAndTimeScale) {
    Runtime::Step(0.5);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f);
    Time::SetTimeScale(0.01f);
    Runtime::Step(1.0);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.01f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
    EXPECT_NEAR(Time::time(), 0.51, 1e-9);
    EXPECT_NEAR(Time::unscaledTime(), 1.5, 1e-9);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.5, 1e-9);
    EXPECT_EQ(Time::frameCount(), 2);

    for (float bad :
         {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Time::SetTimeScale(bad);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
    }
    Runtime::Step(-3.0);  // a bad delta counts as no time
    EXPECT_NEAR(Time::unscaledTime(), 1.5, 1e-9);
}

TEST(TimeTest, FixedStepsFitTheScaledTime) {
    auto* c = GameObject::Create("f")->AddComponent<FixedCounter>();
    Runtime::Step(0.0);  // Start
    struct Case {
        float scale;
        double dt;
        int frames;
        int expectFixed;
    };
    const Case cases[] = {
        {1.0f, 1.0 / 60, 60, 50},  // one second: 50 steps of 0.02
        {1.0f, 0.1, 1, 5},         // a long frame catches up
        {0.5f, 0.02, 10, 5},       // half speed: half the steps
        {0.0f, 1.0, 100, 0},       // stopped time: none, and no hang
    };
    for (const Case& k : cases) {
        Time::SetTimeScale(k.scale);
        const int before = c->fixed;
        for (int i = 0; i < k.frames; ++i) Runtime::Step(k.dt);
        EXPECT_EQ(c->fixed - before, k.expectFixed) << "scale " << k.scale << " dt " << k.dt;
    }
    EXPECT_FLOAT_EQ(c->fixedDelta, 0.02f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    // Inside a fixed step the scaled clock reads the fixed clock.
    EXPECT_EQ(c->clockInStep, c->fixedTimeInStep);
}

TEST(TimeTest, DeviceClockCanBePinnedAndFollowsTheZoneRules) {
    using namespace std::chrono;
    // Central European rules written out, so the test needs no zone files.
    DeviceClock::SetTimeZoneForTests("CET-1CEST,M3.5.0,M10.5.0/3");
    // 2026-03-29 00:30 UTC is before the spring change (01:00 UTC), 02:00 UTC after it.
    const DeviceClock::TimePoint before{sys_days{year{2026} / 3 / 29}.time_since_epoch() + minutes(30)};
    const DeviceClock::TimePoint after = before + minutes(90);
    EXPECT_EQ(DeviceClock::LocalOffsetAt(before), hours(1));
    EXPECT_EQ(DeviceClock::LocalOffsetAt(after), hours(2));

    // Local wall times around the changes: a repeated hour reads as its first instance, a skipped
    // one with the offset in force before the change.
    struct Case {
        sys_days day;
        minutes localTime;
        minutes expectUtc;
    };
    const Case cases[] = {
        {sys_days{year{2026} / 3 / 29}, hours(1) + minutes(30), minutes(30)},             // plain winter
        {sys_days{year{2026} / 3 / 29}, hours(2) + minutes(30), hours(1) + minutes(30)},  // skipped
        {sys_days{year{2026} / 10 / 25}, hours(2) + minutes(30), minutes(30)},            // repeated
        {sys_days{year{2026} / 7 / 1}, hours(12), hours(10)},                             // summer
    };
    for (const Case& c : cases) {
        const DeviceClock::TimePoint local{c.day.time_since_epoch() + c.localTime};
        const DeviceClock::TimePoint utc{c.day.time_since_epoch() + c.expectUtc};
        EXPECT_EQ(DeviceClock::LocalToUtc(local), utc) << c.localTime.count();
    }

    DeviceClock::SetForTests(before);
    EXPECT_EQ(DeviceClock::UtcNow(), before);
    EXPECT_EQ(DeviceClock::LocalNow(), before + hours(1));
    EXPECT_EQ(DeviceClock::LocalToUtc(before + hours(1)), before);
    DeviceClock::AdvanceForTests(minutes(90));
    EXPECT_EQ(DeviceClock::LocalNow(), after + hours(2));

    DeviceClock::SetForTests(before, true);
    Runtime::Step(1.5);
    EXPECT_EQ(DeviceClock::UtcNow(), before + milliseconds(1500));

    DeviceClock::UseSystemClock();
    const auto now = time_point_cast<microseconds>(system_clock::now());
    EXPECT_LT(abs(DeviceClock::UtcNow() - now), seconds(5));
}

TEST(TimeTest, PassedTimeMovesBothClocksAndAWrongDateOnlyTheDevices) {
    using namespace std::chrono;
    const DeviceClock::TimePoint start{seconds(1767225600)};
    DeviceClock::SetForTests(start);
    DeviceClock::PassTime(hours(8));
    EXPECT_EQ(DeviceClock::UtcNow(), start + hours(8));
    EXPECT_EQ(DeviceClock::TrueUtcNow(), start + hours(8));
    DeviceClock::MoveDeviceClock(-hours(24));
    EXPECT_EQ(DeviceClock::UtcNow(), start - hours(16)) << "the device a day behind";
    EXPECT_EQ(DeviceClock::TrueUtcNow(), start + hours(8));
    EXPECT_EQ(DeviceClock::passedTime(), hours(8));
    EXPECT_EQ(DeviceClock::deviceError(), -hours(24));
    // Pinning names what the device shows; the error stays between it and the true time.
    DeviceClock::SetForTests(start);
    EXPECT_EQ(DeviceClock::UtcNow(), start);
    EXPECT_EQ(DeviceClock::TrueUtcNow(), start + hours(24));
    DeviceClock::UseSystemClock();
    EXPECT_EQ(DeviceClock::passedTime(), seconds(0));
    EXPECT_EQ(DeviceClock::deviceError(), seconds(0));
    EXPECT_LT(abs(DeviceClock::UtcNow() - DeviceClock::TrueUtcNow()), seconds(1));
}

/*
 * Checks the metronome's half ticks, ticks and custom ticks by letting its static events append
 * letters to a string, so the order of events can be compared at a glance. The first two run by
 * themselves after Activate as game time passes; the custom tick moves only when CustomUpdate is
 * called, which these tests do by hand.
 */
#include "core/Metronome.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

namespace {

class MetronomeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        metronome = engine::GameObject::Create("Metronome")->AddComponent<Metronome>();
        Metronome::HalfTactPassedEvent.Add([this] { events += "h"; });
        Metronome::TactPassedEvent.Add([this] { events += "T"; });
        Metronome::CustomTactPassedEvent.Add([this] { ++customTicks; });
    }
    // The time scale is global, so a zero left behind would freeze the next test.
    void TearDown() override { engine::Time::SetTimeScale(1.0f); }

    static void Run(double seconds) { engine::Runtime::Run(seconds, 1.0 / 60.0); }

    Metronome* metronome = nullptr;
    std::string events;
    int customTicks = 0;
};

TEST_F(MetronomeTest, TheTickFollowsTheSecondHalfTickOfItsSecond) {
    metronome->Activate();
    metronome->Activate();  // a second call while active starts no second routine
    Run(0.45);
    EXPECT_EQ(events, "");
    Run(0.1);
    EXPECT_EQ(events, "h");
    Run(0.5);
    EXPECT_EQ(events, "hhT");
    Run(2.0);
    EXPECT_EQ(events, "hhThhThhT");
    EXPECT_TRUE(metronome->isActive());
}

TEST_F(MetronomeTest, DeactivateBetweenHalfTicksRaisesNothingMore) {
    metronome->Activate();
    Run(0.75);
    ASSERT_EQ(events, "h");
    metronome->Deactivate();
    Run(3.0);
    EXPECT_EQ(events, "h");
    EXPECT_FALSE(metronome->isActive());
    metronome->Activate();
    Run(1.05);
    // The half tick heard before Deactivate does not count towards the new run: Activate starts a
    // fresh second, which adds a whole "hhT" to the earlier "h".
    EXPECT_EQ(events, "hhhT");
}

TEST_F(MetronomeTest, TimeScaleZeroStopsTicksButNotTheCustomTick) {
    metronome->customTactSec = 0.09f;
    metronome->Activate();
    engine::Time::SetTimeScale(0.0f);
    for (int frame = 0; frame < 60; ++frame) {
        engine::Runtime::Step(1.0 / 60.0);
        metronome->CustomUpdate();
    }
    EXPECT_EQ(events, "");
    // Five fixed steps pass 0.09 s, then a frame raises: one custom tick per six frames.
    EXPECT_EQ(customTicks, 10);
}

TEST_F(MetronomeTest, CustomTickOfZeroOrLessComesEveryFrame) {
    // A negative interval has to behave like zero, not wait or stop.
    for (const float interval : {0.0f, -1.0f}) {
        customTicks = 0;
        metronome->customTactSec = interval;
        for (int frame = 0; frame < 5; ++frame) metronome->CustomUpdate();
        EXPECT_EQ(customTicks, 5) << "interval " << interval;
    }
}

}  // namespace

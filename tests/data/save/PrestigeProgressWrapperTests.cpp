/*
 * Checks when the next prestige step opens, how that is announced and which steps are recorded as
 * reached. A step needs a row in the table, a high enough player level and no running block timer.
 * The list of reached steps and the current index are kept apart, and both survive a full reset.
 * Tests not about the timer stop it first when they ask for availability, as it would otherwise
 * block the answer.
 */
#include "data/save/PrestigeProgressWrapper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "data/SaveTestEnvironment.h"
#include "data/config/Constants.h"
#include "data/config/MyTimer.h"
#include "engine/DeviceClock.h"

using PrestigeProgressWrapperTest = PlayerStateTest;

namespace {

// Prestige 2 needs level 20, prestige 3 level 40.
void ReachLevel(int level) {
    // AddLevel takes a difference, so going from level 21 to 5 passes -16; the helper can lower
    // the level as well as raise it.
    auto& progress = *PlayerData::ProgressWrapper();
    progress.AddLevel(level - progress.Level());
}

}  // namespace

TEST_F(PrestigeProgressWrapperTest, FirstSessionBlocksPrestigeUntilTheTimerRunsOut) {
    // Pins the clock, so that time moves by AdvanceForTests alone and the test does not have to
    // wait.
    engine::DeviceClock::SetForTests(engine::DeviceClock::UtcNow());
    // The first-start defaults started the block timer; restart it under the pinned clock.
    MyTimer::StopCustomeTimer("BlockPrestige");
    auto& prestige = Progress().Prestige();
    EXPECT_EQ(prestige.PrestigeActivatedList(), std::vector<int>{1});
    EXPECT_EQ(prestige.PrestigeIndex(), 1);
    prestige.StartPrestigeBlockTimer();
    ReachLevel(30);
    EXPECT_TRUE(prestige.IsPrestigeBlockedByTimer());
    EXPECT_FALSE(prestige.IsNextAvailable()) << "blocked even at a high level";
    // One second past the blocking time avoids depending on how the exact boundary is treated.
    engine::DeviceClock::AdvanceForTests(
        std::chrono::seconds(Data::Constants::PrestigeBlockingTimeSec() + 1));
    // This query also removes the expired timer, so it has to come before the check that the timer
    // is gone.
    EXPECT_TRUE(prestige.IsNextAvailable());
    EXPECT_FALSE(MyTimer::HasCustomeTimer("BlockPrestige")) << "the first check after expiry stops the timer";
    engine::DeviceClock::UseSystemClock();
}

TEST_F(PrestigeProgressWrapperTest, AvailabilityIsAnnouncedOncePerOpening) {
    MyTimer::StopCustomeTimer("BlockPrestige");
    auto& prestige = Progress().Prestige();
    std::vector<int> announced;
    prestige.OnNextPrestigeAvailableEvent.Add([&](int level) { announced.push_back(level); });
    struct Step {
        int level;
        bool available;
    };
    // Level 20 opens the step and is announced, 21 stays open in silence, 5 closes it, and 22
    // opens it again, which gives a second announcement.
    for (const Step s : {Step{10, false}, Step{20, true}, Step{21, true}, Step{5, false}, Step{22, true}}) {
        ReachLevel(s.level);
        EXPECT_EQ(prestige.IsPrestigeIncreaseAvailable(), s.available) << s.level;
    }
    EXPECT_EQ(announced, (std::vector<int>{20, 22}));
}

TEST_F(PrestigeProgressWrapperTest, IndexesReachedAreRecordedOnce) {
    auto& prestige = Progress().Prestige();
    std::vector<int> changed;
    prestige.OnPrestigeChangedEvent.Add([&](int level) { changed.push_back(level); });
    prestige.SetPrestige(3);
    prestige.SetPrestige(3);
    // AddPrestige takes a step's index, not an amount. Step 1 is on the list already, and step 2
    // goes to the end, as the list keeps the order of arrival.
    prestige.AddPrestige(1);
    prestige.AddPrestige(2);
    prestige.AddPrestige(2);
    EXPECT_EQ(prestige.PrestigeActivatedList(), (std::vector<int>{1, 3, 2}));
    // The event carries the player's level, still 1 here, and not the prestige index.
    EXPECT_EQ(changed, (std::vector<int>{1, 1}));
    EXPECT_TRUE(prestige.IsPrestigeWasAvailable(2));
    EXPECT_FALSE(prestige.IsPrestigeWasAvailable(4));
    // Recording step 2 did not move the index: level 40 belongs to prestige 3.
    EXPECT_EQ(prestige.GetCurrentPrestigeLevel(), 40);
    EXPECT_FLOAT_EQ(prestige.GetPrestigeMultiply(2), 3.0f);
    EXPECT_EQ(prestige.GetNextPrestigeMultiply(), 0) << "no fourth row";
    prestige.SetDefault(true);
    EXPECT_EQ(prestige.PrestigeIndex(), 3) << "a record with history keeps it";
}

TEST_F(PrestigeProgressWrapperTest, AtTheLastStepNoNextOneIsEverAvailable) {
    MyTimer::StopCustomeTimer("BlockPrestige");
    auto& prestige = Progress().Prestige();
    prestige.SetPrestige(3);
    // Below, at and far above the level of the last step, the missing row alone decides.
    for (const int level : {1, 40, 1000}) {
        ReachLevel(level);
        EXPECT_FALSE(prestige.IsPrestigeIncreaseAvailable()) << "no fourth row, level " << level;
    }
}

/*
 * Checks that TimersDataWrapper works directly on the TimersData it is given, so its changes show
 * in the test's own object, and that its reset reaches beyond that object to the named timers held
 * by MyTimer.
 */
#include "data/save/TimersDataWrapper.h"

#include <gtest/gtest.h>

#include "data/SaveTestEnvironment.h"
#include "data/config/MyTimer.h"

using TimersDataWrapperTest = SaveTestEnvironment;
using PlayerSaveData::TimersDataWrapper;

TEST_F(TimersDataWrapperTest, ListOperations) {
    PlayerSaveData::SaveData::TimersData data;
    TimersDataWrapper timers(data);
    // A lookup that finds nothing gives a null pointer, both by index and by type, so callers must
    // test the result.
    EXPECT_EQ(timers.GetTimer(0), nullptr);
    EXPECT_EQ(timers.GetTimer(TimerType::None), nullptr);
    TimerObject a;
    a.TimeStart = 1;
    TimerObject b;
    b.TimeStart = 2;
    timers.AddTimer(a);
    timers.AddTimer(b);
    timers.AddTimer(a);
    EXPECT_EQ(timers.GetCountOfTimers(), 3);
    EXPECT_EQ(timers.GetTimer(5), nullptr);
    EXPECT_EQ(timers.GetTimer(-1), nullptr);
    ASSERT_NE(timers.GetTimer(1), nullptr);
    EXPECT_EQ(timers.GetTimer(1)->TimeStart, 2);
    // All three timers share the default type, and the lookup by type returns the first of them.
    EXPECT_EQ(timers.GetTimer(TimerType::None)->TimeStart, 1);
    // Removal goes by equality: of the start times 1, 2, 1 the first 1 goes, which leaves 2, 1.
    timers.RemoveTimer(a);
    ASSERT_EQ(timers.GetAllTimer().size(), 2u);
    EXPECT_EQ(timers.GetAllTimer()[0].TimeStart, 2) << "only the first equal timer goes";
    timers.SaveTime(12.5);
    EXPECT_EQ(data.NewSaveTime, 12.5);
}

TEST_F(TimersDataWrapperTest, ResetStopsTheEventTimersAndKeepsTheSavedOnes) {
    PlayerSaveData::SaveData::TimersData data;
    data.Timers.push_back(TimerObject{});
    TimersDataWrapper timers(data);
    MyTimer::StartCustomeTimer("EventInProgressKey", false);
    MyTimer::StartCustomeTimer("EventWaitingKey", false);
    MyTimer::StartCustomeTimer("moneybox", false);
    // The reset stops the two event timers by name, while the moneybox timer and the saved list
    // stay untouched.
    timers.SetDefault(false);
    EXPECT_FALSE(MyTimer::HasCustomeTimer("EventInProgressKey"));
    EXPECT_FALSE(MyTimer::HasCustomeTimer("EventWaitingKey"));
    EXPECT_TRUE(MyTimer::HasCustomeTimer("moneybox"));
    EXPECT_EQ(timers.GetCountOfTimers(), 1);
}

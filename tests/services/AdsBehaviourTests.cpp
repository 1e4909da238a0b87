/*
 * Checks how AdsBehaviour::Init treats its two timers, and that being offline or having just
 * started the reward timer keeps a rewarded video from being offered.
 */
#include "services/AdsBehaviour.h"

#include <gtest/gtest.h>

#include "core/TimeSyncer.h"
#include "data/config/MyTimer.h"
#include "engine/Preferences.h"
#include "engine/WebRequest.h"

// Without an SDK object the facade has nothing loaded, so only the timer and connectivity gates are
// seen here.
TEST(AdsBehaviour, InitStartsBothTimersLongAgoAndKeepsRunningOnes) {
    engine::Preferences::DeleteAll();
    // Started before Init, so a reading under 5 s shows that Init left it alone. The reward timer
    // was wiped by DeleteAll and reads 2147483647, the largest 32-bit int.
    MyTimer::HardStartCustomeTimer("showads");
    AdsBehaviour::Init();
    EXPECT_LT(MyTimer::GetCustomeTimeInSeconds("showads"), 5);
    EXPECT_EQ(MyTimer::GetCustomeTimeInSeconds("showrewardads"), 2147483647);
}

TEST(AdsBehaviour, NoRewardVideoOfflineOrRightAfterTheLastOne) {
    engine::Preferences::DeleteAll();
    AdsBehaviour::Init();
    engine::Reachability::SetForTests(engine::Reachability::NetworkReachability::NotReachable);
    EXPECT_FALSE(AdsBehaviour::CanShowRewardVideo());
    engine::Reachability::SetForTests(
        engine::Reachability::NetworkReachability::ReachableViaLocalAreaNetwork);
    TimeSyncer::HasInternetConnection = true;
    MyTimer::HardStartCustomeTimer("showrewardads");
    EXPECT_FALSE(AdsBehaviour::CanShowRewardVideo());
    engine::Reachability::ClearOverride();
}

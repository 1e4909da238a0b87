/*
 * Checks how income is computed from location, improvements, stream bonus, prestige and a running
 * event. The computed income is stored: tests change the inputs, call RecalculateIncome, and only
 * then read the new CurrentActiveIncome. Loading player data has to do that computation itself
 * before it tells its listeners.
 */
#include "data/save/EconomicsWrapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/SaveTestEnvironment.h"
#include "data/config/MyTimer.h"

using EconomicsWrapperTest = PlayerStateTest;

TEST_F(EconomicsWrapperTest, IncomeIsTheTruncatedBaseTimesTheMultiplier) {
    struct Case {
        const char* name;
        std::string improvementIncome;  // each owned improvement adds this minus 1
        int improvements;
        int location;  // base 10 at Garage, 12.9 at Room
        double income;
    };
    const Case cases[] = {
        {"nothing owned", "1", 0, 0, 10},
        {"multiplier 1.55 truncates", "1.55", 1, 0, 15},
        {"base 12.9 truncates to 12", "1", 0, 1, 12},
        {"two improvements", "1.25", 2, 1, 18},
    };
    for (const auto& c : cases) {
        InstallStandardTables(c.improvementIncome);
        Progress().Improvements().SetDefault(true);
        for (int i = 0; i < c.improvements; ++i)
            Progress().Improvements().AddImprovement(static_cast<Data::ImprovementsType>(i));
        Progress().Location(c.location);
        Economics().RecalculateIncome();
        EXPECT_EQ(Economics().CurrentActiveIncome(), c.income) << c.name;
        EXPECT_EQ(Economics().SimpleActiveIncome(), c.income) << c.name;
    }
}

TEST_F(EconomicsWrapperTest, EventDoublesIncomeOnlyFromTheNextRecomputation) {
    Economics().RecalculateIncome();
    MyTimer::StartCustomeTimer("EventInProgressKey", false);
    // Multiply sees the running timer at once, while the stored income stays at 10 until it is
    // recomputed. SimpleActiveIncome leaves the event out even then.
    EXPECT_EQ(Economics().Multiply(), 2);
    EXPECT_EQ(Economics().CurrentActiveIncome(), 10) << "not before a recomputation";
    Economics().RecalculateIncome();
    EXPECT_EQ(Economics().CurrentActiveIncome(), 20);
    EXPECT_EQ(Economics().SimpleActiveIncome(), 10);
    EXPECT_EQ(Economics().GetExternalMultiply(), 2);
}

TEST_F(EconomicsWrapperTest, IncomeGrowsPastThirtyTwoBitsWithoutWrapping) {
    // Equipment at level 12 adds 0.25 each; a huge stream bonus stands in for a late game.
    Progress().StreamsIncomePercTotal(1e12);
    Economics().RecalculateIncome();
    EXPECT_EQ(Economics().CurrentActiveIncome(), std::trunc(10 * (1e12 + 1)));
    EXPECT_GT(Economics().CurrentActiveIncome(), 2147483647.0);
    // Ten times 1e308 is already above the largest double, about 1.8e308, so an unlimited product
    // would be infinite.
    Progress().StreamsIncomePercTotal(1e308);
    Progress().SetPrestige(3, false);  // multiplier 5: the product overflows a double
    EXPECT_TRUE(std::isfinite(Economics().CurrentActiveIncome()));
    EXPECT_GT(Economics().CurrentActiveIncome(), 0);
}

TEST_F(EconomicsWrapperTest, LoadComputesIncomeBeforeAnnouncingTheData) {
    ASSERT_TRUE(PlayerData::Save());
    // A start value of -1 cannot be mistaken for an income, so it also reveals a listener that was
    // not called.
    double seen = -1;
    PlayerData::OnPlayerDataInitedEvent.Add(
        [&] { seen = PlayerData::ResourcesWrapper()->Economics().CurrentActiveIncome(); });
    ASSERT_TRUE(PlayerData::Load());
    EXPECT_EQ(seen, 10);
    EXPECT_EQ(Economics().GetNewLevelRewardAmount(), 10) << "LevelUp value at level 1";
}

/*
 * Checks the static helpers that turn amounts, seconds and levels into rewards: rounding and
 * multiplying sums, wording durations, pricing by elapsed time and granting owed ranks. Most cases
 * compare an input with an exact expected result. The rank test instead changes loaded player
 * data, raising the level and then asking for the ranks it has earned.
 */
#include "ui/popups/AudienceRewards.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/CoreTestEnvironment.h"
#include "data/config/Constants.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "ui/popups/MoneyBoxPopup.h"
#include "ui/popups/NewRankPopup.h"

namespace {

using AudienceRewardsTest = CoreTestEnvironment;

TEST_F(AudienceRewardsTest, SumsAreWholeNeverNegativeAndSaturate) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value, sum;
    } cases[] = {{12.9, 12},
                 {-5, 0},
                 {0, 0},
                 {std::numeric_limits<double>::quiet_NaN(), 0},
                 {inf, std::numeric_limits<double>::max()},
                 {-inf, 0},
                 {3e12, 3e12}};
    // Fractions are cut, so 12.9 gives 12 and not 13. A NaN result would compare unequal to
    // everything, so that row passes only if it really becomes 0.
    for (const auto& c : cases) EXPECT_EQ(AudienceRewards::Sum(c.value), c.sum) << c.value;
    // Beyond 32 bits a product stays what it is instead of wrapping to a negative sum.
    EXPECT_EQ(AudienceRewards::Times(3e9, 3), 9e9);
    EXPECT_EQ(AudienceRewards::Times(std::numeric_limits<double>::max(), 3),
              std::numeric_limits<double>::max());
}

TEST_F(AudienceRewardsTest, DurationsKeepTheirDaysAndTakeTheirUnitsFromTheTable) {
    // Units are cut as well: 7500 s is 2 h and 300 s, hence "2h 5m". From a day upwards the
    // minutes go, so 25 h reads "1d 1h".
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {{0, "0m"},       {59, "0m"},           {1200, "20m"}, {3600, "1h 0m"},
                 {7500, "2h 5m"}, {25 * 3600, "1d 1h"}, {-30, "0m"}};
    for (const auto& c : cases) EXPECT_EQ(AudienceRewards::Duration(c.seconds), c.text) << c.seconds;
}

TEST_F(AudienceRewardsTest, TheMoneyBoxPriceStepsUpOnlyStrictlyPastEachShareOfTheMaximum) {
    // The divisions are whole-number ones, so each share is the last second at the lower price and
    // the +1 row the first at the higher.
    const int64_t max = Data::Constants::moneyBoxTimeMax();
    const struct {
        int64_t seconds;
        double price;
    } cases[] = {{0, 2},           {max / 8, 2}, {max / 8 + 1, 3},  {max / 4, 3},
                 {max / 4 + 1, 6}, {max / 2, 6}, {max / 2 + 1, 12}, {max * 10, 12}};
    for (const auto& c : cases) EXPECT_EQ(MoneyBoxPopup::PriceFor(c.seconds), c.price) << c.seconds;
}

TEST_F(AudienceRewardsTest, APassedRankIsCaughtUpAndTheLastRankStaysTheLast) {
    ASSERT_TRUE(PlayerData::Load());
    auto* progress = PlayerData::ProgressWrapper();
    // Level 25 reaches the thresholds of ranks 1 (level 5), 2 (15) and 3 (25).
    progress->AddLevel(25 - progress->Level());
    // The call itself moves the stored rank, which is why asking again at the same level gives 0.
    EXPECT_EQ(NewRankPopup::CatchUpRank(), 3);
    EXPECT_EQ(progress->Rank(), 3);
    EXPECT_EQ(NewRankPopup::CatchUpRank(), 0) << "nothing more is owed";
    progress->AddLevel(100000);
    const int ranks = NewRankPopup::CatchUpRank();
    EXPECT_GT(ranks, 0);
    EXPECT_EQ(NewRankPopup::CatchUpRank(), 0) << "past the table's last rank no rank is made up";
}

}  // namespace

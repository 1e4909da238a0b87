// The shipped tables played by a simple greedy player through the real rows and income: taps four times
// a second, buys the cheapest thing it can pay for, moves on to every location that opens.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "core/CoreTestEnvironment.h"
#include "data/tables/BalanceTables.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "progression/locations/LocationList.h"
#include "progression/prestige/PrestigeLadder.h"
#include "progression/upgrades/UpgradeRewardVideo.h"
#include "progression/upgrades/UpgradeRows.h"

namespace {

// Each goal holds the second of play in which it was first met. An empty value means the run ended
// without it, which keeps "never" apart from "late".
struct Milestones {
    std::optional<int> firstUpgrade;
    std::optional<int> secondLocation;
    std::optional<int> prestige;
};

class BalanceSimulationTest : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        // The table instance is static, so one set by another test would otherwise decide the
        // prices and income of this run.
        Data::BalanceTables::BalanceTables::SetInstance(nullptr);
        UpgradeRewardVideo::SetBackend({[] { return false; }, {}});
        ASSERT_TRUE(PlayerData::Load());
        PlayerData::ProgressWrapper()->IsSelectCharacterActive(false);
        // Income is worked out before the first second is played, because Pay() reads the current
        // figure and pays nothing when it is zero or less.
        PlayerData::ResourcesWrapper()->Economics().RecalculateIncome();
    }
    void TearDown() override {
        // The backend is static too and would outlast this fixture, so it is emptied here.
        UpgradeRewardVideo::SetBackend({});
        CoreTestEnvironment::TearDown();
    }

    // One income unit, as a tick or an accepted tap pays it.
    static void Pay() {
        auto& resources = *PlayerData::ResourcesWrapper();
        auto& progress = *PlayerData::ProgressWrapper();
        const double income = resources.Economics().CurrentActiveIncome();
        if (income <= 0) return;
        (void)resources.AddCurrency(Data::CurrencyType::Soft, income);
        // The same amount feeds the level progress, and one large payment can fill several levels,
        // which is why a loop follows and not a single check.
        progress.AddLevelProgress(income);
        // The new-level popup takes the level at once and lets the progress run again.
        while (progress.IsLevelProgressFull()) {
            progress.LevelUp();
            progress.IsProgressOnPause(false);
        }
    }

    // Buys the cheapest row it can pay for; false when there is none.
    static bool BuyCheapest() {
        auto& progress = *PlayerData::ProgressWrapper();
        double best = 0;
        std::function<void()> buy;
        const auto consider = [&](const UpgradeRowView& view, std::function<void()> action) {
            if (!view.canPay || view.atMaxLevel) return;
            // An empty action marks that nothing is chosen yet, so the starting 0 in best is not
            // compared as a price. The strict comparison keeps the earlier row on a tie: of two
            // rows at 50, the first stays.
            if (!buy || view.price < best) {
                best = view.price;
                buy = std::move(action);
            }
        };
        for (auto row : UpgradeCatalogue::EquipmentRows())
            consider(row.View(), [row]() mutable { row.OnButtonClick(); });
        for (auto row : UpgradeCatalogue::VisualRows())
            consider(row.View(), [row]() mutable { row.OnButtonClick(); });
        for (auto row : UpgradeCatalogue::ImprovementRows(progress.Location()))
            consider(row.View(), [row]() mutable { row.OnButtonClick(); });
        if (!buy) return false;
        // The click waits until all three groups are compared, so every row was judged against the
        // same balance.
        buy();
        return true;
    }

    // Each second pays once per tap and once for the tick, so 4 taps make five payments. Buying,
    // moving and the prestige check follow in that order, and a milestone keeps its first second.
    static Milestones Play(int seconds, int tapsPerSecond) {
        Milestones m;
        auto& progress = *PlayerData::ProgressWrapper();
        for (int second = 1; second <= seconds; ++second) {
            for (int tap = 0; tap < tapsPerSecond; ++tap) Pay();
            Pay();
            // The limit of 50 ends the second even if some row stays affordable after each click.
            for (int purchases = 0; purchases < 50 && BuyCheapest(); ++purchases) {
                if (!m.firstUpgrade) m.firstUpgrade = second;
            }
            // The search runs from the last location down to the one after the current, so a
            // player at 0 with 1 and 2 open goes straight to 2 and never moves back.
            for (int next = Data::LocationTypeCount - 1; next > progress.Location(); --next) {
                if (LocationList::IsOpened(next)) {
                    progress.Location(next);
                    PlayerData::ResourcesWrapper()->Economics().RecalculateIncome();
                    if (!m.secondLocation) m.secondLocation = second;
                    break;
                }
            }
            if (!m.prestige && progress.Level() >= PrestigeLadder::RequiredLevel(2)) m.prestige = second;
            // Prestige ends the run, so a milestone not met by then stays empty.
            if (m.prestige) break;
        }
        return m;
    }
};

TEST_F(BalanceSimulationTest,
       ANewPlayerUpgradesWithinHalfAMinuteMovesWithinTwentyMinutesAndCanPrestigeWithinHours) {
    // Four hours are 14,400 simulated seconds, at most 72,000 payments.
    const Milestones m = Play(4 * 3600, 4);
    ASSERT_TRUE(m.firstUpgrade.has_value());
    EXPECT_LE(*m.firstUpgrade, 30);
    ASSERT_TRUE(m.secondLocation.has_value())
        << "level " << PlayerData::ProgressWrapper()->Level() << ", income "
        << PlayerData::ResourcesWrapper()->Economics().CurrentActiveIncome() << ", room opens at "
        << LocationList::RequiredLevel(1);
    EXPECT_LE(*m.secondLocation, 20 * 60);
    ASSERT_TRUE(m.prestige.has_value()) << "no prestige within four hours";
    EXPECT_LE(*m.prestige, 4 * 3600);
    // The times go into the test report, where a drift in the balance shows even while the limits
    // still hold.
    RecordProperty("first_upgrade_s", *m.firstUpgrade);
    RecordProperty("second_location_s", *m.secondLocation);
    RecordProperty("prestige_s", *m.prestige);
}

}  // namespace

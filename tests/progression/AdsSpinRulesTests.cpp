// The rewarded-video spins of the slot machine: the wait after each, the cap of a 24-hour period, the
// save, and the panel that shows them, on a device clock the tests move.
#include "progression/slots/AdsSpinRules.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ProgressionTestEnvironment.h"
#include "core/Metronome.h"
#include "data/config/Keys.h"
#include "data/config/MyTimer.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/DeviceClock.h"
#include "engine/Preferences.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/RectTransform.h"
#include "services/AdsBehaviour.h"
#include "ui/popups/AdsSpinPanel.h"

namespace {

using namespace std::chrono_literals;

class AdsSpinRulesTest : public ProgressionTest {
  protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        engine::DeviceClock::SetTimeZoneForTests("UTC");
        engine::DeviceClock::SetForTests(engine::DeviceClock::TimePoint{1'800'000'000s});
        tokensAtStart = PlayerData::ResourcesWrapper()->SpinCurrency();
    }
    void TearDown() override {
        engine::DeviceClock::UseSystemClock();
        ProgressionTest::TearDown();
    }
    static void Advance(long long seconds) {
        engine::DeviceClock::AdvanceForTests(std::chrono::seconds(seconds));
    }
    static PlayerSaveData::ProgressDataWrapper& Progress() { return *PlayerData::ProgressWrapper(); }
    // Tokens won here (a new save starts with some).
    double Tokens() const { return PlayerData::ResourcesWrapper()->SpinCurrency() - tokensAtStart; }
    double tokensAtStart = 0;
};

}  // namespace

TEST_F(AdsSpinRulesTest, TheRemoteValuesAndTheirDefaultsSetTheRules) {
    const AdsSpinRules defaults = AdsSpinRules::FromRemote();
    EXPECT_EQ(defaults.rewardInterval, 28800);
    EXPECT_EQ(defaults.dailyCap, 3);
    engine::Preferences::SetInt("roulette_rv_interval", 600);
    engine::Preferences::SetInt("roulette_rv_daily_cap", 5);
    const AdsSpinRules remote = AdsSpinRules::FromRemote();
    EXPECT_EQ(remote.rewardInterval, 600);
    EXPECT_EQ(remote.dailyCap, 5);
}

TEST_F(AdsSpinRulesTest, AfterARewardedSpinTheWaitCountsDownAndEndsOnTheSecond) {
    const AdsSpinRules rules;  // 8 hours, 3 a day
    ASSERT_FALSE(rules.IsBlockedByInterval());
    ASSERT_TRUE(rules.Grant());
    EXPECT_EQ(Tokens(), 1.0);
    const struct {
        long long at;  // seconds after the reward
        bool blocked;
        const char* shown;
    } steps[] = {
        {0, true, "08:00:00"},     {1, true, "07:59:59"},      {3661, true, "06:58:59"},
        {28799, true, "00:00:01"}, {28800, false, "00:00:00"}, {28801, false, "00:00:00"},
    };
    long long now = 0;
    for (const auto& s : steps) {
        Advance(s.at - now);
        now = s.at;
        rules.ResetExpired();
        EXPECT_EQ(rules.IsBlockedByInterval(), s.blocked) << s.at;
        EXPECT_EQ(AdsSpinRules::TimeLeftText(rules.SecondsLeft()), s.shown) << s.at;
    }
    EXPECT_FALSE(MyTimer::HasCustomeTimer(Keys::AdsRewardInterval)) << "the ended wait is cleared";
}

TEST_F(AdsSpinRulesTest, AWaitOfADayOrMoreShowsItsWholeHours) {
    const struct {
        long long seconds;
        const char* shown;
    } cases[] = {{0, "00:00:00"},
                 {59, "00:00:59"},
                 {86400, "24:00:00"},
                 {172800 + 3723, "49:02:03"},
                 {-5, "00:00:00"}};
    for (const auto& c : cases) EXPECT_EQ(AdsSpinRules::TimeLeftText(c.seconds), c.shown) << c.seconds;

    AdsSpinRules twoDays;
    twoDays.rewardInterval = 172800;
    ASSERT_TRUE(twoDays.Grant());
    Advance(1);
    EXPECT_EQ(AdsSpinRules::TimeLeftText(twoDays.SecondsLeft()), "47:59:59");
}

TEST_F(AdsSpinRulesTest, TheCapCountsTheSpinsOfTheTwentyFourHoursAfterTheFirstAndRefusesMore) {
    AdsSpinRules rules;
    rules.rewardInterval = 3600;
    // Three spins an hour apart fill the period.
    for (int i = 0; i < 3; ++i) {
        rules.ResetExpired();
        ASSERT_FALSE(rules.IsBlockedByDailyCap()) << i;
        ASSERT_TRUE(rules.Grant()) << i;
        Advance(3600);
    }
    EXPECT_EQ(Progress().SlotMachineAdsDailyCapCount(), 3);
    EXPECT_EQ(Tokens(), 3.0);

    // The wait is over but the period is not: a fourth is refused and grants nothing.
    rules.ResetExpired();
    EXPECT_FALSE(rules.IsBlockedByInterval());
    EXPECT_TRUE(rules.IsBlockedByDailyCap());
    EXPECT_FALSE(rules.Grant());
    EXPECT_EQ(Tokens(), 3.0);

    // One second before the day since the first spin is over it still holds; on the day it lifts.
    Advance(86400 - 3 * 3600 - 1);
    rules.ResetExpired();
    EXPECT_TRUE(rules.IsBlockedByDailyCap());
    Advance(1);
    rules.ResetExpired();
    EXPECT_FALSE(rules.IsBlockedByDailyCap());
    EXPECT_EQ(Progress().SlotMachineAdsDailyCapCount(), 0);
    EXPECT_FALSE(MyTimer::HasCustomeTimer(Keys::AdsRewardDailyCap));

    // The next spin opens a new period from its own time.
    ASSERT_TRUE(rules.Grant());
    EXPECT_EQ(Progress().SlotMachineAdsDailyCapCount(), 1);
    EXPECT_EQ(MyTimer::GetCustomeTimeInSeconds(Keys::AdsRewardDailyCap), 0);
}

TEST_F(AdsSpinRulesTest, ASpinIsRefusedWhileTheWaitRunsAndACapOfZeroRefusesEverySpin) {
    const AdsSpinRules rules;
    ASSERT_TRUE(rules.Grant());
    Advance(60);
    EXPECT_FALSE(rules.Grant()) << "the wait runs";
    EXPECT_EQ(Tokens(), 1.0);
    EXPECT_EQ(Progress().SlotMachineAdsDailyCapCount(), 1);

    AdsSpinRules none;
    none.dailyCap = 0;
    none.rewardInterval = 0;
    Advance(1);
    none.ResetExpired();
    EXPECT_FALSE(none.IsBlockedByInterval()) << "a wait of 0 ends at once";
    EXPECT_TRUE(none.IsBlockedByDailyCap());
    EXPECT_FALSE(none.Grant());
    EXPECT_EQ(Tokens(), 1.0);
}

TEST_F(AdsSpinRulesTest, ARewardedSpinIsInTheSaveAndClearsTheDailyFreeSpinLock) {
    Progress().LockFreeSpin();
    ASSERT_FALSE(Progress().IsFreeSpinAvailable());
    ASSERT_TRUE(AdsSpinRules().Grant());
    EXPECT_TRUE(Progress().IsFreeSpinAvailable()) << "the lock is cleared";

    // Read back as the next start reads it: the token, the count and both timers.
    ASSERT_TRUE(engine::Preferences::Save());
    engine::Preferences::Close();
    OpenStore();
    ASSERT_TRUE(PlayerData::Load());
    EXPECT_EQ(Tokens(), 1.0);
    EXPECT_EQ(Progress().SlotMachineAdsDailyCapCount(), 1);
    EXPECT_TRUE(MyTimer::HasCustomeTimer(Keys::AdsRewardInterval));
    EXPECT_TRUE(MyTimer::HasCustomeTimer(Keys::AdsRewardDailyCap));
}

TEST_F(AdsSpinRulesTest, ACountLeftWithoutItsPeriodStartsAgain) {
    // The timers live in the plain preferences; a count that outlived them must not lock the player out.
    Progress().SlotMachineAdsDailyCapCount(3);
    const AdsSpinRules rules;
    ASSERT_TRUE(rules.IsBlockedByDailyCap());
    rules.ResetExpired();
    EXPECT_FALSE(rules.IsBlockedByDailyCap());
    EXPECT_EQ(Progress().SlotMachineAdsDailyCapCount(), 0);
}

TEST_F(AdsSpinRulesTest, ThePanelShowsTheOfferTheWaitOrNothing) {
    auto* root = engine::GameObject::Create<engine::ui::RectTransform>("AdsSpin");
    objects.emplace_back(root);
    auto* panel = root->AddComponent<AdsSpinPanel>();
    auto* button = root->AddComponent<UIButtonSetup>();
    button->button = engine::Ref<engine::ui::Button>(root->AddComponent<engine::ui::Button>());
    auto* icon = engine::GameObject::Create("Offer", root->transform());
    auto* timer = engine::GameObject::Create<engine::ui::RectTransform>("Timer", root->transform())
                      ->AddComponent<engine::ui::Text>();
    panel->adsIcon = engine::Ref<engine::GameObject>(icon);
    panel->timer = engine::Ref<engine::ui::Text>(timer);
    panel->button = engine::Ref<UIButtonSetup>(button);
    panel->Activate();

    // Free to take: the video icon, no timer; no video can load here, so the button waits.
    EXPECT_TRUE(root->activeSelf());
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_FALSE(timer->gameObject()->activeSelf());
    EXPECT_FALSE(button->IsActive()) << "no rewarded video is ready";

    // After a reward: the time left on the greyed button, counting down with the second tick.
    panel->OnRewardSuccess();
    EXPECT_EQ(Tokens(), 1.0);
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_TRUE(timer->gameObject()->activeSelf());
    EXPECT_EQ(timer->text, "08:00:00");
    EXPECT_FALSE(button->IsActive());
    Advance(3);
    Metronome::TactPassedEvent.Invoke();
    EXPECT_EQ(timer->text, "07:59:57");

    // A click while the wait runs asks for no video and grants nothing.
    panel->OnClick();
    EXPECT_EQ(AdsBehaviour::ShowsRunning(), 0);
    EXPECT_EQ(Tokens(), 1.0);

    // The period's last spin hides the panel; it comes back once the day since the first is over.
    Progress().SlotMachineAdsDailyCapCount(3);
    Metronome::TactPassedEvent.Invoke();
    EXPECT_FALSE(root->activeSelf());
    Advance(86400);
    Metronome::TactPassedEvent.Invoke();
    EXPECT_TRUE(root->activeSelf());
    EXPECT_TRUE(icon->activeSelf());

    // Deactivated, the tick no longer reaches it.
    panel->Deactivate();
    Progress().SlotMachineAdsDailyCapCount(3);
    MyTimer::StartCustomeTimer(Keys::AdsRewardDailyCap, false);
    Metronome::TactPassedEvent.Invoke();
    EXPECT_TRUE(root->activeSelf());
}

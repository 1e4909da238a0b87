// The slot machine's button on the main screen: when it is due (the day, the first new clothes, the first
// session), and how the connection and the server-confirmed clock show and hide it every custom tick.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "core/TimeSyncer.h"
#include "data/config/Key.h"
#include "data/config/Keys.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/WebRequest.h"
#include "ui/MainScreenFixture.h"

namespace {

using namespace std::chrono_literals;
using Reach = engine::Reachability::NetworkReachability;

// Checks when the slot machine's button is due and when it is really shown, with a device clock
// the tests move by hand. Player writes the timers and the new-clothes flag behind the rule, and
// Online writes the reachability and the two TimeSyncer flags. The tests then ask the rule
// directly, call the refresh once or let ticks run, and read the buttons' active state. The clock,
// the reachability override and the TimeSyncer flags are static state that outlives a test, so
// SetUp pins the clock before Build and TearDown undoes all three.
class SlotMachineButtonTest : public MainScreenFixture {
  protected:
    void SetUp() override {
        MainScreenFixture::SetUp();
        // A clock that stands still: the one-second limits are compared exactly.
        engine::DeviceClock::SetTimeZoneForTests("UTC");
        engine::DeviceClock::SetForTests(engine::DeviceClock::TimePoint{1767960000s});
        Build();
        ui->useSlotMachine = true;
        // The buttons hang under the screen's own transform, so they can be made only after Build
        // has provided ui.
        slotButton = engine::GameObject::Create("SlotMachineButton", ui->transform());
        ui->slotMachineButton = slotButton;
        noAds = engine::GameObject::Create("NoAdsButton", ui->transform());
        noAds2 = engine::GameObject::Create("NoAds2Button", ui->transform());
        ui->noAdsButton = noAds->transform();
        ui->noAds2Button = noAds2->transform();
    }
    void TearDown() override {
        engine::Reachability::ClearOverride();
        TimeSyncer::HasInternetConnection = false;
        TimeSyncer::IsDeviceUsingRealTime = false;
        engine::DeviceClock::UseSystemClock();
        MainScreenFixture::TearDown();
    }

    // A named timer started that many seconds ago; none when absent.
    static void TimerAged(const std::string& key, std::optional<int> seconds) {
        // Stopping first serves both cases: an absent age leaves no timer behind from the previous
        // row, and a given age replaces the old start. The start is Now minus the age, so 61 lies
        // 61 seconds in the past and -600 lies ten minutes in the future.
        MyTimer::StopCustomeTimer(key);
        if (seconds) MyTimer::StartCustomeTimerWithDateTime(key, MyTimer::Now().AddSeconds(-*seconds));
    }
    // The player's day since the first play, and whether a first new clothing item has been opened (without
    // the timer that the opening starts when visualSeconds is none).
    static void Player(std::optional<int> playDays, bool newVisual, std::optional<int> visualSeconds,
                       std::optional<int> firstSessionSeconds) {
        // Zero days and no day count are different states: 0 starts the timer at this moment,
        // while none leaves it stopped. One day becomes a start 86400 seconds ago.
        TimerAged(Key::Timer.PlayDay, playDays ? std::optional<int>(*playDays * 86400) : std::nullopt);
        // The flag is set before its timer, so TimerAged has the last word on whether that timer
        // runs and how old it is.
        PlayerData::ProgressWrapper()->IsAnyNewVisualOpened(newVisual);
        TimerAged(Keys::TimerSinceNewVisualOpened, visualSeconds);
        TimerAged(Keys::TimerSinceFirstSessionStart, firstSessionSeconds);
    }
    static void Online(Reach reach, bool answered, bool clockTrue) {
        engine::Reachability::SetForTests(reach);
        TimeSyncer::HasInternetConnection = answered;
        // The clock can be confirmed only by an answer, so a row without one never claims a true
        // clock.
        TimeSyncer::IsDeviceUsingRealTime = answered && clockTrue;
    }

    engine::GameObject* slotButton = nullptr;
    engine::GameObject* noAds = nullptr;
    engine::GameObject* noAds2 = nullptr;
};

TEST_F(SlotMachineButtonTest, TheButtonIsDueFromTheSecondDayOrOnTheFirstAfterTheClothesOrAWholeDay) {
    struct Case {
        const char* what;
        bool useSlotMachine;
        std::optional<int> playDays;  // none: the day count was never started
        bool newVisual;
        std::optional<int> visualSeconds;
        std::optional<int> firstSessionSeconds;
        bool due;
    };
    const std::optional<int> none;
    // The rows follow the rule's order: the scene's switch, then the day, then one of two timers.
    // From day 1 on the timers no longer matter. On day 0 the flag picks the timer: set, the
    // clothes must be over 60 seconds old (60 fails, 61 passes); unset, the first session must be
    // over 86400 (86400 fails, 86401 passes). There is no falling back from one to the other:
    // flagged clothes without a timer stay not due even with a three-day-old session.
    const Case cases[] = {
        {"the scene has no slot machine", false, 3, true, 3600, 3 * 86400, false},
        {"the second day", true, 1, false, none, none, true},
        {"a later day, even right after new clothes", true, 5, true, 0, 10, true},
        {"a first start: no day count yet, no timers", true, none, false, none, none, false},
        {"the first day, a minute after new clothes", true, 0, true, 60, 10, false},
        {"the first day, just over a minute after new clothes", true, 0, true, 61, 10, true},
        {"new clothes flagged, their timer gone", true, 0, true, none, 3 * 86400, false},
        {"no new clothes: the first session decides", true, 0, false, 3600, 86400, false},
        {"no new clothes, the first session over a day ago", true, 0, false, none, 86401, true},
        {"no new clothes, no first session timer", true, 0, false, 3600, none, false},
        {"a timer that starts in the future (clock set back)", true, 0, true, -600, none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui->useSlotMachine = c.useSlotMachine;
        Player(c.playDays, c.newVisual, c.visualSeconds, c.firstSessionSeconds);
        EXPECT_EQ(ui->IsSlotMachineButtonEnabled(), c.due);
        // The rule can be read under two spellings, and both must give the same answer for each
        // row.
        EXPECT_EQ(ui->isSlotMachineButtonEnabled(), c.due);
    }
}

TEST_F(SlotMachineButtonTest,
       OnlyOnlineWithTheClockConfirmedDoesTheButtonShowAndOtherwiseTheNoAdsButtonGoesToo) {
    struct Case {
        const char* what;
        Reach reach;
        bool answered;  // the time server answered
        bool clockTrue;
        bool due;
        bool useNoAds2;
        bool slotShown;
        bool noAdsShown;
        bool noAds2Shown;
    };
    constexpr Reach kLan = Reach::ReachableViaLocalAreaNetwork;
    constexpr Reach kCarrier = Reach::ReachableViaCarrierDataNetwork;
    constexpr Reach kOff = Reach::NotReachable;
    // When the connection or the clock fails, the slot button hides although it is due, and so
    // does the no-ads button in use: the first with useNoAds2 off, the second with it on. The
    // other one stays as it was. The stale row shows that unreachable outweighs good TimeSyncer
    // flags.
    const Case cases[] = {
        // Online with trusted time only the slot machine's rule speaks; the no-ads buttons are left alone.
        {"online, trusted, due", kLan, true, true, true, false, true, true, true},
        {"carrier data, trusted, due", kCarrier, true, true, true, false, true, true, true},
        {"online, trusted, not due", kLan, true, true, false, false, false, true, true},
        {"online, the clock contradicted", kLan, true, false, true, false, false, false, true},
        {"online, the time server silent", kLan, false, false, true, false, false, false, true},
        {"unreachable with a stale good answer", kOff, true, true, true, false, false, false, true},
        {"offline with the second no-ads button in use", kOff, false, false, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The slot button starts in the opposite state, so a refresh that does nothing fails the
        // row. Both no-ads buttons start visible, so a hidden one was hidden by this call.
        slotButton->SetActive(!c.slotShown);
        noAds->SetActive(true);
        noAds2->SetActive(true);
        ui->useNoAds2 = c.useNoAds2;
        // Day 1 makes the button due by the day alone. Day 0 with no flag and no timers makes it
        // not due, so the rows need no timer ages.
        Player(c.due ? 1 : 0, false, std::nullopt, std::nullopt);
        Online(c.reach, c.answered, c.clockTrue);
        ui->RefreshByInternetConnection();
        EXPECT_EQ(slotButton->activeSelf(), c.slotShown);
        EXPECT_EQ(noAds->activeSelf(), c.noAdsShown);
        EXPECT_EQ(noAds2->activeSelf(), c.noAds2Shown);
    }
}

// Nothing here calls the refresh: each change of state is followed by two seconds of running, and
// the ticks in that time must bring the buttons in line.
TEST_F(SlotMachineButtonTest, EveryCustomTickFollowsTheConnectionAndTheFirstDaysMinute) {
    Player(0, true, 0, 0);
    Online(Reach::ReachableViaLocalAreaNetwork, true, true);
    Run(2.0);
    EXPECT_FALSE(slotButton->activeSelf()) << "new clothes just opened: not yet";

    // The clothes timer began at the pinned time, so this jump takes its age past the 60-second
    // limit while the day count stays at 0. The button therefore appears through the clothes rule
    // and not through the day.
    engine::DeviceClock::AdvanceForTests(61s);
    Run(2.0);
    EXPECT_TRUE(slotButton->activeSelf()) << "a minute after the new clothes";

    Online(Reach::NotReachable, false, false);
    Run(2.0);
    EXPECT_FALSE(slotButton->activeSelf()) << "offline";
    EXPECT_FALSE(noAds->activeSelf());

    // Connection and confirmation return in two steps, to show that an answer which contradicts
    // the clock does not bring the button back.
    Online(Reach::ReachableViaLocalAreaNetwork, true, false);
    Run(2.0);
    EXPECT_FALSE(slotButton->activeSelf()) << "back online, the clock not confirmed";

    Online(Reach::ReachableViaLocalAreaNetwork, true, true);
    Run(2.0);
    EXPECT_TRUE(slotButton->activeSelf()) << "the clock confirmed again";
}

}  // namespace

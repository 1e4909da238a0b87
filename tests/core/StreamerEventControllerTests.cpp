/*
 * Plays the guest event through a built location scene and checks its round: idle, running,
 * waiting and idle again. A test calls Build before it touches guest, because Build fills that
 * pointer, then starts an event and moves game time on with Run. The outcome is read from the
 * controller's state, the income multiplier, the window and timer panel, and the static start and
 * finish events. Restart saves, tears the scene down and builds a new one, so guest then points to
 * another controller and the event has to come back from the save.
 */
#include "core/stream/StreamerEventController.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/StreamsTestEnvironment.h"
#include "data/config/Constants.h"
#include "data/config/MyTimer.h"
#include "services/FirebaseAnalytics.h"

namespace {

using Data::Constants;
using EventState = StreamerEventController::EventState;
using StartResult = StreamerEventController::StartResult;

// Both helpers ask Resources() again on every call, so a reading taken after Restart does not go
// through a pointer kept from before the load.
class StreamerEventControllerTest : public StreamsTestEnvironment {
  protected:
    int Multiply() { return Resources()->Economics().Multiply(); }
    double Income() { return Resources()->Economics().CurrentActiveIncome(); }
};

TEST_F(StreamerEventControllerTest, AFreeEventDoublesIncomeForItsWindowThenTheWaitingPeriodRuns) {
    Build();
    ASSERT_EQ(guest->State(), EventState::Idle);
    const double income = Income();
    int started = 0, finished = 0, reports = 0;
    const auto c = FirebaseAnalytics::EventLogged.Add(
        [&](const std::string& name, const FirebaseAnalytics::Parameters&) {
            reports += name == "Co_Stream";
        });
    const auto a = StreamerEventController::OnStartEvent.Add([&] { ++started; });
    const auto b = StreamerEventController::OnFinishedEvent.Add([&] { ++finished; });

    ASSERT_EQ(guest->TryStartFree(), StartResult::Started);
    // The refused second call must not raise OnStartEvent either, which is why started is compared
    // after both calls.
    EXPECT_EQ(guest->TryStartFree(), StartResult::AlreadyRunning);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(StreamerEventController::StreamEventStartType, Data::StreamEventStartType::Free);
    EXPECT_EQ(Multiply(), 2);
    EXPECT_GT(Income(), income) << "the active income is doubled (before its rounding)";
    Run(1.0);
    EXPECT_TRUE(guest->IsTimerPanelShown());
    EXPECT_TRUE(guest->IsWindowShown());
    EXPECT_FLOAT_EQ(guest->WindowScale(), 1.0f);
    EXPECT_TRUE(guest->IsSecondStreamerActive());

    const float length = Constants::eventInProgressTime();
    // One second has already run, so this stops at length - 1 with the event still on; the next
    // 1.6 s end 0.6 s past its length.
    Run(length - 2.0);
    EXPECT_EQ(guest->State(), EventState::Running);
    Run(1.6);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Multiply(), 1);
    EXPECT_DOUBLE_EQ(Income(), income);
    EXPECT_FALSE(guest->IsTimerPanelShown());
    EXPECT_FALSE(StreamerEventController::isEventActiveNow);
    EXPECT_EQ(reports, 2) << "its start and its end";
    FirebaseAnalytics::EventLogged.Remove(c);

    EXPECT_EQ(guest->State(), EventState::Waiting);
    EXPECT_EQ(guest->TryStartFree(), StartResult::WaitingPeriod);
    Run(Constants::eventWaitingTime() + 1.0);
    EXPECT_EQ(guest->State(), EventState::Idle);
    EXPECT_FALSE(MyTimer::HasCustomeTimer(StreamerEventController::EventWaitingKey));
    EXPECT_EQ(guest->TryStartFree(), StartResult::Started);
    // These events are static and the handlers hold references to locals of this test, so they
    // have to be removed before it returns.
    StreamerEventController::OnStartEvent.Remove(a);
    StreamerEventController::OnFinishedEvent.Remove(b);
}

TEST_F(StreamerEventControllerTest, AStartForHardCurrencySkipsTheWaitAndChargesOnce) {
    Build();
    ASSERT_EQ(guest->TryStartFree(), StartResult::Started);
    Run(Constants::eventInProgressTime() + 1.0);
    ASSERT_EQ(guest->State(), EventState::Waiting);
    Resources()->ClearHardCurrency();
    EXPECT_EQ(guest->TryStartForHardCurrency(), StartResult::NotEnoughCurrency);
    ASSERT_TRUE(Resources()->AddCurrency(Data::CurrencyType::Hard, 25));
    EXPECT_EQ(guest->TryStartForHardCurrency(), StartResult::Started);
    // The refused call must cost nothing: 25 - 10 leaves 15, while a second charge would leave 5.
    EXPECT_EQ(guest->TryStartForHardCurrency(), StartResult::AlreadyRunning);
    EXPECT_DOUBLE_EQ(Resources()->HardCurrency(), 15.0);
    EXPECT_EQ(StreamerEventController::StreamEventStartType, Data::StreamEventStartType::Bitz);
    EXPECT_EQ(Multiply(), 2);
}

TEST_F(StreamerEventControllerTest, TheFreeRewardsPerkSkipsTheWaitingPeriod) {
    PlayerData::PlayerSettingsWrapper()->IsFreeReward(true);
    Build();
    ASSERT_EQ(guest->TryStartFree(), StartResult::Started);
    Run(Constants::eventInProgressTime() + 1.0);
    // Without the perk the state one second after the end is Waiting, as in the test above; here
    // the next free start is open at once.
    EXPECT_EQ(guest->State(), EventState::Idle);
    EXPECT_EQ(guest->TryStartFree(), StartResult::Started);
}

TEST_F(StreamerEventControllerTest, ARestartInTheMiddleResumesTheEventAndOneOverWhileClosedHasEnded) {
    Build();
    ASSERT_EQ(guest->TryStartFree(), StartResult::Started);
    Run(100.0);
    Restart(100.0);
    EXPECT_EQ(guest->State(), EventState::Running);
    EXPECT_EQ(Multiply(), 2);
    const int left = guest->EventTimeLeft();
    // 100 s played and 100 s closed leave about length - 200. The margin takes up whole-second
    // rounding and the few frames that the rebuild steps. Had the closed time not counted, about
    // length - 100 would be left.
    EXPECT_GE(left, static_cast<int>(Constants::eventInProgressTime()) - 202);
    EXPECT_LE(left, static_cast<int>(Constants::eventInProgressTime()) - 199);
    Run(1.0);
    EXPECT_TRUE(guest->IsTimerPanelShown());

    // Closed for a whole event length, the rest of the event passes with no scene alive, so the
    // rebuilt controller must find it over and take the doubling back.
    Restart(Constants::eventInProgressTime());
    EXPECT_EQ(guest->State(), EventState::Waiting);
    EXPECT_EQ(Multiply(), 1);
    EXPECT_FALSE(guest->IsTimerPanelShown());
}

TEST_F(StreamerEventControllerTest, MovingTheDeviceClockDoesNotEndAnEvent) {
    Build();
    ASSERT_EQ(guest->TryStartFree(), StartResult::Started);
    // Only the device clock jumps. The synchronized time counts on from unscaledTime and
    // closedSeconds, so the event has lost just the second that Run plays.
    engine::DeviceClock::AdvanceForTests(std::chrono::hours(5));
    Run(1.0);
    EXPECT_EQ(guest->State(), EventState::Running);
    EXPECT_EQ(Multiply(), 2);
    Restart(0.0);
    EXPECT_EQ(guest->State(), EventState::Running);
}

TEST_F(StreamerEventControllerTest, TheTimeTextBlinksItsColonEveryHalfTick) {
    Build();
    ASSERT_EQ(guest->TryStartFree(), StartResult::Started);
    Run(0.55);
    const std::string first = guest->TimeText();
    // Half a second later the text must be in the other half of its blink. Starting from 0.55
    // keeps both samples off the exact switch, and the comparison asks that just one of them has a
    // colon, not which.
    Run(0.5);
    const std::string second = guest->TimeText();
    EXPECT_NE(first.find(':') == std::string::npos, second.find(':') == std::string::npos)
        << first << " " << second;
    EXPECT_EQ(StreamerEventController::GetStringTime(299, ":"), "04:59");
    EXPECT_EQ(StreamerEventController::GetStringTime(299, " "), "04 59");
}

TEST_F(StreamerEventControllerTest, ALengthenedEventRunsUntilItsNewLength) {
    Build();
    ASSERT_EQ(guest->TryStartFree(), StartResult::Started);
    Progress()->CurrentStreamTime(Constants::eventInProgressTime() + 60.0f);
    // The new length is 60 s longer, so 50 s remain here; the 55 s that follow end 5 s past it.
    Run(Constants::eventInProgressTime() + 10.0);
    EXPECT_EQ(guest->State(), EventState::Running);
    Run(55.0);
    EXPECT_NE(guest->State(), EventState::Running);
}

}  // namespace

namespace {

TEST_F(StreamerEventControllerTest, AnEventEndedByAViewReadingItPutsTheWindowBackAndOffersAgain) {
    Build();
    ASSERT_EQ(guest->TryStartFree(), StartResult::Started);
    // One second is left, and the loop below allows 120 frames of 1/60 s, two seconds, for State()
    // to notice the end between frames.
    Run(Constants::eventInProgressTime() - 1.0);
    ASSERT_TRUE(guest->IsSecondStreamerActive());
    // The view reads the state every frame, so it is the one that finds the time over.
    for (int i = 0; i < 120 && guest->State() == EventState::Running; ++i) Run(1.0 / 60.0);
    ASSERT_EQ(guest->State(), EventState::Waiting);
    Run(1.0);
    EXPECT_FALSE(guest->IsSecondStreamerActive()) << "the guest leaves the window";
    EXPECT_FALSE(guest->IsWindowShown());
    bool offered = false;
    // The moment of the next offer is not fixed, so the button is looked for once a second for up
    // to two minutes, stopping at the first sight of it.
    for (int i = 0; i < 120 && !offered; ++i) {
        Run(1.0);
        offered = guest->IsButtonOnScreen();
    }
    EXPECT_TRUE(offered) << "the offers come back after the event";
}

}  // namespace

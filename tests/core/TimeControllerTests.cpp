/*
 * Checks timers at two levels. A single TimerObject is fed times by hand, which shows its
 * arithmetic without a clock. The TimeController tests then let real frames run: each frame looks
 * for running timers whose end has passed, marks them done, raises the status event for them and
 * finally raises the update event. The last test covers the controller's other duty, storing the
 * older records when the game is paused.
 */
#include "core/TimeController.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/older/DataWrapper.h"
#include "data/save/PlayerData.h"
#include "data/SaveTestEnvironment.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "support/Listening.h"

TEST(TimerObject, PauseResumeProgressAndRestart) {
    TimerObject t;
    t.Initialize(TimerType::None, 100, 200, {7});
    // The timer runs from 100 to 200, so 150 is (150 - 100) / 100, half way.
    EXPECT_FLOAT_EQ(t.GetProgress(150), 0.5f);
    t.SetPause(true, 150);
    t.SetPause(true, 170);  // a second pause keeps the first pause time
    EXPECT_EQ(t.PauseTime, 150);
    // While paused, progress and time left are both measured at the pause time: at 190 the timer
    // still stands at 150, with 200 - 150 = 50 s to go.
    EXPECT_FLOAT_EQ(t.GetProgress(190), 0.5f);
    EXPECT_EQ(TimeController::GetTimeLeft(t, 190), 50);
    // Resuming moves start and end by the 180 - 150 = 30 s of the pause, so the duration of 100 s
    // and the progress stay as they were.
    t.SetPause(false, 180);  // stood still for 30 s
    EXPECT_EQ(t.TimeStart, 130);
    EXPECT_EQ(t.TimeEnd, 230);
    t.SetPause(false, 300);  // resuming a running timer changes nothing
    EXPECT_EQ(t.TimeEnd, 230);
    // A quarter of 100 s is 25 s, so the start is put 25 s before the given time and the end 75 s
    // after it.
    t.SetCurrentProgress(0.25, 1000);
    EXPECT_EQ(t.TimeStart, 975);
    EXPECT_EQ(t.TimeEnd, 1075);
    t.Stop();
    // A stopped timer counts as complete whatever time is asked for, even one before its start.
    EXPECT_FLOAT_EQ(t.GetProgress(0), 1.0f);
    t.Restart(2000);
    EXPECT_FALSE(t.IsDone);
    // Restart keeps the old duration, 2000 + 100, whereas RestartWithNewDuration replaces it, 3000
    // + 10.
    EXPECT_EQ(t.GetFullTime(), 100);
    EXPECT_EQ(t.TimeEnd, 2100);
    t.RestartWithNewDuration(3000, 10);
    EXPECT_EQ(t.TimeEnd, 3010);
}

class TimeControllerTest : public SaveTestEnvironment {
  protected:
    // The device clock is pinned before anything reads the time, and the older records are dropped
    // and read again so that none stay in memory from an earlier test. The controller comes last,
    // once the save is loaded.
    void SetUp() override {
        SaveTestEnvironment::SetUp();
        PlayerStateTest::InstallStandardTables();
        engine::DeviceClock::SetForTests(engine::DeviceClock::TimePoint(std::chrono::seconds(1767225600)));
        Data::DataWrapper::ResetInstance();
        Data::DataWrapper::Instance().Init();
        ASSERT_TRUE(PlayerData::Load());
        TimeController::Init();
    }
    void TearDown() override {
        engine::DeviceClock::UseSystemClock();
        SaveTestEnvironment::TearDown();
    }
};

TEST_F(TimeControllerTest, ExpiredTimersAreMarkedDoneOnceAndTheUpdateEventFollows) {
    auto& controller = TimeController::Instance();
    ASSERT_NE(engine::GameObject::FindObjectOfType<TimeController>(), nullptr);
    EXPECT_EQ(&controller, engine::GameObject::FindObjectOfType<TimeController>());
    const double now = controller.GetCurrentTime();
    controller.CreateTimer(TimerType::None, -1, {1});  // already over
    controller.CreateTimer(TimerType::None, 0, {2});   // ends exactly now: not before now
    controller.CreateTimer(TimerType::None, 60, {3});
    std::vector<double> done;
    std::vector<int> order;
    const testsupport::Listening onTimerStatusChangedEvent(TimeController::TimerStatusChangedEvent,
                                                           [&](TimerObject& t) {
                                                               done.push_back(t.TimerProperties[0]);
                                                               order.push_back(1);
                                                           });
    const testsupport::Listening onUpdateEvent(TimeController::OnUpdateEvent, [&] { order.push_back(2); });
    engine::Runtime::Step(0.02);
    engine::Runtime::Step(0.02);
    EXPECT_EQ(done, std::vector<double>{1});
    // The first frame tells of the ended timer and then updates; the second only updates, which
    // shows that a done timer is not told again.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
    // Timers are found by type and first property, the number in braces at their creation.
    ASSERT_NE(controller.GetTimer(TimerType::None, 3), nullptr);
    EXPECT_EQ(controller.GetTimeLeft(*controller.GetTimer(TimerType::None, 3)),
              now + 60 - controller.GetCurrentTime());
    EXPECT_EQ(controller.GetTimer(TimerType::None, 4), nullptr);
    controller.DestroyTimer(*controller.GetTimer(TimerType::None, 2));
    // Three were created and one destroyed. The expired timer is still among the two left, so
    // being done does not remove it.
    EXPECT_EQ(controller.GetAllTimers().size(), 2u);
}

// Paused and stopped timers are passed over whatever their end; a running one after them still ends, and
// a paused one ends once it runs again.
TEST_F(TimeControllerTest, PausedAndStoppedTimersWaitAndTheRunningOnesStillEnd) {
    auto& controller = TimeController::Instance();
    const double now = controller.GetCurrentTime();
    controller.CreateTimer(TimerType::None, -5, {1});
    controller.CreateTimer(TimerType::None, -5, {2});
    controller.CreateTimer(TimerType::None, -5, {3});
    controller.GetTimer(TimerType::None, 1)->SetPause(true, now);
    controller.GetTimer(TimerType::None, 2)->Stop();
    std::vector<double> done;
    const testsupport::Listening onTimerStatusChangedEvent(
        TimeController::TimerStatusChangedEvent,
        [&](TimerObject& t) { done.push_back(t.TimerProperties[0]); });
    engine::Runtime::Step(0.02);
    EXPECT_EQ(done, std::vector<double>{3}) << "the paused and the stopped one are not told";
    // Resuming adds only the time spent paused to an end that lay five seconds back, so the timer
    // is still overdue and ends in the next frame. The second frame shows that it is told once.
    controller.GetTimer(TimerType::None, 1)->SetPause(false, controller.GetCurrentTime());
    engine::Runtime::Step(0.02);
    engine::Runtime::Step(0.02);
    EXPECT_EQ(done, (std::vector<double>{3, 1})) << "running again, it ends once";
}

TEST_F(TimeControllerTest, PauseWritesTheOlderRecordsInPlayChanges) {
    auto& older = Data::DataWrapper::Instance();
    older.IncSkillLevel(Data::SkillType::Moba);
    TimeController::Instance().OnApplicationPause(true);
    // Dropping the instance and reading it again makes the level come from storage, so the check
    // fails if the pause did not write it.
    Data::DataWrapper::ResetInstance();
    Data::DataWrapper::Instance().Init();
    EXPECT_EQ(Data::DataWrapper::Instance().GetSkillLevel(Data::SkillType::Moba), 1);
}

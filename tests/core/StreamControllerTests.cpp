/*
 * Takes a stream from choosing a game through recording and publication to the reward, on a scene
 * that the base environment builds, restarts and tears down. The state goes from Idle to Recording
 * to AwaitingPublication and back to Idle, and stream time is made up of taps, worth one second
 * each, plus the time that passes. Input comes from simulated clicks, the main button and direct
 * calls; results are read from the controller and from the progress and resources in the save.
 * Each test calls Build before it touches the stream.
 */
#include "core/StreamController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/CameraController.h"
#include "core/StreamsTestEnvironment.h"
#include "data/save/PlayerData.h"
#include "services/FirebaseAnalytics.h"

namespace {

using State = StreamController::StreamState;

class StreamControllerTest : public StreamsTestEnvironment {
  protected:
    // Goes through the same static click event the scene listens to, so whatever makes the
    // controller ignore a click applies here too.
    void Tap(int times = 1) {
        for (int i = 0; i < times; ++i)
            CameraController::OnClickEvent.Invoke(engine::Vector3{10.0f, 20.0f, 0.0f});
    }
    // A reference into the current controller's settings, so fetch it again after a Restart.
    // Starting this game is expected to give active game id 1.
    const StreamGame& Game() const { return stream->streamGamesSettings.StreamGames[0]; }
};

TEST_F(StreamControllerTest, TargetsGrowWithPublishedStreamsAndTheSkipPriceFallsBySixths) {
    Build();
    // The target depends on how many streams were published, and the last pair shows that it stays
    // at 3600 s from the third one on.
    for (auto [count, target] :
         std::vector<std::pair<int, int>>{{0, 120}, {1, 300}, {2, 1800}, {3, 3600}, {9, 3600}}) {
        Progress()->ActiveStreamCount(count);
        EXPECT_EQ(stream->GetTargetTime(), target) << count;
    }
    // Back to no published streams, so the prices below are measured against the 120-s target.
    Progress()->ActiveStreamCount(0);
    ASSERT_TRUE(stream->StartStream(Game()));
    struct Case {
        int taps;
        int price;
    };
    // With 120 s left the price is 7, with 119 s left it is 6 and with 19 s left it is 1: one unit
    // plus one for each whole 20 s, a sixth of the target, still to go.
    for (const Case c : {Case{0, 7}, Case{1, 6}, Case{101, 1}}) {
        Progress()->TapCount(c.taps);
        EXPECT_EQ(stream->GetSkipPrice(), c.price) << c.taps << " s done";
    }
}

TEST_F(StreamControllerTest,
       AStreamIsRecordedLengthenedByTapsPublishedOnceAndTheRewardIsInTheSaveAfterARestart) {
    Build();
    std::vector<int32_t> popups;
    stream->OnPopupRequestEvent.Add([&](int32_t p) { popups.push_back(p); });
    std::vector<std::string> analytics;
    // The handler writes into a local vector, so the token is kept to take it off the shared event
    // again further down.
    const auto token = FirebaseAnalytics::EventLogged.Add(
        [&](const std::string& name, const FirebaseAnalytics::Parameters&) { analytics.push_back(name); });
    stream->OnButtonClick();
    ASSERT_EQ(popups.back(), StreamController::kChooseGamePopup);

    ASSERT_TRUE(stream->StartStream(Game()));
    EXPECT_FALSE(stream->StartStream(Game())) << "one stream at a time";
    EXPECT_EQ(stream->State(), State::Recording);
    EXPECT_EQ(stream->ButtonState(), StreamButtonState::Rewind);
    EXPECT_EQ(Progress()->ActiveGameId(), 1);

    Tap(60);
    EXPECT_EQ(stream->tapCount(), 60);
    // A lower bound, because time that has passed counts on top of the 60 taps.
    EXPECT_GE(stream->GetCurrentTime(), 60);
    stream->OnButtonClick();
    EXPECT_EQ(popups.back(), StreamController::kSkipStreamPopup);

    Run(61.0);  // 60 taps + 60 s reach the 120-s target; the done animation takes one second
    EXPECT_EQ(stream->State(), State::AwaitingPublication);
    EXPECT_TRUE(Progress()->IsStreamFinished());
    EXPECT_EQ(stream->ButtonState(), StreamButtonState::Publish);
    EXPECT_FALSE(stream->IsButtonBlocked());
    Tap(5);
    EXPECT_EQ(stream->tapCount(), 60) << "a finished stream counts no taps";
    stream->OnButtonClick();
    EXPECT_EQ(popups.back(), StreamController::kStreamRewardPopup);

    const int rating = stream->DrawPerfomance();
    EXPECT_EQ(rating, stream->stateCount - 1) << "the first streams of a save get the best rating";
    const double reward = stream->GetStreamRewardAmount(rating);
    const double bonus = stream->GetStreamIncomePerc(rating);
    ASSERT_GT(reward, 0.0);
    ASSERT_GT(bonus, 0.0);
    const double soft = Resources()->SoftCurrency();
    // The true doubles the currency but not the income bonus: the balance grows by 2 * reward, the
    // percentage by bonus once.
    ASSERT_TRUE(stream->TakeReward(rating, true));
    EXPECT_FALSE(stream->TakeReward(rating, true)) << "a second press pays nothing";
    EXPECT_DOUBLE_EQ(Resources()->SoftCurrency(), soft + 2 * reward);
    EXPECT_DOUBLE_EQ(Progress()->StreamsIncomePercTotal(), bonus);
    EXPECT_EQ(stream->State(), State::Idle);
    EXPECT_EQ(Progress()->ActiveStreamCount(), 1);
    EXPECT_EQ(Progress()->TapCount(), 0);
    EXPECT_EQ(Progress()->PositivePerfomanceCount(), 1);
    FirebaseAnalytics::EventLogged.Remove(token);

    // The balance, bonus and count must come back from the save. One published stream also moves
    // the next target from 120 s to 300 s.
    Restart(5.0);
    EXPECT_DOUBLE_EQ(Resources()->SoftCurrency(), soft + 2 * reward);
    EXPECT_DOUBLE_EQ(Progress()->StreamsIncomePercTotal(), bonus);
    EXPECT_EQ(Progress()->ActiveStreamCount(), 1);
    EXPECT_EQ(stream->State(), State::Idle);
    EXPECT_EQ(stream->GetTargetTime(), 300);
}

TEST_F(StreamControllerTest, ASkipForHardCurrencyChargesOnceAndRefusesWithoutEnough) {
    Build();
    ASSERT_TRUE(stream->StartStream(Game()));
    // An empty balance makes the refusal certain whatever the price is.
    Resources()->ClearHardCurrency();
    EXPECT_EQ(stream->SkipByHardCurrency(), StreamController::SkipResult::NotEnoughCurrency);
    EXPECT_EQ(stream->State(), State::Recording) << "the stream runs on";

    // Twenty covers the price, which is at most 7 for a first stream.
    ASSERT_TRUE(Resources()->AddCurrency(Data::CurrencyType::Hard, 20));
    const double hard = Resources()->HardCurrency();
    // Read before the skip, since the price depends on the time left in the recording.
    const int price = stream->GetSkipPrice();
    EXPECT_EQ(stream->SkipByHardCurrency(), StreamController::SkipResult::Skipped);
    EXPECT_EQ(stream->SkipByHardCurrency(), StreamController::SkipResult::NotRecording);
    EXPECT_EQ(stream->SkipByVideo(), StreamController::SkipResult::NotRecording);
    EXPECT_DOUBLE_EQ(Resources()->HardCurrency(), hard - price);
    EXPECT_TRUE(stream->IsButtonBlocked()) << "the panel flies out";
    EXPECT_FALSE(stream->TakeReward(0, false)) << "nothing is paid during the fly-out";
    Run(1.1);
    EXPECT_EQ(stream->ButtonState(), StreamButtonState::Publish);
    EXPECT_TRUE(stream->TakeReward(0, false));
}

TEST_F(StreamControllerTest, ARestartResumesARecordingAndShowsOneFinishedWhileClosedAsReadyToPublish) {
    Build();
    ASSERT_TRUE(stream->StartStream(Game()));
    Tap(10);
    Run(20.0);
    Restart(30.0);
    EXPECT_EQ(stream->State(), State::Recording);
    EXPECT_EQ(stream->ButtonState(), StreamButtonState::Rewind);
    EXPECT_EQ(Progress()->ActiveGameId(), 1);
    // 10 taps, 20 s of running and 30 s closed make 60 s; the two seconds above that leave room
    // for the frames around the restart.
    EXPECT_GE(stream->GetCurrentTime(), 60);
    EXPECT_LE(stream->GetCurrentTime(), 62);

    // Another 100 s closed brings the total to about 160 s, past the 120-s target.
    Restart(100.0);
    EXPECT_EQ(stream->State(), State::AwaitingPublication);
    EXPECT_EQ(stream->ButtonState(), StreamButtonState::Publish) << "at once, without the fly-out";
    EXPECT_FALSE(stream->IsButtonBlocked());
}

TEST_F(StreamControllerTest, MovingTheDeviceClockDoesNotFinishAStream) {
    Build();
    ASSERT_TRUE(stream->StartStream(Game()));
    Run(5.0);
    // Three hours is 10800 s, ninety times the target, so counting the jump even once would finish
    // the stream.
    engine::DeviceClock::AdvanceForTests(std::chrono::hours(3));
    Run(2.0);
    EXPECT_EQ(stream->State(), State::Recording);
    EXPECT_LT(stream->GetCurrentTime(), 10);
    // Loading the save is a second place where the clock jump could slip in, so the limit is
    // checked again after it.
    Restart(0.0);
    EXPECT_EQ(stream->State(), State::Recording);
    EXPECT_LT(stream->GetCurrentTime(), 10);
}

TEST_F(StreamControllerTest, TapsWhileAPopupIsOpenAreNotCounted) {
    Build();
    ASSERT_TRUE(stream->StartStream(Game()));
    UIController::popupSeam.isOpened = [] { return true; };
    Tap(3);
    EXPECT_EQ(stream->tapCount(), 0);
    // The hook is shared by the whole process; clearing it ends the pretended popup here and for
    // later tests.
    UIController::popupSeam.isOpened = nullptr;
    Tap(3);
    EXPECT_EQ(stream->tapCount(), 3);
}

TEST_F(StreamControllerTest, TheStaticInstanceAndTheTickLeaveWithTheScene) {
    Build();
    // The scene is torn down in the middle of a recording, while the controller still has work to
    // do on each tick.
    ASSERT_TRUE(stream->StartStream(Game()));
    ASSERT_EQ(StreamController::instance, stream);
    TearDownScene();
    EXPECT_EQ(StreamController::instance, nullptr)
        << "a later scene without a stream controller pays per tap";
    EXPECT_TRUE(Metronome::TactPassedEvent.Empty());
    EXPECT_TRUE(CameraController::OnClickEvent.Empty());
    EXPECT_TRUE(UIController::OnClickEvent.Empty());
}

}  // namespace

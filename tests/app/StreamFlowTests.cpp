// Streams as a player meets them on the main screen, played by the real program.
#include "tests/app/ScriptPlay.h"
#include "tests/app/StreamGameFlow.h"

#include "data/save/PlayerData.h"
#include "data/save/ResourcesDataWrapper.h"
#include "data/save/SPlayerPrefs.h"
#include "engine/Application.h"
#include "engine/Preferences.h"

#include <chrono>
#include <cmath>
#include <filesystem>

#include "core/StreamController.h"
#include "core/chat/CommentRatePanel.h"
#include "core/stream/StreamPanel.h"
#include "core/stream/StreamerEventController.h"
#include "data/config/Constants.h"
#include "data/config/RemoteConfig.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/StatisticDataWrapper.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "app/SavedGame.h"
#include "app/UiProbe.h"
#include "core/SynchronizedTime.h"
#include "core/TimeController.h"
#include "engine/Time.h"
#include "progression/ProgressionGameTest.h"
#include "support/LogCapture.h"
#include "core/chat/CommentRateController.h"
#include "ui/popups/EventPopup.h"
#include "ui/popups/StreamPopups.h"
#include "ui/popups/RateGamePopups.h"
#include "ui/widgets/UIButtonSetup.h"

#if __has_include("app/desktop/DesktopPlayer.h")
#include "app/desktop/DesktopPlayer.h"
#define STREAM_CAN_SCREENSHOT 1
#endif

using namespace scriptplay;

namespace {

// Returns -1 when the save has no row of this type, which keeps a missing resource apart from a
// balance of zero.
double SavedResource(const nlohmann::json& record, int type) {
    for (const auto& r : record["ResourcesData"]["playerResources"])
        if (r["resourceType"] == type) return r["count"].get<double>();
    return -1.0;
}

}  // namespace

// Two program runs share one data folder. The first plays the whole stream and quits; the second
// does nothing but save, so what it prints is what it loaded.
TEST_F(ScriptPlayTest, AStreamIsChosenRecordedByTapsPublishedAndItsRewardIsInTheSaveAfterARestart) {
    const Played first = Tapcast("--consent accept --script " + Script("stream-publish.txt"));
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;

    // Mid-recording, the save holds the chosen game and its counted taps, so a restart resumes it.
    const std::vector<nlohmann::json> during = SavedRecords(first.out);
    ASSERT_EQ(during.size(), 1u) << first.out;
    EXPECT_EQ(during[0]["ProgressData"]["ActiveGameId"], 1);
    EXPECT_GT(during[0]["ProgressData"]["TapCount"].get<int>(), 0);
    EXPECT_EQ(during[0]["ProgressData"]["ActiveStreamCount"], 0);

    // The script prints one status line, and its soft currency is the figure the second run's save
    // is held against. A second status line would leave it unclear which balance is meant, hence
    // the exact count.
    const std::vector<double> soft = SoftInStatusLines(first.out);
    ASSERT_EQ(soft.size(), 1u) << first.out;

    const Played second = Tapcast("--script -", "save\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::vector<nlohmann::json> saved = SavedRecords(second.out);
    ASSERT_EQ(saved.size(), 1u) << second.out;
    const nlohmann::json& progress = saved[0]["ProgressData"];
    EXPECT_EQ(progress["ActiveStreamCount"], 1) << "the published stream is counted once";
    EXPECT_GT(progress["StreamsIncomePercTotal"].get<double>(), 0.0) << "its lasting income bonus was kept";
    EXPECT_EQ(progress["TapCount"], 0) << "the next stream starts from no taps";
    EXPECT_EQ(SavedSoft(saved[0]), soft[0]) << "the reward paid before quitting is what the next start loads";
}

// The save starts with ten crystals and one skip costs six, so four are left if the burst is
// charged once. Skipping ends the recording without publishing it, which is why the stream count
// is still zero.
TEST_F(ScriptPlayTest, AStreamSkippedForHardCurrencyChargesOnceUnderABurstOfPresses) {
    const Played r = Tapcast("--consent accept --script " + Script("stream-skip.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

    const Played after = Tapcast("--script -", "save\n");
    ASSERT_EQ(after.exitCode, 0) << after.err;
    const std::vector<nlohmann::json> saved = SavedRecords(after.out);
    ASSERT_EQ(saved.size(), 1u) << after.out;
    EXPECT_EQ(SavedResource(saved[0], 1), 4.0) << "ten crystals less the one skip price of six";
    EXPECT_EQ(saved[0]["ProgressData"]["ActiveStreamCount"], 0)
        << "skipped, the stream still waits to be published";
}

// The checks of the second run are script commands, so their outcome arrives as the exit code. The
// timer must be there and the offer button gone, which together show that the event is still on
// and was not merely offered again.
TEST_F(ScriptPlayTest, TheGuestStreamerIsStartedFreeShowsItsTimerAndIsStillOnAfterARestart) {
    const Played first = Tapcast("--consent accept --script " + Script("guest-event.txt"));
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;

    const Played second = Tapcast("--script -",
                                  "until Location 60\n"
                                  "expect MainGame/UI/CanvasMain/GuestEvent/Timer\n"
                                  "expect-missing MainGame/UI/CanvasMain/GuestEvent/OfferButton\n");
    EXPECT_EQ(second.exitCode, 0) << "the event's span outlives the restart\n" << second.out;
}

TEST_F(ScriptPlayTest, ARecordingUnderWayWhenTheGameQuitsIsResumedAtTheNextStart) {
    const Played first = Tapcast("--consent accept --script " + Script("stream-resume.txt"));
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    const std::vector<nlohmann::json> before = SavedRecords(first.out);
    ASSERT_EQ(before.size(), 1u) << first.out;
    const int tapsBefore = before[0]["ProgressData"]["TapCount"].get<int>();
    // Without at least one tap before quitting, the later comparison would also pass for a
    // recording that started afresh.
    ASSERT_GT(tapsBefore, 0) << "taps were counted before quitting";

    const Played second = Tapcast("--script " + Script("stream-resumed.txt"));
    ASSERT_EQ(second.exitCode, 0) << "the recording view, its button and its skip popup are back\n"
                                  << second.out;
    const std::vector<nlohmann::json> after = SavedRecords(second.out);
    ASSERT_EQ(after.size(), 1u) << second.out;
    const nlohmann::json& progress = after[0]["ProgressData"];
    EXPECT_EQ(progress["ActiveGameId"], before[0]["ProgressData"]["ActiveGameId"]);
    // Strictly more taps than before shows two things at once: the old count was loaded, and the
    // taps of the second script were added to it.
    EXPECT_GT(progress["TapCount"].get<int>(), tapsBefore) << "the resumed recording counts the taps on top";
    EXPECT_EQ(progress["ActiveStreamCount"], 0) << "nothing was published by the restart";
}

TEST_F(ScriptPlayTest,
       HalfAnHourOfMonkeyOverTheStreamChatAndRatingLeavesNoNegativeCurrencyAndASaveThatLoads) {
    const Played r = Tapcast("--consent accept --script " + Script("stream-monkey.txt"));
    // On failure the error output is cut to its last 4000 characters: from 10000 the print starts
    // at 6000, while a shorter text is printed whole.
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    // The seed and the span are checked in the output so that a run which ended early or skipped
    // the monkey command does not count as a pass; 1800 seconds are the half hour of the test's
    // name.
    EXPECT_NE(r.out.find("monkey: seed 18 for 1800 game seconds"), std::string::npos) << r.out;
    const std::vector<nlohmann::json> saved = SavedRecords(r.out);
    ASSERT_EQ(saved.size(), 1u) << r.out;
    ASSERT_FALSE(saved[0].is_null());
    for (const auto& resource : saved[0]["ResourcesData"]["playerResources"])
        EXPECT_GE(resource["count"].get<double>(), 0.0) << resource.dump();

    // The save loads the way the next start loads it.
    engine::Application::SetPersistentDataPath((dir / "data").string());
    // The data path is set before this, as the settings and the preferences are then read from the
    // program's folder. Close has to follow the checks, before the program is started on the same
    // file again.
    SPlayerPrefs::ReloadSettings();
    ASSERT_TRUE(engine::Preferences::Open((dir / "data" / "prefs.sqlite").string()));
    ASSERT_TRUE(PlayerData::Load());
    EXPECT_GE(PlayerData::ResourcesWrapper()->SoftCurrency(), 0.0);
    EXPECT_GE(PlayerData::ResourcesWrapper()->HardCurrency(), 0.0);
    engine::Preferences::Close();

    const Played next = Tapcast("--script -", "until Location 60\nstatus\n");
    EXPECT_EQ(next.exitCode, 0) << "the game starts again on that save\n" << next.out << next.err;
}

TEST_F(StreamGameFlow, ARatingGameWonPaysAThirdOfItsSumAndALostOnePaysNothingBothKeptInTheSave) {
    // The first game after the unlock is free.
    ASSERT_TRUE(Until(kCanvas + "RateGame/StartButton", 10.0, 0.5));
    ASSERT_TRUE(Press(kCanvas + "RateGame/StartButton"));
    Run(2.0);
    PlayRatingGame(true);
    ASSERT_TRUE(Until(kPopupLayer + "RateGameWinPopup/TakeButton", 5.0));
    // The expected sum is worked out from the income and the coefficient in use, so the test
    // follows a change of either. The free share is rounded down a second time: a sum of 1000
    // gives 330, a sum of 100 gives 33.
    const double sum = std::floor(Income() * Data::Constants::RateGamePerfectCoef());
    const double freeShare = std::floor(sum * 0.33);
    ASSERT_GT(freeShare, 0.0);
    {
        // The counter is set up before the press and lives to the end of this block, so it sees
        // the payout and nothing from the later game. Pressing twice checks that a second tap on a
        // closing popup does not pay again.
        SoftGrants paid(freeShare);
        ASSERT_TRUE(PressTwice(kPopupLayer + "RateGameWinPopup/TakeButton"));
        Run(1.0);
        EXPECT_EQ(paid.count, 1) << "the perfect game pays a third of " << sum << " once";
    }
    nlohmann::json saved = Saved();
    EXPECT_DOUBLE_EQ(SavedSoft(saved), Resources().SoftCurrency()) << "the payout is in the save";
    EXPECT_EQ(saved["StatisticData"]["RateGameWinCount"], 1);

    // The next game is earned by friendly or rude chat comments; every answer wrong loses it.
    ASSERT_TRUE(Until(kCanvas + "RateGame/StartButton", 600.0, 0.5)) << "the chat earned the next game";
    ASSERT_TRUE(Press(kCanvas + "RateGame/StartButton"));
    Run(2.0);
    PlayRatingGame(false);
    ASSERT_TRUE(Until(kPopupLayer + "RateGameLosePopup/TakeButton", 5.0));
    // Income keeps ticking while the popup closes, so the balance alone cannot show that nothing
    // was paid. Soft grants equal to the income are taken as ticks, and the rest are summed in
    // nonTick, which must stay at zero.
    const double income = Income();
    double nonTick = 0;
    const auto token = Resources().OnCurrencyAddedEvent.Add([&](Data::CurrencyType type, double added) {
        if (type == Data::CurrencyType::Soft && added != income) nonTick += added;
    });
    ASSERT_TRUE(Press(kPopupLayer + "RateGameLosePopup/TakeButton"));
    Run(1.0);
    // The handler holds references to income and nonTick, so it is taken off before these locals
    // go out of scope.
    Resources().OnCurrencyAddedEvent.Remove(token);
    EXPECT_EQ(nonTick, 0.0) << "a lost game pays nothing beyond the ticks";
    EXPECT_EQ(Open<RateGameLosePopup>(), nullptr);
    saved = Saved();
    EXPECT_DOUBLE_EQ(SavedSoft(saved), Resources().SoftCurrency());
    EXPECT_EQ(saved["StatisticData"]["RateGameWinCount"], 1) << "a lost game is not counted as won";
}

TEST_F(StreamGameFlow, AVideoSkipsARecordingFreeAndAVideoPublishesItForTwiceTheSumOnceKeptInTheSave) {
    // A fatal failure inside a helper returns from the helper alone; this wrapper is what stops
    // the test when the recording did not start.
    ASSERT_NO_FATAL_FAILURE(StartRecording());
    Run(1.0);
    StreamController* stream = StreamController::instance;
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->State(), StreamController::StreamState::Recording);

    // The skip popup's video: the ad layer reports the end of the video (twice here, as a repeated report).
    ASSERT_TRUE(Press(kCanvas + "StreamPanel/StreamButton"));
    ASSERT_TRUE(Until(kPopupLayer + "SkipStreamPopup/SkipButton", 3.0, 2.5));
    EXPECT_TRUE(app::LookAt(kPopupLayer + "SkipStreamPopup/VideoButton").visible) << "a video may finish it";
    SkipStreamPopup* skip = Open<SkipStreamPopup>();
    ASSERT_NE(skip, nullptr);
    const double hard = Hard();
    // Calling the popup's handler stands in for a real video. The second call must neither charge
    // nor carry the stream on past AwaitingPublication, which the state and the button's Publish
    // label then confirm.
    skip->OnRewardSuccess();
    skip->OnRewardSuccess();
    Run(2.0);
    EXPECT_EQ(Hard(), hard) << "a skip by video charges nothing";
    EXPECT_EQ(stream->State(), StreamController::StreamState::AwaitingPublication);
    EXPECT_EQ(app::LookAt(kCanvas + "StreamPanel/StreamButton/Face/Label").text.value_or(""), "Publish");

    // The reward popup's video doubles the sum it shows, paid once, with the income bonus added once.
    ASSERT_TRUE(Press(kCanvas + "StreamPanel/StreamButton"));
    ASSERT_TRUE(Until(kPopupLayer + "StreamRewardPopup/Buttons/TakeButton", 10.0, 0.0));
    EXPECT_TRUE(app::LookAt(kPopupLayer + "StreamRewardPopup/Buttons/VideoButton").visible)
        << "a video doubles it";
    StreamRewardPopup* reward = Open<StreamRewardPopup>();
    ASSERT_NE(reward, nullptr);
    // A missing label is read as 0, which the next check rejects, so the test stops with a failed
    // expectation and not with an exception from parsing an empty text.
    const double shown =
        std::stod(app::LookAt(kPopupLayer + "StreamRewardPopup/RewardPanel/Soft/Amount").text.value_or("0"));
    ASSERT_GT(shown, 0.0);
    const int best = stream->stateCount - 1;  // a new save's first streams are rated best
    // Sum and bonus are read while the stream still waits to be published, as the payment below
    // moves the controller back to Idle.
    const double sum = stream->GetStreamRewardAmount(best);
    const double bonus = stream->GetStreamIncomePerc(best);
    // The label drops the fraction, but the payment is checked against twice the unrounded sum:
    // 12.5 would be shown as 12 and paid as 25, not 24.
    EXPECT_EQ(shown, std::floor(sum));
    {
        SoftGrants doubled(2 * sum);
        reward->OnRewardSuccess();
        reward->OnRewardSuccess();
        Run(1.0);
        EXPECT_EQ(doubled.count, 1) << "twice " << sum << ", once";
    }
    EXPECT_EQ(stream->State(), StreamController::StreamState::Idle);
    const nlohmann::json saved = Saved();
    EXPECT_EQ(saved["ProgressData"]["ActiveStreamCount"], 1);
    // The total equals a single bonus because this is the first stream published on a new save; a
    // bonus added for both reports would give twice that.
    EXPECT_DOUBLE_EQ(saved["ProgressData"]["StreamsIncomePercTotal"].get<double>(), bonus)
        << "the lasting bonus is added once";
    EXPECT_DOUBLE_EQ(SavedSoft(saved), Resources().SoftCurrency());
}

// The skip offer's price and time follow the recording while it is open, and a label written over by
// something else shows the figure again at the next frame.
TEST_F(StreamGameFlow, TheSkipOfferFollowsThePriceAndTimeLeftWhileOpen) {
    ASSERT_NO_FATAL_FAILURE(StartRecording());
    StreamController* stream = StreamController::instance;
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(Press(kCanvas + "StreamPanel/StreamButton"));
    ASSERT_TRUE(Until(kPopupLayer + "SkipStreamPopup/SkipButton", 3.0, 2.5));
    SkipStreamPopup* skip = Open<SkipStreamPopup>();
    ASSERT_NE(skip, nullptr);
    ASSERT_TRUE(skip->hardAmount && skip->timeLabel);
    // Price and time are asked from the controller at each call, so the labels are compared with
    // the figures of that moment and not with those the popup opened with.
    const auto shows = [&](const char* when) {
        EXPECT_EQ(skip->hardAmount->GetText(), "\u2666 " + std::to_string(stream->GetSkipPrice())) << when;
        EXPECT_EQ(skip->timeLabel->GetText(), StreamPanel::GetStringTime(stream->GetTimeLeft())) << when;
    };
    shows("when shown");
    const std::string before = skip->timeLabel->GetText();
    Run(3.0);
    shows("three seconds later");
    // Needed beside the comparison with the controller: if the recording's clock stood still,
    // label and controller would agree and the check above would pass.
    EXPECT_NE(skip->timeLabel->GetText(), before) << "the time runs down";
    // Texts the popup itself would not write, so a label that is refreshed just when its figure
    // changes is caught. The price may well be the same a tenth of a second later, and the label
    // has to return all the same.
    skip->hardAmount->SetText("x");
    skip->timeLabel->SetText("y");
    Run(0.1);
    shows("after the labels were written over");
}

// Follows one event through its free start, its window and its end, then starts it again twice, by
// crystals and by video. The incomes measured before and during the free event are the yardsticks
// for the later ones.
TEST_F(StreamGameFlow, TheGuestEventDoublesIncomeForItsWindowEndsAndIsThenStartedForCrystalsOrAVideoOnce) {
    StreamerEventController* event = StreamerEventController::instance;
    ASSERT_NE(event, nullptr);
    const double baseIncome = Income();
    ASSERT_GT(baseIncome, 0.0);

    // Offered after a while, started free.
    ASSERT_TRUE(Until(kCanvas + "GuestEvent/OfferButton", 900.0, 0.5));
    ASSERT_TRUE(Press(kCanvas + "GuestEvent/OfferButton"));
    ASSERT_TRUE(Until(kPopupLayer + "EventPopup/Enabled/StartButton", 3.0));
    ASSERT_TRUE(Press(kPopupLayer + "EventPopup/Enabled/StartButton"));
    Run(1.0);
    ASSERT_EQ(event->State(), StreamerEventController::EventState::Running);
    const double eventIncome = Income();
    EXPECT_GE(eventIncome, 2 * baseIncome) << "the guest doubles the income";
    {
        // At least four full payments are asked of five seconds, which leaves room for where the
        // ticks fall at the edges of the span.
        SoftGrants doubledTicks(eventIncome);
        Run(5.0);
        EXPECT_GE(doubledTicks.count, 4) << "the ticks of the window pay the doubled income";
    }
    EXPECT_TRUE(app::LookAt(kCanvas + "GuestEvent/Timer").visible);

    // The window passes (on the clock the span is measured on); the next half tick ends the event.
    PassSeconds(static_cast<int>(Data::Constants::eventInProgressTime()));
    Run(1.0);
    EXPECT_EQ(event->State(), StreamerEventController::EventState::Waiting);
    // Comparing with the income from before the event shows that the doubling was taken back in
    // full and left no remainder behind.
    EXPECT_DOUBLE_EQ(Income(), baseIncome) << "the income is back to normal";
    EXPECT_FALSE(app::LookAt(kCanvas + "GuestEvent/Timer").visible);

    // During the wait the offer asks for crystals or a video; a burst of presses on the crystals pays once.
    struct Case {
        const char* name;
        bool video;
        Data::StreamEventStartType type;
    };
    const Case cases[] = {
        {"for crystals", false, Data::StreamEventStartType::Bitz},
        {"for a video", true, Data::StreamEventStartType::RV},
    };
    // The cases share one running game, so their order matters: a case begins in the wait the one
    // before it left behind, and the state check at the end of the loop guards that.
    for (const Case& c : cases) {
        ASSERT_TRUE(Until(kCanvas + "GuestEvent/OfferButton", 900.0, 0.5)) << c.name;
        ASSERT_TRUE(Press(kCanvas + "GuestEvent/OfferButton")) << c.name;
        ASSERT_TRUE(Until(kPopupLayer + "EventPopup/CloseButton", 3.0)) << c.name;
        EXPECT_TRUE(app::LookAt(kPopupLayer + "EventPopup/Disabled/VideoButton").visible) << c.name;
        Shot(std::string("guest-waiting-") + (c.video ? "video" : "crystals") + ".png");
        EXPECT_FALSE(app::LookAt(kPopupLayer + "EventPopup/Enabled/StartButton").visible) << c.name;
        EXPECT_FALSE(app::LookAt(kPopupLayer + "EventPopup/Time").text.value_or("").empty());
        const double hard = Hard();
        // Read from the remote config and not written as a number, so the expected charge follows
        // the price the game itself is given.
        const double price = RemoteConfig::RemoteConfig::GetValue("joint_stream_price");
        if (c.video) {
            EventPopup* popup = Open<EventPopup>();
            ASSERT_NE(popup, nullptr);
            // Two reports of one video in a row must start the event once; the crystal case makes
            // the same check with a double press.
            popup->OnRewardSuccess();
            popup->OnRewardSuccess();
        } else {
            // Too small a balance would make the press explain the lack of crystals and not start
            // the event, so it is ruled out before the press.
            ASSERT_GE(hard, price) << "a new save holds enough crystals";
            ASSERT_TRUE(PressTwice(kPopupLayer + "EventPopup/Disabled/CrystalButton"));
        }
        Run(1.0);
        EXPECT_EQ(Hard(), c.video ? hard : hard - price) << c.name << ": charged once";
        EXPECT_EQ(event->State(), StreamerEventController::EventState::Running) << c.name;
        EXPECT_EQ(StreamerEventController::StreamEventStartType, c.type) << c.name;
        // The same income as under the free start, whichever way the event was started. A second
        // start stacked on the first would raise it above this figure.
        EXPECT_DOUBLE_EQ(Income(), eventIncome) << c.name;
        EXPECT_EQ(SavedResource(Saved(), 1), c.video ? hard : hard - price)
            << c.name << ": the charge is in the save";
        PassSeconds(static_cast<int>(Data::Constants::eventInProgressTime()));
        Run(1.0);
        ASSERT_EQ(event->State(), StreamerEventController::EventState::Waiting) << c.name;
    }
}

// The offer under the guest's window asks every frame whether the event runs: it goes the very frame the
// event's timer is started, the event is over the very frame its window has passed, and a timer deleted
// under a running event (a reset) ends it at the next frame.
TEST_F(StreamGameFlow, TheGuestOfferAndTheEventFollowTheEventsTimerOnTheVeryFrameItStartsAndEnds) {
    StreamerEventController* event = StreamerEventController::instance;
    ASSERT_NE(event, nullptr);
    const std::string key = StreamerEventController::EventInProgressKey;
    // The first round lets the window pass and the second deletes the timer, both in the same
    // game. The round therefore has to end with the wait over, so that the next one finds the free
    // start again.
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "timer deleted" : "window passed");
        ASSERT_TRUE(Until(kCanvas + "GuestEvent/OfferButton", 900.0, 0.5));
        const auto offer = app::LookAt(kCanvas + "GuestEvent/OfferButton");
        ASSERT_TRUE(offer.visible);
        ASSERT_TRUE(Press(kCanvas + "GuestEvent/OfferButton"));
        ASSERT_TRUE(Until(kPopupLayer + "EventPopup/Enabled/StartButton", 3.0));
        const app::PressAim start = app::AimAt(kPopupLayer + "EventPopup/Enabled/StartButton");
        ASSERT_TRUE(start.point.has_value()) << start.why;
        // A timer left from before would end the loop below at once and make the start look
        // immediate, so its absence is checked first.
        ASSERT_FALSE(engine::Preferences::HasKey(key));
        // The press is queued by hand and the frames are stepped singly, as a longer run would
        // hide on which frame the timer and the offer changed.
        engine::Input::QueuePointerDown(*start.point);
        Frame();
        engine::Input::QueuePointerUp(*start.point);
        int frames = 0;
        // Until the key appears the offer must still be visible; on leaving the loop with the key
        // present, it must already be gone. Ten frames are the limit, so a press that starts
        // nothing fails below and does not hang the test.
        for (; frames < 10 && !engine::Preferences::HasKey(key); ++frames) {
            EXPECT_TRUE(app::LookAt(kCanvas + "GuestEvent/OfferButton").visible) << "frame " << frames;
            Frame();
        }
        ASSERT_TRUE(engine::Preferences::HasKey(key)) << "the start press started the event's timer";
        EXPECT_FALSE(app::LookAt(kCanvas + "GuestEvent/OfferButton").visible)
            << "the offer went the frame the timer started";
        EXPECT_EQ(event->State(), StreamerEventController::EventState::Running);
        Run(2.0);
        ASSERT_EQ(event->State(), StreamerEventController::EventState::Running);

        if (reset) {
            engine::Preferences::DeleteKey(key);
        } else {
            PassSeconds(static_cast<int>(Data::Constants::eventInProgressTime()));
        }
        // One frame is all the event gets to notice that its timer is over or gone. More frames
        // here would let a late reaction pass.
        Frame();
        EXPECT_FALSE(engine::Preferences::HasKey(key));
        EXPECT_NE(event->State(), StreamerEventController::EventState::Running)
            << "the event ended the frame its timer did";
        // The end of the event must not bring the offer back on the same frame, since the wait
        // comes first.
        EXPECT_FALSE(app::LookAt(kCanvas + "GuestEvent/OfferButton").visible);
        // The next offer comes after the wait.
        PassSeconds(static_cast<int>(Data::Constants::eventWaitingTime()) + 1);
        Run(1.0);
    }
}

namespace {

// Ways of leaving a result popup that still owes a payment. Two of them involve the video's
// report, repeated or coming after the take button, and the other two close the popup without any
// of its buttons.
enum class RateTake { VideoReportedTwice, TakeThenVideo, BackKey, Backdrop };

struct RateTakeCase {
    const char* name;
    bool perfect;  // the win popup, or the reward popup of an ordinary game
    RateTake take;
    // True for the cases where the video is reported before anything else has paid. In
    // win_take_then_video the take button came first, so the late report changes nothing and this
    // is false.
    bool whole;  // the whole sum, or the free third
};

// Joins the running game of StreamGameFlow with gtest's parameter, so each row of the case table
// gets a fresh fixture of its own.
class RateGameTakes : public StreamGameFlow, public ::testing::WithParamInterface<RateTakeCase> {};

}  // namespace

// Whichever way the player leaves a paying result popup, one payment: the video's whole sum, or the free
// third.
TEST_P(RateGameTakes, PayTheWholeSumForAVideoAndAThirdOtherwiseOnceKeptInTheSave) {
    const RateTakeCase& c = GetParam();
    ASSERT_TRUE(Until(kCanvas + "RateGame/StartButton", 10.0, 0.5));
    ASSERT_TRUE(Press(kCanvas + "RateGame/StartButton"));
    Run(2.0);
    // The second argument decides between a perfect and an ordinary game; the comparison of
    // correct with all answers further down makes sure the game really ended as the case wants.
    PlayRatingGame(true, c.perfect ? 0 : 1);
    const std::string popup = kPopupLayer + (c.perfect ? "RateGameWinPopup/" : "RateGameRewardPopup/");
    ASSERT_TRUE(Until(popup + "TakeButton", 5.0));
    ASSERT_NE(CommentRateController::instance, nullptr);
    ASSERT_TRUE(CommentRateController::instance->PendingResult().has_value());
    // Taken as a copy because the controller's pending result is empty once the popup has paid, as
    // the end of the test checks.
    const RateGameResult pending = *CommentRateController::instance->PendingResult();
    // An ordinary game is paid by its share of right answers: an income of 100 with 4 of 5 right
    // gives 80 before the coefficient. Rounding down comes last, after the coefficient.
    const double sum =
        c.perfect
            ? std::floor(Income() * Data::Constants::RateGamePerfectCoef())
            : std::floor(Income() * pending.correct / pending.all * Data::Constants::RateGameOrdinaryCoef());
    EXPECT_EQ(pending.correct < pending.all, !c.perfect) << "a perfect or an ordinary game";
    EXPECT_EQ(pending.amount, sum);
    const double third = std::floor(sum * 0.33);
    ASSERT_GT(third, 0.0);
    // The sums are cast to whole numbers before they become text, since to_string of a double
    // would add six decimals and 330 would read 330.000000.
    EXPECT_EQ(app::LookAt(popup + "Reward/Amount").text.value_or(""),
              std::to_string(static_cast<long long>(sum)))
        << "the row shows the game's sum";
    EXPECT_EQ(app::LookAt(popup + "VideoButton/Face/Label").text.value_or(""),
              "+" + std::to_string(static_cast<long long>(sum)))
        << "the video button shows the whole sum its video pays";
    EXPECT_EQ(app::LookAt(popup + "TakeButton/Face/Label").text.value_or(""),
              "+" + std::to_string(static_cast<long long>(third)))
        << "the take button shows the third it pays";
    EXPECT_TRUE(app::LookAt(popup + "VideoButton").visible);
    if (c.take == RateTake::VideoReportedTwice)
        Shot(std::string("rate-game-") + (c.perfect ? "win" : "reward") + ".png");

    // Asked for by the type that serves both the win and the reward popup, so one lookup, and the
    // later check that it has gone, covers both kinds of game.
    RateGamePaidPopup* result = Open<RateGamePaidPopup>();
    ASSERT_NE(result, nullptr);
    const double soft = Resources().SoftCurrency();
    // Read after the game has ended and before the popup is left. The same number at the end of
    // the test shows that the win was counted with the game and not again with the payment.
    const int wins = PlayerData::StatisticWrapper()->RateGameWinCount();
    // Both amounts are watched in every case, so a wrong payment is caught as well as a missing
    // one: with a sum of 1000, either one grant of 1000 or one of 330, not both.
    SoftGrants whole(sum), share(third);
    // Capturing starts just before the popup is left, so the single Reply_Chat event counted below
    // belongs to the take.
    testsupport::LogCapture log;
    switch (c.take) {
        case RateTake::VideoReportedTwice:
            // The ad layer reports the end of the video, and a late repeat of it.
            result->OnRewardSuccess();
            result->OnRewardSuccess();
            break;
        case RateTake::TakeThenVideo:
            // The press pays the third. The video's report follows with no extra run in between,
            // while the popup is on its way out, and must not add the whole sum.
            ASSERT_TRUE(Press(popup + "TakeButton"));
            result->OnRewardSuccess();
            break;
        case RateTake::BackKey:
            // The second key press or tap meets a popup that is already closing, and must not pay
            // the third again.
            BackKey();
            BackKey();
            break;
        case RateTake::Backdrop:
            TapBackdrop();
            TapBackdrop();
            break;
    }
    Run(1.0);
    EXPECT_EQ(whole.count, c.whole ? 1 : 0) << c.name;
    EXPECT_EQ(share.count, c.whole ? 0 : 1) << c.name;
    // At least, not exactly: ticks of income may fall into the same second. The two counters above
    // are what pins the payment itself.
    EXPECT_GE(Resources().SoftCurrency() - soft, c.whole ? sum : third) << c.name;
    EXPECT_EQ(Open<RateGamePaidPopup>(), nullptr) << c.name << ": the popup has gone";
    EXPECT_FALSE(CommentRateController::instance->PendingResult().has_value()) << c.name;
    EXPECT_EQ(log.Count("Send event: Reply_Chat"), 1) << c.name << ": the take is reported once";
    const nlohmann::json saved = Saved();
    EXPECT_DOUBLE_EQ(SavedSoft(saved), Resources().SoftCurrency())
        << c.name << ": the payment is in the save";
    EXPECT_EQ(saved["StatisticData"]["RateGameWinCount"], c.perfect ? 1 : 0) << c.name;
    EXPECT_EQ(PlayerData::StatisticWrapper()->RateGameWinCount(), wins)
        << c.name << ": counted once, at the end";
}

// Names become part of the test names, so gtest needs them unique and made of letters, digits and
// underscores. The flag after the way of leaving must agree with it: true goes with the video
// reported twice, false with the rest.
INSTANTIATE_TEST_SUITE_P(
    Paths, RateGameTakes,
    ::testing::Values(RateTakeCase{"win_video_reported_twice", true, RateTake::VideoReportedTwice, true},
                      RateTakeCase{"win_take_then_video", true, RateTake::TakeThenVideo, false},
                      RateTakeCase{"win_back_key", true, RateTake::BackKey, false},
                      RateTakeCase{"win_backdrop", true, RateTake::Backdrop, false},
                      RateTakeCase{"reward_video_reported_twice", false, RateTake::VideoReportedTwice, true},
                      RateTakeCase{"reward_back_key", false, RateTake::BackKey, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StreamGameFlow, TheGuestOfferWithTooFewCrystalsSaysSoAndLeadsToTheStoreChargingNothing) {
    StreamerEventController* event = StreamerEventController::instance;
    ASSERT_NE(event, nullptr);
    ASSERT_TRUE(Until(kCanvas + "GuestEvent/OfferButton", 900.0, 0.5));
    ASSERT_TRUE(Press(kCanvas + "GuestEvent/OfferButton"));
    ASSERT_TRUE(Until(kPopupLayer + "EventPopup/Enabled/StartButton", 3.0));
    EXPECT_TRUE(EventPopup::OnScreen) << "the offer holds the backdrops while it is up";
    // The first start is free and has to be used up, as the crystal price is asked in the wait
    // that follows the event.
    ASSERT_TRUE(Press(kPopupLayer + "EventPopup/Enabled/StartButton"));
    Run(1.0);
    EXPECT_FALSE(EventPopup::OnScreen);
    PassSeconds(static_cast<int>(Data::Constants::eventInProgressTime()));
    Run(1.0);
    ASSERT_EQ(event->State(), StreamerEventController::EventState::Waiting);

    // One crystal short of the price.
    const double price = RemoteConfig::RemoteConfig::GetValue("joint_stream_price");
    ASSERT_GT(price, 0.0);
    if (Hard() >= price) {
        // Removing the surplus plus one leaves one below the price: with 10 held and a price of 6,
        // 5 go and 5 stay. The balance is read again afterwards, as the later checks compare with
        // what is left.
        ASSERT_TRUE(Resources().RemoveCurrency(Data::CurrencyType::Hard, Hard() - price + 1));
    }
    const double hard = Hard();
    ASSERT_LT(hard, price);

    const std::string popup = kPopupLayer + "EventPopup/";
    ASSERT_TRUE(Until(kCanvas + "GuestEvent/OfferButton", 900.0, 0.5));
    ASSERT_TRUE(Press(kCanvas + "GuestEvent/OfferButton"));
    ASSERT_TRUE(Until(popup + "CloseButton", 3.0));
    EXPECT_FALSE(app::LookAt(popup + "NoCrystals").visible) << "the panel starts hidden";
    ASSERT_TRUE(app::LookAt(popup + "Disabled/CrystalButton").visible)
        << "the crystal start is still offered";
    EventPopup* offer = Open<EventPopup>();
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(offer->buttonBitz);
    auto* crystal = offer->buttonBitz.get();
    ASSERT_NE(crystal, nullptr);
    // Inactive here is a look and not a block: the greyed button still takes the press below and
    // answers with the NoCrystals panel.
    EXPECT_FALSE(crystal->IsActive()) << "greyed: the price is not there";
    Shot("guest-too-few-crystals.png");

    ASSERT_TRUE(Press(popup + "Disabled/CrystalButton"));
    Run(0.5);
    EXPECT_TRUE(app::LookAt(popup + "NoCrystals").visible) << "the tap explains why";
    EXPECT_EQ(Hard(), hard) << "nothing charged";
    EXPECT_EQ(event->State(), StreamerEventController::EventState::Waiting);
    Shot("guest-no-crystals.png");

    ASSERT_TRUE(Press(popup + "NoCrystals/StoreButton"));
    Run(1.5);
    EXPECT_EQ(Open<EventPopup>(), nullptr) << "the offer made way";
    EXPECT_FALSE(EventPopup::OnScreen);
    // Either store popup will do, since the test is about the offer leading to a store and not
    // about which one the game is set to show.
    const bool storeOpen =
        app::LookAt(kPopupLayer + "StorePopup").visible || app::LookAt(kPopupLayer + "OldStorePopup").visible;
    EXPECT_TRUE(storeOpen) << "the store opened";
    EXPECT_EQ(Hard(), hard);
    EXPECT_EQ(SavedResource(Saved(), 1), hard) << "the save holds the crystals untouched";
    EXPECT_EQ(event->State(), StreamerEventController::EventState::Waiting);
}

TEST_F(StreamGameFlow, TheWaitingOfferShowsTheStartsItsModeAllowsAndGreysTheCrystalStartBelowThePrice) {
    StreamerEventController* event = StreamerEventController::instance;
    ASSERT_NE(event, nullptr);
    ASSERT_TRUE(Until(kCanvas + "GuestEvent/OfferButton", 900.0, 0.5));
    ASSERT_TRUE(Press(kCanvas + "GuestEvent/OfferButton"));
    ASSERT_TRUE(Until(kPopupLayer + "EventPopup/Enabled/StartButton", 3.0));
    ASSERT_TRUE(Press(kPopupLayer + "EventPopup/Enabled/StartButton"));
    Run(1.0);
    PassSeconds(static_cast<int>(Data::Constants::eventInProgressTime()));
    Run(1.0);
    ASSERT_EQ(event->State(), StreamerEventController::EventState::Waiting);
    const double price = RemoteConfig::RemoteConfig::GetValue("joint_stream_price");
    ASSERT_GT(price, 0.0);

    // One row is a mode and a balance with the buttons expected for them. Mode 2 shows both
    // starts, mode 1 the crystals and mode 0 the video. The balance does not change which buttons
    // are visible, just whether the crystal one is greyed.
    struct Case {
        int mode;
        bool enough;
        bool video, crystal;
    };
    const Case cases[] = {
        {2, true, true, true},   {2, false, true, true}, {1, true, false, true},
        {1, false, false, true}, {0, true, true, false}, {0, false, true, false},
    };
    const std::string popup = kPopupLayer + "EventPopup/";
    for (const Case& c : cases) {
        const std::string name = "mode " + std::to_string(c.mode) + (c.enough ? ", enough" : ", too few");
        // Mode and balance are set before the offer is opened, so the popup is built from the
        // values of its own case.
        engine::Preferences::SetInt("joint_stream_mode", c.mode);
        // The balance is carried over from the case before, so it is moved up or down to the exact
        // figure. A balance equal to the price counts as enough, and one below it as too few.
        const double want = c.enough ? price : price - 1;
        if (Hard() > want) {
            ASSERT_TRUE(Resources().RemoveCurrency(Data::CurrencyType::Hard, Hard() - want)) << name;
        } else if (Hard() < want) {
            ASSERT_TRUE(Resources().AddCurrency(Data::CurrencyType::Hard, want - Hard())) << name;
        }
        ASSERT_TRUE(Until(kCanvas + "GuestEvent/OfferButton", 900.0, 0.5)) << name;
        ASSERT_TRUE(Press(kCanvas + "GuestEvent/OfferButton")) << name;
        ASSERT_TRUE(Until(popup + "CloseButton", 3.0)) << name;
        EXPECT_EQ(app::LookAt(popup + "Disabled/VideoButton").visible, c.video) << name;
        EXPECT_EQ(app::LookAt(popup + "Disabled/CrystalButton").visible, c.crystal) << name;
        EventPopup* offer = Open<EventPopup>();
        ASSERT_NE(offer, nullptr) << name;
        if (c.crystal) {
            // Checked just where the crystal button is shown. Its label keeps the full price even
            // when the balance falls short.
            EXPECT_EQ(offer->buttonBitz.get()->IsActive(), c.enough) << name;
            EXPECT_EQ(app::LookAt(popup + "Disabled/CrystalButton/Face/Label").text.value_or(""),
                      "\u2666 " + std::to_string(static_cast<int>(price)))
                << name;
        }
        // Left by the cross, or by a tap on the backdrop.
        if (c.enough) {
            ASSERT_TRUE(Press(popup + "CloseButton")) << name;
        } else {
            TapBackdrop();
        }
        Run(1.0);
        EXPECT_EQ(Open<EventPopup>(), nullptr) << name;
        EXPECT_FALSE(EventPopup::OnScreen) << name;
        // Closing must leave the event in its wait. The next case relies on that too, since it
        // looks for the offer of a waiting event.
        EXPECT_EQ(event->State(), StreamerEventController::EventState::Waiting)
            << name << ": nothing started";
    }
}

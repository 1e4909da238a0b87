// The stream popups, the rating game's three results and the guest-event popup, played in the real scene
// built from the templates, pressed through the engine's input as a player presses.
#include "tests/app/StreamGameFlow.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/StreamController.h"
#include "core/TimeSyncer.h"
#include "core/chat/CommentRateController.h"
#include "core/stream/StreamerEventController.h"
#include "data/config/Constants.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerSettingsWrapper.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/AudioSource.h"
#include "engine/Format.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "ui/UIController.h"
#include "data/save/ProgressTables.h"
#include "ui/popups/AudienceRewards.h"
#include "ui/popups/BasePopup.h"
#include "ui/popups/NewLevelPopup.h"
#include "ui/popups/NewRankPopup.h"
#include "ui/popups/OfferPopups.h"
#include "ui/popups/QuestPopups.h"
#include "progression/quests/QuestEventHooks.h"
#include "ui/popups/RateGamePopups.h"
#include "ui/popups/StreamPopups.h"

namespace {

using Kestrova::Localization::Localizator;

// A path that gives no text yields an empty string, so a missing label shows up as a failed
// comparison instead of an exception from an empty optional.
std::string Text(const std::string& path) {
    return app::LookAt(path).text.value_or("");
}

// Uses the same aim as Press but adds no failure of its own, so a test can also assert that a
// button cannot be pressed yet.
bool CanPress(const std::string& path) {
    return app::AimAt(path).point.has_value();
}

// Null when the path finds no object. ScaleOf and ChooserCells test for that before they use the
// transform.
engine::Transform* At(const std::string& path) {
    engine::GameObject* object = app::LookAt(path).object;
    return object != nullptr ? object->transform() : nullptr;
}

// Reads x alone. A missing object gives -1 rather than 0, because 0 is a real state here: the
// reward's panels wait at scale 0 before they grow in, and a wrong path must not pass for that.
float ScaleOf(const std::string& path) {
    engine::Transform* t = At(path);
    return t != nullptr ? t->localScale().x : -1.0f;
}

// An offer that came up meanwhile (a pack, an ad) is sent away with the back key, as a player would.
void SendOffersAway() {
    // Closes whatever popup is open, the one under test included, so call it before opening that
    // one. Every round costs 61 frames, about a second, for the closing popup to go. The limit of
    // ten rounds ends the loop when something stays open despite the back key.
    for (int i = 0; i < 10 && BasePopup::IsOpened(); ++i) {
        engine::Input::QueueKeyDown(engine::KeyCode::Escape);
        engine::Runtime::Step(1.0 / 60.0);
        engine::Input::QueueKeyUp(engine::KeyCode::Escape);
        for (int f = 0; f < 60; ++f) engine::Runtime::Step(1.0 / 60.0);
    }
}

// Every text of the popups on screen now fits its box and stays clear of the others (the room behind has
// its own check); with TAPCAST_STREAM_SHOTS set the screen is written for a person to look at.
void LooksRight(const std::string& name) {
#ifdef STREAM_CAN_SCREENSHOT
    if (const char* out = std::getenv("TAPCAST_STREAM_SHOTS"))
        (void)app::desktop::WriteScreenshot(std::string(out) + "/" + name);
    // CheckTexts reports on the whole screen as lines of text. Keeping the lines that name the
    // popup layer leaves out the room behind, and comparing the rest with an empty string prints
    // the complaints themselves when the check fails.
    std::string popupTexts;
    std::istringstream all(app::desktop::CheckTexts());
    for (std::string line; std::getline(all, line);)
        if (line.find(kPopupLayer) != std::string::npos) popupTexts += line + "\n";
    EXPECT_EQ(popupTexts, "") << name;
#else
    (void)name;
#endif
}

// Counts exact name matches in the whole audio log, so the number runs from the last ClearLog.
// Clear the log just before the action whose cues are to be counted.
int Heard(const std::string& cue) {
    int count = 0;
    for (const auto& record : engine::AudioSource::Log()) count += record.clip == cue ? 1 : 0;
    return count;
}

// Builds the expected sentence from the localized template of the current language, with the count
// as the first argument and the total as the second, so the tests hold no translated text.
std::string Score(const char* key, int count, int all) {
    return engine::FormatOrKeep(Localizator::localized(key), {std::to_string(count), std::to_string(all)});
}

// ---- the rating game's results ----

enum class Result { Win, Reward, Lose };
enum class Leave { Button, BackKey, Backdrop };

// The name goes into the generated test name as well as the failure messages and the screenshot's
// file name. GoogleTest wants such names unique and made of letters, digits and underscores.
struct ResultCase {
    const char* name;
    Result result;
    Leave leave;
};

// Adds the case parameter to the flow fixture and nothing else. SetUp runs again for every case,
// so each one plays its own game from the level-3 start.
class RateGameResults : public StreamGameFlow, public ::testing::WithParamInterface<ResultCase> {};

// Each result has its own popup, which shows its score in the player's language and, however the player
// leaves it, tells the rating game once: the result is gone and the chat talks again.
TEST_P(RateGameResults, ShowTheirScoreAndTellTheRatingGameOnceHoweverThePlayerLeaves) {
    const ResultCase& c = GetParam();
    ASSERT_TRUE(Until(kCanvas + "RateGame/StartButton", 10.0, 0.5));
    ASSERT_TRUE(Press(kCanvas + "RateGame/StartButton"));
    Run(2.0);
    // A win answers everything right and a loss everything wrong. The reward case passes
    // wrongFirst = 1: at counter 0 the test 0 >= 1 fails and the answer is wrong, from counter 1
    // on it holds and the answers are right, which makes a game that is neither perfect nor lost.
    PlayRatingGame(c.result != Result::Lose, c.result == Result::Reward ? 1 : 0);
    const char* popupName = c.result == Result::Win      ? "RateGameWinPopup/"
                            : c.result == Result::Reward ? "RateGameRewardPopup/"
                                                         : "RateGameLosePopup/";
    const std::string popup = kPopupLayer + popupName;
    // The default settle of 2.5 s matters here: the popup must have finished its tween and its
    // button block before the leaving below, or the first press would not count.
    ASSERT_TRUE(Until(popup + "TakeButton", 5.0)) << c.name;
    ASSERT_NE(CommentRateController::instance, nullptr);
    ASSERT_TRUE(CommentRateController::instance->PendingResult().has_value()) << c.name;
    // Taken as a copy, because leaving the popup clears the controller's pending result and the
    // numbers are still needed for the texts.
    const RateGameResult pending = *CommentRateController::instance->PendingResult();

    const std::string description = Text(popup + "Description");
    switch (c.result) {
        case Result::Win:
            EXPECT_EQ(description, Score("win_description", pending.correct, pending.all)) << c.name;
            break;
        case Result::Reward:
            EXPECT_EQ(description, Score("chatgame_reward_description", pending.correct, pending.all))
                << c.name;
            break;
        case Result::Lose:
            // The lost game's text counts the wrong answers, so the expected number is the total
            // less the correct ones: with 2 correct of 10 it would be 8 of 10.
            EXPECT_EQ(description, Score("lose_description", pending.all - pending.correct, pending.all))
                << c.name;
            // Asks for the object itself and not for its visibility: the lose popup must have no
            // Reward child at all, not a hidden one.
            EXPECT_EQ(app::LookAt(popup + "Reward").object, nullptr) << "a lost game shows no reward";
            break;
    }
    // The expected text came through the same formatter, so the comparison above would also pass
    // if both sides kept an unfilled template. Asking for the total's digits and for no leftover
    // brace rules that out.
    EXPECT_NE(description.find(std::to_string(pending.all)), std::string::npos) << description;
    EXPECT_EQ(description.find('{'), std::string::npos) << description;
    if (c.leave == Leave::Button) LooksRight(std::string("rate-result-") + c.name + ".png");

    int told = 0;
    // One counter listens to the events of all three popups, so a result told twice and a result
    // told by the wrong popup both move the total away from 1.
    auto count = [&] { ++told; };
    const auto win = RateGameWinPopup::GetRateGameWinEvent.Add(count);
    const auto reward = RateGameRewardPopup::GetRateGameRewardEvent.Add(count);
    const auto lose = RateGameLosePopup::GetRateGameLoseEvent.Add(count);
    // Each way of leaving is done twice in a row. The second input meets a popup that is already
    // closing and must not tell the result again.
    switch (c.leave) {
        case Leave::Button:
            ASSERT_TRUE(PressTwice(popup + "TakeButton"));
            break;
        case Leave::BackKey:
            BackKey();
            BackKey();
            break;
        case Leave::Backdrop:
            TapBackdrop();
            TapBackdrop();
            break;
    }
    Run(1.0);
    // The events are static and outlive the test, while the callback writes to a local variable,
    // so it has to be removed before this function ends.
    RateGameWinPopup::GetRateGameWinEvent.Remove(win);
    RateGameRewardPopup::GetRateGameRewardEvent.Remove(reward);
    RateGameLosePopup::GetRateGameLoseEvent.Remove(lose);
    EXPECT_EQ(told, 1) << c.name;
    EXPECT_FALSE(CommentRateController::instance->PendingResult().has_value()) << c.name;
    EXPECT_FALSE(app::LookAt(popup + "TakeButton").visible) << c.name;
    // Reads the count back from the stored save rather than from memory. The save starts at zero,
    // so a perfect game makes it 1, while the ordinary and the lost game leave it at 0.
    EXPECT_EQ(Saved()["StatisticData"]["RateGameWinCount"], c.result == Result::Win ? 1 : 0) << c.name;
}

// The last argument turns a case into its test name, so a failure reads as lose_backdrop rather
// than as an index. The lost game is run with all three ways of leaving.
INSTANTIATE_TEST_SUITE_P(Results, RateGameResults,
                         ::testing::Values(ResultCase{"win_collect", Result::Win, Leave::Button},
                                           ResultCase{"reward_back_key", Result::Reward, Leave::BackKey},
                                           ResultCase{"lose_button", Result::Lose, Leave::Button},
                                           ResultCase{"lose_back_key", Result::Lose, Leave::BackKey},
                                           ResultCase{"lose_backdrop", Result::Lose, Leave::Backdrop}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a stream from the chooser to its reward ----

const std::string kChooser = kPopupLayer + "ChooseGamePopup/";
// Built from kPopupLayer at static initialisation. That works because the header defines
// kPopupLayer earlier in this same translation unit, and constants of one unit are initialised in
// order.
const std::string kReward = kPopupLayer + "StreamRewardPopup/";

// Gives the names in child order, which lets the test check order, duplicates and the closing
// empty cell with one vector comparison. A missing group gives an empty list.
std::vector<std::string> ChooserCells() {
    std::vector<std::string> names;
    if (engine::Transform* group = At(kChooser + "Games"))
        for (int i = 0; i < group->childCount(); ++i)
            names.push_back(group->GetChild(i)->gameObject()->name());
    return names;
}

// The chooser's cells come from the stream catalogue, built once; the picked cell's game is recorded; the
// reward then shows its rating before its sum and buttons grow in, in game time, and pays what it shows.
TEST_F(StreamGameFlow, AStreamPickedFromTheCatalogueCellsIsRecordedAndItsRewardShowsItsRatingFirst) {
    StreamController* stream = StreamController::instance;
    ASSERT_NE(stream, nullptr);
    const std::vector<StreamGame>& games = stream->StreamGamesSettings_().GetStreamGames();
    // Two games are needed because the test picks the second one further down. Picking the first
    // could not tell a chooser that respects the pressed cell from one that starts the first game
    // regardless.
    ASSERT_GE(games.size(), 2u);
    std::vector<std::string> expected;
    // Cells are named after the game's Id and not its position in the list, so a game with Id 7 in
    // second place is expected as Game7.
    for (const StreamGame& game : games) expected.push_back("Game" + std::to_string(game.Id));
    expected.push_back("Empty");

    ASSERT_TRUE(Until(kCanvas + "StreamPanel/StreamButton", 5.0, 0.5));
    // The chooser is opened twice to show that its cells are not added again the second time. The
    // first round closes it with the back key, the second leaves it open for the pick.
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_TRUE(Press(kCanvas + "StreamPanel/StreamButton"));
        ASSERT_TRUE(Until(kChooser + "Games/Game" + std::to_string(games[0].Id), 3.0)) << opening;
        EXPECT_EQ(ChooserCells(), expected)
            << "one cell per game in the catalogue's order, the empty one last";
        for (const StreamGame& game : games) {
            const std::string cell = kChooser + "Games/Game" + std::to_string(game.Id) + "/Face/";
            EXPECT_EQ(Text(cell + "Label"), Localizator::localized(game.NameKey));
            // Without this the sprite comparison below would pass for a game with no icon, as two
            // empty strings are equal.
            EXPECT_FALSE(game.Icon.empty()) << game.NameKey << " has a picture";
            const app::WidgetLook icon = app::LookAt(cell + "Icon");
            ASSERT_TRUE(icon.visible) << icon.why;
            const auto* image = icon.object->GetComponent<engine::ui::Image>();
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->sprite, game.Icon) << "the cell shows the game's picture";
        }
        if (opening == 0) {
            LooksRight("stream-chooser.png");
            BackKey();
            Run(1.0);
        }
    }
    const StreamGame& picked = games[1];
    ASSERT_TRUE(Press(kChooser + "Games/Game" + std::to_string(picked.Id)));
    Run(1.0);
    ASSERT_EQ(stream->State(), StreamController::StreamState::Recording);
    EXPECT_EQ(Progress().ActiveGameId(), picked.Id) << "the picked cell's game";

    // Moves the clocks on by the whole recording time without stepping frames. The game notices in
    // the frames that follow, hence the Run before the state is checked.
    PassSeconds(stream->GetTargetTime());
    Run(2.5);
    ASSERT_EQ(stream->State(), StreamController::StreamState::AwaitingPublication);
    ASSERT_TRUE(Until(kCanvas + "StreamPanel/StreamButton", 5.0, 0.0));
    // Cleared right before the press that opens the reward, so the cue counts below belong to this
    // show and not to the room before it.
    engine::AudioSource::ClearLog();
    ASSERT_TRUE(Press(kCanvas + "StreamPanel/StreamButton"));
    // A single frame, because the checks below follow the show by its time since opening and a
    // longer wait here would shift all of them.
    Frame();
    StreamRewardPopup* popup = Open<StreamRewardPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Text(kReward + "VideoNumber"),
              Localizator::ToCapitalized(Localizator::localized("video")) + " 1");
    const int best = stream->stateCount - 1;  // a new save's first streams are rated best
    EXPECT_EQ(popup->randomPerfomanceValue, best);
    EXPECT_EQ(Text(kReward + "Perfomance"),
              Localizator::localized("rate_video_desc_" + std::to_string(best)));
    EXPECT_EQ(Text(kReward + "RewardPanel/RewardLabel"), Localizator::localized("reward") + ":");
    // Both values are taken before the income is changed further down, since the controller
    // computes them from the current state. They are what the popup shows and so what the take has
    // to pay.
    const double sum = stream->GetStreamRewardAmount(best);
    const double bonus = stream->GetStreamIncomePerc(best);
    // The label shows the sum rounded down, while the payment is compared with the unrounded sum:
    // 152.7 would read as 152 and still pay 152.7.
    EXPECT_EQ(std::stod(Text(kReward + "RewardPanel/Soft/Amount")), std::floor(sum));
    EXPECT_EQ(Text(kReward + "RewardPanel/Income/Amount").front(), '+');
    EXPECT_EQ(Text(kReward + "RewardPanel/Income/Amount").back(), '%');
    ASSERT_NE(popup->gamePreview, nullptr);
    EXPECT_EQ(popup->gamePreview->sprite, picked.videoPreview) << "the recorded game's preview";

    // The show, in game time from the opening: nothing but the title at first.
    EXPECT_EQ(ScaleOf(kReward + "Rating"), 0.0f);
    EXPECT_EQ(ScaleOf(kReward + "RewardPanel"), 0.0f);
    EXPECT_EQ(ScaleOf(kReward + "Buttons"), 0.0f);
    EXPECT_FALSE(CanPress(kReward + "Buttons/TakeButton")) << "the take waits for the show";
    EXPECT_EQ(Heard("Stream_StartRate"), 0);
    // By now the rating panel is in, but its fill starts at 1.5 s, so the slider must still be
    // near empty.
    Run(1.1);
    EXPECT_FLOAT_EQ(ScaleOf(kReward + "Rating"), 1.0f) << "the rating panel grew in from 0.5 s to 1 s";
    EXPECT_LT(popup->perfomanceSlider->fillAmount(), 0.2f);
    Run(3.5);  // 4.6 s: the fill ended at 1.5 + 3 s
    EXPECT_FLOAT_EQ(popup->perfomanceSlider->fillAmount(), 1.0f) << "the best rating fills the slider";
    EXPECT_EQ(Heard("Stream_StartRate"), 1) << "the rating's cue at 1.5 s";
    // Two cues mark two moments: this one belongs to the end of the fill at 4.5 s, while
    // Stream_RatedMax must stay silent until the reward panel comes in.
    EXPECT_EQ(Heard("Stream_RatedNormal"), 1) << "the rated cue as the fill ends";
    EXPECT_EQ(Heard("Stream_RatedMax"), 0);
    EXPECT_GT(ScaleOf(kReward + "Rating/MaxSmile"), 1.5f) << "the best rating's smile grows";
    const float angle = At(kReward + "Rating/MaxSmile")->localEulerAngles().z;
    Run(0.5);
    EXPECT_NE(At(kReward + "Rating/MaxSmile")->localEulerAngles().z, angle) << "and rocks";
    EXPECT_FALSE(CanPress(kReward + "Buttons/TakeButton")) << "5.1 s: still no take";
    Run(1.5);  // 6.6 s: label, reward and buttons have grown in, half a second each
    EXPECT_FLOAT_EQ(ScaleOf(kReward + "Perfomance"), 1.0f);
    EXPECT_FLOAT_EQ(ScaleOf(kReward + "RewardPanel"), 1.0f);
    EXPECT_TRUE(popup->IsShowFinished());
    EXPECT_EQ(Heard("Stream_RatedMax"), 1) << "the best-rated cue as the reward comes in";
    ASSERT_TRUE(CanPress(kReward + "Buttons/TakeButton"));
    LooksRight("stream-reward.png");

    // The income grows while the popup is up (a bonus of another stream, a guest's event): the take still
    // pays what was shown.
    Progress().StreamsIncomePercTotal(Progress().StreamsIncomePercTotal() + 4.0);
    Resources().Economics().RecalculateIncome();
    // Makes sure the raised income really changes the computed reward. If it did not, a take that
    // computed its sum anew would pay the same and the check below would prove nothing.
    ASSERT_NE(stream->GetStreamRewardAmount(best), sum);
    {
        // Counts soft-currency grants of exactly this sum while the block lasts. A take that
        // recomputed the reward would leave the count at 0, and one that paid for both presses
        // would bring it to 2.
        SoftGrants paid(sum);
        ASSERT_TRUE(PressTwice(kReward + "Buttons/TakeButton"));
        Run(1.0);
        EXPECT_EQ(paid.count, 1) << "the shown sum, once";
    }
    EXPECT_EQ(stream->State(), StreamController::StreamState::Idle);
    const nlohmann::json saved = Saved();
    EXPECT_EQ(saved["ProgressData"]["ActiveStreamCount"], 1);
    // The total is the 4 added by the test plus the reward's own bonus, so a bonus of 2 would be
    // saved as 6. The raised income must not be lost when the reward adds its part.
    EXPECT_DOUBLE_EQ(saved["ProgressData"]["StreamsIncomePercTotal"].get<double>(), 4.0 + bonus);
}

// Too little hard currency for the skip opens the store once the skip popup has gone, and the recording
// runs on; the ready-to-publish popup leads to the reward.
TEST_F(StreamGameFlow, ASkipWithoutTheHardCurrencyOpensTheStoreAndPublishingLeadsToTheReward) {
    // An ASSERT inside the helper returns from the helper alone. This wrapper stops the test as
    // well, so it does not go on without a recording.
    ASSERT_NO_FATAL_FAILURE(StartRecording());
    StreamController* stream = StreamController::instance;
    ASSERT_NE(stream, nullptr);
    // Takes the entire balance, so the skip cannot be paid whatever its price.
    ASSERT_TRUE(Resources().RemoveCurrency(Data::CurrencyType::Hard, Hard()));
    // The same button that opened the chooser opens the skip popup while a recording runs.
    ASSERT_TRUE(Press(kCanvas + "StreamPanel/StreamButton"));
    ASSERT_TRUE(Until(kPopupLayer + "SkipStreamPopup/SkipButton", 3.0, 2.5));
    ASSERT_TRUE(Press(kPopupLayer + "SkipStreamPopup/SkipButton"));
    Run(1.0);
    EXPECT_TRUE(BasePopup::IsOpened());
    // Either store type is accepted, as the test is about reaching a store and not about which one
    // the game shows.
    EXPECT_TRUE(BasePopup::CurrentPopupType == PopupType::StorePopup ||
                BasePopup::CurrentPopupType == PopupType::OldStorePopup)
        << static_cast<int>(BasePopup::CurrentPopupType);
    EXPECT_EQ(Open<SkipStreamPopup>(), nullptr);
    EXPECT_EQ(stream->State(), StreamController::StreamState::Recording) << "nothing was skipped";
    // The store has to go before the flow continues, since the ready-to-publish popup is to be
    // pressed with nothing over it.
    BackKey();
    Run(1.0);

    PassSeconds(stream->GetTargetTime());
    Run(2.5);
    ASSERT_EQ(stream->State(), StreamController::StreamState::AwaitingPublication);
    SendOffersAway();
    // Opened through the UI controller instead of waiting for the game to offer it. The stream
    // passed in here must be the one the reward receives at the end.
    ASSERT_NE(UIController::instance->OpenReadyToPublishStreamPopup(stream), nullptr);
    ASSERT_TRUE(Until(kPopupLayer + "ReadyToPublishStreamPopup/PublishButton", 3.0));
    LooksRight("stream-ready-to-publish.png");
    ASSERT_TRUE(Press(kPopupLayer + "ReadyToPublishStreamPopup/PublishButton"));
    Run(1.0);
    StreamRewardPopup* reward = Open<StreamRewardPopup>();
    ASSERT_NE(reward, nullptr) << "publishing opens the reward";
    EXPECT_EQ(reward->streamController, stream);
}

// ---- the guest event's popup during and after an event ----

const std::string kEvent = kPopupLayer + "EventPopup/";

TEST_F(StreamGameFlow, TheGuestEventPopupShowsTheEventsCountdownThenTheWaitAndThenTheFreeStartAgain) {
    StreamerEventController* event = StreamerEventController::instance;
    ASSERT_NE(event, nullptr);
    // The offer button may take long to appear, so the limit is 900 s of game time, or 54000
    // frames. The wait ends as soon as the button can be pressed.
    ASSERT_TRUE(Until(kCanvas + "GuestEvent/OfferButton", 900.0, 0.5));
    ASSERT_TRUE(Press(kCanvas + "GuestEvent/OfferButton"));
    ASSERT_TRUE(Until(kEvent + "Enabled/StartButton", 3.0));
    EXPECT_FALSE(app::LookAt(kEvent + "Time").visible) << "no countdown before the first event";
    ASSERT_TRUE(Press(kEvent + "Enabled/StartButton"));
    Run(1.0);
    ASSERT_EQ(event->State(), StreamerEventController::EventState::Running);

    // During the event (its side buttons make way, so the controller's opener is the way in): the event's
    // countdown, and no start of any kind.
    SendOffersAway();
    ASSERT_NE(UIController::instance->OpenEventPopup(), nullptr);
    Run(0.3);
    EXPECT_TRUE(app::LookAt(kEvent + "InProgress").visible);
    EXPECT_FALSE(app::LookAt(kEvent + "Enabled/StartButton").visible)
        << "a running event offers no free start";
    EXPECT_FALSE(app::LookAt(kEvent + "Disabled").visible);
    const std::string first = Text(kEvent + "Time");
    // The text has the form of hours, minutes and seconds, two digits each with a one-character
    // separator. The fixed length makes the substr and index calls below valid.
    ASSERT_EQ(first.size(), 8u) << first;
    // The separator blinks, so its character depends on the moment of reading. The check borrows
    // whatever stands at index 2 and demands just the zero hours before it.
    EXPECT_EQ(first.substr(0, 3), "00" + std::string(1, first[2]));
    // Read with no frame stepped since the text, so label and controller speak of the same second.
    // A text of 00:14:32 gives 14 * 60 + 32 = 872, which must equal the time left without its full
    // hours.
    const int left = event->EventTimeLeft();
    EXPECT_EQ(std::stoi(first.substr(3, 2)) * 60 + std::stoi(first.substr(6, 2)), left % 3600) << first;
    Run(0.5);
    const std::string second = Text(kEvent + "Time");
    // Compares the separator alone, as the digits may or may not have moved on within half a
    // second.
    EXPECT_NE(first[2], second[2]) << "the separator blinks: " << first << " / " << second;
    LooksRight("guest-event-running.png");
    BackKey();
    Run(1.0);

    // After it: the wait's countdown and the paid starts; the wait running out while the popup is open
    // brings the free start back.
    PassSeconds(static_cast<int>(Data::Constants::eventInProgressTime()));
    Run(1.0);
    ASSERT_EQ(event->State(), StreamerEventController::EventState::Waiting);
    ASSERT_TRUE(Until(kCanvas + "GuestEvent/OfferButton", 900.0, 0.5));
    ASSERT_TRUE(Press(kCanvas + "GuestEvent/OfferButton"));
    // Waits for the close button because the free start, used for this the first time, is hidden
    // during the wait.
    ASSERT_TRUE(Until(kEvent + "CloseButton", 3.0));
    EXPECT_TRUE(app::LookAt(kEvent + "Disabled/VideoButton").visible);
    EXPECT_FALSE(app::LookAt(kEvent + "InProgress").visible);
    EXPECT_FALSE(app::LookAt(kEvent + "Enabled/StartButton").visible);
    EXPECT_FALSE(Text(kEvent + "Time").empty());
    // This game is offline: the free-rewards perk does not lift the wait here (online it would).
    PlayerData::PlayerSettingsWrapper()->IsFreeReward(true);
    Run(0.6);
    EXPECT_TRUE(app::LookAt(kEvent + "Disabled").visible) << "offline, a free-reward player waits too";
    EXPECT_FALSE(app::LookAt(kEvent + "Enabled/StartButton").visible);
    // The perk is taken back before the wait runs out, so the free start that appears next can
    // come from nothing but the elapsed time.
    PlayerData::PlayerSettingsWrapper()->IsFreeReward(false);
    PassSeconds(static_cast<int>(Data::Constants::eventWaitingTime()));
    Run(1.0);
    EXPECT_TRUE(app::LookAt(kEvent + "Enabled/StartButton").visible) << "the wait ran out while it was open";
    EXPECT_FALSE(app::LookAt(kEvent + "Disabled").visible);
    ASSERT_TRUE(Press(kEvent + "Enabled/StartButton"));
    Run(1.0);
    EXPECT_EQ(event->State(), StreamerEventController::EventState::Running);
    // The state alone would be the same after a paid start, so the recorded start type shows that
    // the returned button started the event for free.
    EXPECT_EQ(StreamerEventController::StreamEventStartType, Data::StreamEventStartType::Free);
}

// ---- the challenge offer and the VIP reward ----

// The challenge offer follows a language change while it is open; accepted, it starts the quest and, as
// every close does, ends the offer's vote. The VIP reward's lamps blink while it is up.
TEST_F(StreamGameFlow, TheChallengeOfferFollowsTheLanguageAndTheVipRewardsLampsBlink) {
    const std::string offer = kPopupLayer + "ChellangeOfferPopup/";
    // A quest made by hand. Its name and info are localization keys and not finished text, which
    // is what lets the open popup rewrite itself in another language.
    auto quest = std::make_shared<BaseQuestData>();
    quest->name = "quest_main_rank_1";
    quest->info = "quest_main_rank_1_info";
    quest->rewardValue = 12345;
    int accepted = 0, cancelled = 0;
    // Compares the pointers, so the accepted quest must be the very object that was offered and
    // not a copy with the same contents.
    const auto a = ChellangeOfferPopup::StartNewQuestEvent.Add([&](std::shared_ptr<BaseQuestData> q) {
        if (q == quest) ++accepted;
    });
    // This event also comes with an accepted offer, since it ends the vote on any close. One call
    // is therefore expected here too, and it does not mean that the player declined.
    const auto c = ChellangeOfferPopup::CancelQuestEvent.Add([&] { ++cancelled; });
    SendOffersAway();
    // Sets the language outright, so the English text kept below does not depend on the language
    // the game started in.
    Localizator::LocalizatorSetEnglish();
    QuestEventHooks::OpenChellangeOfferEvent.Invoke(quest);
    ASSERT_TRUE(Until(offer + "Buttons/AcceptButton", 3.0));
    EXPECT_EQ(Text(offer + "Info"), Localizator::localized("quest_main_rank_1_info"));
    const std::string english = Text(offer + "Info");
    Localizator::LocalizatorSetRussian();
    Frame();
    EXPECT_EQ(Text(offer + "Info"), Localizator::localized("quest_main_rank_1_info"));
    // The key's text must differ between the two languages. Otherwise the comparison above would
    // also hold for a label that was never rewritten.
    EXPECT_NE(Text(offer + "Info"), english) << "rewritten in the new language";
    Localizator::LocalizatorSetEnglish();
    Frame();
    EXPECT_EQ(Text(offer + "Info"), english);
    EXPECT_EQ(Text(offer + "RewardRow/Amount").substr(0, 1), "+");
    ASSERT_TRUE(PressTwice(offer + "Buttons/AcceptButton"));
    Run(1.0);
    ChellangeOfferPopup::StartNewQuestEvent.Remove(a);
    ChellangeOfferPopup::CancelQuestEvent.Remove(c);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(cancelled, 1);

    PlayerData::PlayerSettingsWrapper()->IsSubscriptionActive(true);
    // Puts the last VIP day one before the current one, so today's reward is still due when the
    // popup is asked for.
    Progress().SavedVipPlayDay(Progress().GetCurrentVipPlayDay() - 1);
    // A static flag, true just around the opening. It is set back before the assertions, because a
    // failed ASSERT returns at once and would leave it on for the tests that follow.
    TimeSyncer::IsDeviceUsingRealTime = true;
    SendOffersAway();
    auto* vip = dynamic_cast<DailyVipRewardPopup*>(UIController::instance->OpenDailyVipRewardPopup());
    TimeSyncer::IsDeviceUsingRealTime = false;
    ASSERT_NE(vip, nullptr);
    ASSERT_NE(vip->rouletteLight, nullptr);
    // The lamps may start on or off, so the first state is read and not assumed. From the opening,
    // 0.55 s spans one half-second blink but not two, which would bring the same state back.
    const bool on = vip->rouletteLight->IsOn();
    Run(0.55);
    EXPECT_NE(vip->rouletteLight->IsOn(), on) << "the lamps blink every half second";
    LooksRight("vip-reward.png");
}

}  // namespace

// ---- the level and rank rewards in free-reward mode ----

// With the free-rewards perk both reward popups show in their rows the multiplied reward that their accept
// button pays, levelled up by the new-level button until the first rank comes.
TEST_F(StreamGameFlow, InFreeRewardModeTheLevelAndRankRowsShowTheMultipliedReward) {
    auto* progress = PlayerData::ProgressWrapper();
    auto* table = PlayerSaveData::ProgressTables::Table("Rank");
    ASSERT_NE(table, nullptr);
    const int rankLevel = table->GetRankLevel("Rank", progress->Rank() + 1);
    // At least one ordinary level must lie before the rank, or the level popup would never be
    // seen. From level 3 with the rank at 5, the first round gives level 4 and its popup, the
    // second the rank.
    ASSERT_GT(rankLevel, progress->Level() + 1);
    PlayerData::PlayerSettingsWrapper()->IsFreeReward(true);
    bool sawLevel = false, sawRank = false;
    while (!sawRank) {
        SendOffersAway();
        // The full target plus one completes the level whatever progress is already there.
        progress->AddLevelProgress(progress->GetTargetLevelValue() + 1.0);
        ASSERT_TRUE(Until("MainGame/UI/CanvasMain/TopPanel/NewLevelButton", 5.0, 0.5));
        // Cleared a second time, as an offer may have come up during the half second that Until
        // lets pass and would cover the button.
        SendOffersAway();
        ASSERT_TRUE(Press("MainGame/UI/CanvasMain/TopPanel/NewLevelButton"));
        Run(0.5);
        // The popup that is open decides the branch: a rank popup ends the loop, and otherwise a
        // level popup must be there.
        if (auto* rank = Open<NewRankPopup>()) {
            sawRank = true;
            EXPECT_EQ(progress->Level(), rankLevel);
            // The expected texts use the popup's own base amounts and multiplier, so a row showing
            // the plain amount fails as soon as the multiplier is not 1. Viewers go through Plus
            // and the currencies through Short, as the rows format them differently.
            EXPECT_EQ(rank->softCountLabel->text,
                      AudienceRewards::Short(rank->softCount * rank->rewardMultiply));
            EXPECT_EQ(rank->hardCountLabel->text,
                      AudienceRewards::Short(rank->hardCount * rank->rewardMultiply));
            EXPECT_EQ(rank->viewersCountLabel->text,
                      AudienceRewards::Plus(rank->viewersCount * rank->rewardMultiply));
            // Lets the popup's opening tween and button block pass, since a press before that
            // would not collect.
            Run(2.5);
            ASSERT_TRUE(Press(kPopupLayer + "NewRankPopup/Buttons/CollectButton"));
        } else {
            auto* level = Open<NewLevelPopup>();
            ASSERT_NE(level, nullptr);
            sawLevel = true;
            EXPECT_EQ(level->softAmountLabel->text,
                      AudienceRewards::Short(level->softAmount * level->rewardMultiply));
            Run(2.5);
            ASSERT_TRUE(Press(kPopupLayer + "NewLevelPopup/Buttons/CollectButton"));
        }
        Run(1.0);
        // Ends the loop if the rank popup fails to come: once the level has passed the rank's
        // level, the test stops instead of levelling on without end.
        ASSERT_LE(progress->Level(), rankLevel);
    }
    EXPECT_TRUE(sawLevel);
    PlayerData::PlayerSettingsWrapper()->IsFreeReward(false);
}

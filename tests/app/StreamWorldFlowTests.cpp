// The streamer's world as the running game wires it: the cues a stream, the rating game and the guest
// event play, the chat reacting to what the player does, and the camera following the rating game.
#include "tests/app/StreamGameFlow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/SavedGame.h"
#include "core/CameraController.h"
#include "core/CameraFOVByIntension.h"
#include "core/SoundController.h"
#include "core/StreamController.h"
#include "core/chat/ChatController.h"
#include "core/chat/ChatMessageContainer.h"
#include "core/chat/CommentRateController.h"
#include "core/chat/UIChatElement.h"
#include "core/stream/StreamerEventController.h"
#include "data/localization/Localizator.h"
#include "engine/Tween.h"
#include "engine/ui/RectTransform.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/config/Constants.h"
#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/Camera.h"
#include "ui/UIController.h"
#include "ui/popups/AudienceRewards.h"
#include "ui/popups/NewEquipmentPopup.h"
#include "ui/popups/StreamPopups.h"

namespace {

// The clips started since the log was last cleared, oldest first.
std::vector<std::string> Cues() {
    std::vector<std::string> names;
    for (const engine::AudioPlayRecord& r : engine::AudioSource::Log()) names.push_back(r.clip);
    return names;
}

bool Heard(const std::string& clip) {
    const std::vector<std::string> cues = Cues();
    return std::find(cues.begin(), cues.end(), clip) != cues.end();
}

std::string Joined(const std::vector<std::string>& names) {
    std::string all;
    for (const std::string& n : names) all += n + " ";
    return all;
}

// The room in the middle of the screen, where a tap is the game's click.
constexpr engine::Vector2 kRoom{180.0f, 340.0f};

class StreamWorldFlow : public StreamGameFlow {
  protected:
    // The record as the next start would read it, without saving it first.
    static nlohmann::json Stored() {
        const app::SavedGame saved = app::ReadSavedGame();
        EXPECT_TRUE(saved.stored && saved.loads()) << saved.error;
        return saved.stored && saved.loads() ? nlohmann::json::parse(saved.json) : nlohmann::json{};
    }
    // The keys of the newest `count` lines of the history (it is bounded, so counts stop growing).
    static std::vector<std::string> NewestChatKeys(int count) {
        std::vector<std::string> keys;
        const ChatMessageCollectibleList& list = ChatMessageContainer::GetOrCreate().MessageList();
        for (int i = std::max(list.GetCount() - count, 0); i < list.GetCount(); ++i)
            if (const ChatMessage* m = list.GetMessage(i)) keys.push_back(m->messageKey);
        return keys;
    }
    static void StartRatingGame() {
        ASSERT_TRUE(Until(kCanvas + "RateGame/StartButton", 10.0, 0.5));
        ASSERT_TRUE(Press(kCanvas + "RateGame/StartButton"));
        Run(2.0);
        ASSERT_TRUE(CommentRateController::instance->IsActive());
    }
    // Answers the comment on show, right or wrong, and waits for the bar.
    static void Answer(bool right) {
        CommentRatePanel* panel = engine::GameObject::FindObjectOfType<CommentRatePanel>();
        ASSERT_NE(panel, nullptr);
        for (int i = 0; i < 600 && (!panel->hasMessage() || panel->isFillChanging()); ++i) Frame();
        ASSERT_TRUE(panel->hasMessage());
        const bool good = panel->currentMessage().GetSense() == Data::TypeMessageSense::Good;
        const bool like = right ? good : !good;
        ASSERT_TRUE(
            Press(kCanvas + (like ? "RateGame/RatePanel/LikeButton" : "RateGame/RatePanel/BanButton")));
        Run(1.0);
    }
};

}  // namespace

TEST_F(StreamWorldFlow, AWholeStreamPlaysItsCuesFromTheStartToTheReward) {
    engine::AudioSource::ClearLog();
    ASSERT_NO_FATAL_FAILURE(StartRecording());
    EXPECT_TRUE(Heard("RateGameProgressMove")) << "the start cue: " << Joined(Cues());

    engine::AudioSource::ClearLog();
    Tap(kRoom);
    Run(0.3);
    EXPECT_TRUE(Heard("Stream_Tap")) << "a counted tap: " << Joined(Cues());

    // Skipped for crystals: the recording ends with its cue, and the Publish face announces itself.
    engine::AudioSource::ClearLog();
    ASSERT_TRUE(Press(kCanvas + "StreamPanel/StreamButton"));
    ASSERT_TRUE(Until(kPopupLayer + "SkipStreamPopup/SkipButton", 3.0, 2.5));
    ASSERT_TRUE(Press(kPopupLayer + "SkipStreamPopup/SkipButton"));
    Run(3.0);
    ASSERT_EQ(StreamController::instance->State(), StreamController::StreamState::AwaitingPublication);
    EXPECT_TRUE(Heard("Stream_Ready")) << Joined(Cues());
    EXPECT_TRUE(Heard("SM_TakeReward")) << "ready to publish: " << Joined(Cues());

    engine::AudioSource::ClearLog();
    ASSERT_TRUE(Press(kCanvas + "StreamPanel/StreamButton"));
    Run(0.5);
    EXPECT_TRUE(Heard("SM_Win")) << "the reward popup's cue: " << Joined(Cues());
}

TEST_F(StreamWorldFlow, TheRatingGamePlaysItsCuesMovesTheCameraAndFreezesTheZoom) {
    CameraController* camera = engine::GameObject::FindObjectOfType<CameraController>();
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->camera);
    // Fast taps zoom in; the rating game then holds the zoom where it was.
    for (int i = 0; i < 30; ++i) Tap(kRoom);
    engine::AudioSource::ClearLog();
    StartRatingGame();
    const float fov = camera->camera->fieldOfView;
    EXPECT_TRUE(Heard("RateGameStart")) << Joined(Cues());
    EXPECT_TRUE(Heard("RateGameBlaBla")) << "the chatter under the game: " << Joined(Cues());
    const engine::Vector3 at = camera->camera->transform()->localPosition();
    EXPECT_NEAR(at.x, camera->pos1.x, 1e-3);
    EXPECT_NEAR(at.y, camera->pos1.y, 1e-3);
    EXPECT_NEAR(at.z, camera->pos1.z, 1e-3);
    EXPECT_NEAR(camera->rotatingTransform->localEulerAngles().y, 345.0f, 0.01f)
        << "the room turns to the panel";

    engine::AudioSource::ClearLog();
    Answer(true);
    Answer(true);
    Answer(false);
    const std::vector<std::string> cues = Cues();
    EXPECT_TRUE(Heard("RateGameLike") || Heard("RateGameDislike")) << Joined(cues);
    EXPECT_TRUE(Heard("RateGameError")) << Joined(cues);
    EXPECT_TRUE(Heard("RateGameProgressMove")) << "the bar moved up: " << Joined(cues);
    EXPECT_FLOAT_EQ(camera->camera->fieldOfView, fov) << "the zoom stays frozen during the game";

    // Left with the back key: the result comes up, the chatter stops, and its close sends the camera home.
    BackKey();
    ASSERT_TRUE(Until(kPopupLayer + "RateGameRewardPopup/TakeButton", 5.0));
    SoundAndMusicTools::SoundController* sound = SoundAndMusicTools::SoundController::current();
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->blaBlaAudio) << "the chatter was stopped";
    ASSERT_TRUE(Press(kPopupLayer + "RateGameRewardPopup/TakeButton"));
    Run(1.5);
    const engine::Vector3 home = camera->camera->transform()->localPosition();
    EXPECT_NEAR(home.x, camera->defaultPosition.x, 1e-3);
    EXPECT_NEAR(home.z, camera->defaultPosition.z, 1e-3);
}

TEST_F(StreamWorldFlow, ARatingResultRefusedByAnotherPopupIsOfferedWhenItClosesAndTakenIntoTheSaveAtOnce) {
    StartRatingGame();
    for (int i = 0; i < 8; ++i) Answer(true);
    // The info popup comes over the game, and the back key ends the game behind it.
    ASSERT_TRUE(Press(kCanvas + "InfoButton"));
    Run(1.0);
    BackKey();
    Run(3.0);
    ASSERT_NE(CommentRateController::instance, nullptr);
    EXPECT_FALSE(CommentRateController::instance->IsActive());
    ASSERT_TRUE(CommentRateController::instance->PendingResult().has_value());
    // Whatever is still open closes; the result follows it.
    ASSERT_TRUE(Until(kPopupLayer + "RateGameRewardPopup/TakeButton", 10.0))
        << "the result is offered once the popup in its way has closed";

    const double soft = Resources().SoftCurrency();
    const double paid = CommentRateController::instance->PendingResult()->FreeAmount();
    ASSERT_GT(paid, 0.0) << CommentRateController::instance->PendingResult()->amount << " income "
                         << Income();
    // Each button says what it pays: the take its third, the video the whole sum the row shows.
    EXPECT_EQ(app::LookAt(kPopupLayer + "RateGameRewardPopup/TakeButton/Face/Label").text.value_or(""),
              AudienceRewards::Plus(paid));
    EXPECT_EQ(app::LookAt(kPopupLayer + "RateGameRewardPopup/VideoButton/Face/Label").text.value_or(""),
              AudienceRewards::Plus(CommentRateController::instance->PendingResult()->amount));
    ASSERT_TRUE(Press(kPopupLayer + "RateGameRewardPopup/TakeButton"));
    EXPECT_GE(scriptplay::SavedSoft(Stored()), soft + paid)
        << "the reward is in the store the moment it is taken";

    // The button works again for the rest of the session: the chat earns the next game, and it starts.
    Run(1.0);
    ASSERT_TRUE(Until(kCanvas + "RateGame/StartButton", 900.0, 0.5)) << "the chat earned the next game";
    ASSERT_TRUE(Press(kCanvas + "RateGame/StartButton"));
    Run(2.0);
    EXPECT_TRUE(CommentRateController::instance->IsActive()) << "a new game started";
}

TEST_F(StreamWorldFlow, AfterANewMouseTheChatTalksAboutItAndTheLinesHaveAvatars) {
    // Money for the first upgrade, bought through the upgrade popup as a player buys them.
    ASSERT_TRUE(Resources().AddCurrency(Data::CurrencyType::Soft, 1e6));
    const std::string rows = kPopupLayer + "AllImprovementsPopup/Panels/Equipment/Viewport/Content/";
    ASSERT_TRUE(Press(kCanvas + "BottomPanel/UpgradeButtons/UpgradeButton"));
    ASSERT_TRUE(Until(rows + "EquipmentRow0/Button", 3.0, 1.0));
    ASSERT_TRUE(Press(rows + "EquipmentRow0/Button")) << "the mouse row";
    ASSERT_TRUE(Until(kPopupLayer + "NewEquipmentPopup/Buttons/InstallButton", 3.0, 1.0));
    // The lines as they are posted: the topic holds for the next two, whatever their sense.
    std::vector<std::pair<Data::TypeMessageSense, std::string>> posted;
    const auto token = ChatMessageContainer::NewMessageEvent.Add(
        [&posted](Data::TypeMessageSense sense) { posted.emplace_back(sense, NewestChatKeys(1).front()); });
    // The popup announces the purchase once it has closed; the lines from then on are the ones to read.
    bool announced = false;
    const auto announce = NewEquipmentPopup::NewEquipmentEvent.Add([&](Data::EquipmentType, int) {
        announced = true;
        posted.clear();
        EXPECT_EQ(ChatController::instance->state(), Data::TypeChatState::NewEquipmentMouse);
    });
    ASSERT_TRUE(Press(kPopupLayer + "NewEquipmentPopup/Buttons/InstallButton"));
    Run(60.0);
    ChatMessageContainer::NewMessageEvent.Remove(token);
    NewEquipmentPopup::NewEquipmentEvent.Remove(announce);
    ASSERT_TRUE(announced);
    ASSERT_GE(posted.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        if (posted[i].first != Data::TypeMessageSense::None) continue;
        EXPECT_EQ(posted[i].second.rfind("chat_equipment_mouse_", 0), 0u)
            << "a line about the new mouse: " << posted[i].second;
    }
    EXPECT_EQ(ChatController::instance->state(), Data::TypeChatState::None) << "then the talk moves on";
    const ChatMessageCollectibleList& list = ChatMessageContainer::GetOrCreate().MessageList();
    const ChatMessage* last = list.GetMessage(list.GetCount() - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->icon.empty()) << "each line has its viewer's avatar";
}

TEST_F(StreamWorldFlow, TheChatIsSilentDuringAConferenceAndStartsOnceAtTheStartOfAScene) {
    EXPECT_EQ(Logged(engine::LogType::Warning, "Chat already started"), false)
        << "one start at the start of the scene, and its repeat says nothing";
    ASSERT_TRUE(ChatController::instance->IsActive());
    Progress().AddAudienceCount(Data::AudienceType::Viewers, 5000, false);
    ASSERT_NE(UIController::instance->OpenConferenceInvitationPopup(), nullptr);
    ASSERT_TRUE(Until(kPopupLayer + "ConferenceInvitationPopup/Buttons/AcceptButton", 3.0));
    ASSERT_TRUE(Press(kPopupLayer + "ConferenceInvitationPopup/Buttons/AcceptButton"));
    Run(1.0);
    ASSERT_TRUE(UIController::instance->isConferenceOpened());
    int posted = 0;
    const auto token =
        ChatMessageContainer::NewMessageEvent.Add([&posted](Data::TypeMessageSense) { ++posted; });
    Run(3.0);
    ChatMessageContainer::NewMessageEvent.Remove(token);
    EXPECT_FALSE(ChatController::instance->IsActive());
    EXPECT_EQ(posted, 0) << "no line posted while the conference is on";
}

TEST_F(StreamWorldFlow, TheStreamPanelMakesWayForTheRatingGameFliesOutWhenDoneAndThePublishFaceShines) {
    ASSERT_NO_FATAL_FAILURE(StartRecording());
    Run(0.5);
    const std::string recording = kCanvas + "StreamPanel/Recording";
    ASSERT_TRUE(app::LookAt(recording + "/Timer").visible) << "the panel grew in";
    EXPECT_EQ(app::LookAt(kCanvas + "StreamPanel/StreamButton/Face/Label").text.value_or(""), "Speed up");

    // The rating game takes the place of the chat; the panel shrinks away and comes back after it.
    StartRatingGame();
    EXPECT_FALSE(app::LookAt(recording + "/Timer").visible) << "hidden over the rating game";
    BackKey();
    Run(1.5);
    EXPECT_TRUE(app::LookAt(recording + "/Timer").visible) << "back once the game has closed";

    // Skipped for crystals: the panel flies out with its done mark, then the button shines for Publish.
    ASSERT_TRUE(Press(kCanvas + "StreamPanel/StreamButton"));
    ASSERT_TRUE(Until(kPopupLayer + "SkipStreamPopup/SkipButton", 3.0, 2.5));
    ASSERT_TRUE(Press(kPopupLayer + "SkipStreamPopup/SkipButton"));
    Run(0.4);
    EXPECT_TRUE(app::LookAt(recording + "/DoneIcon").visible) << "the done mark flies with the panel";
    const double hard = Hard();
    ASSERT_TRUE(Press(kCanvas + "StreamPanel/StreamButton"));
    Run(0.3);
    EXPECT_EQ(Open<StreamRewardPopup>(), nullptr) << "the button is blocked while the panel flies";
    EXPECT_EQ(Hard(), hard);
    Run(2.0);
    EXPECT_FALSE(app::LookAt(recording + "/Timer").visible);
    EXPECT_TRUE(app::LookAt(kCanvas + "StreamPanel/StreamButton/Shine").visible);
    EXPECT_EQ(app::LookAt(kCanvas + "StreamPanel/StreamButton/Face/Label").text.value_or(""), "Publish");
    Shot("stream-publish.png");
}

TEST_F(StreamWorldFlow, ARudeAnswerToAViewerTurnsTheEmojiNegativeUntilTheNextTap) {
    UIEmojiController* emoji = ChatController::instance->emoji.get();
    ASSERT_NE(emoji, nullptr) << "the chat has its emoji";
    EXPECT_TRUE(emoji->IsCycleRunning()) << "started with the chat";
    ASSERT_NE(UIController::instance->OpenQuestionPopup(), nullptr);
    ASSERT_TRUE(Until(kPopupLayer + "QuestionPopup/Answers/Aggressive", 3.0));
    ASSERT_TRUE(Press(kPopupLayer + "QuestionPopup/Answers/Aggressive"));
    Run(1.0);
    EXPECT_EQ(emoji->CurrentEmojiType(), Data::EmojiType::negative);
    Run(3.0);
    Tap(kRoom);
    Run(0.5);
    EXPECT_EQ(emoji->CurrentEmojiType(), Data::EmojiType::positive) << "a tap cheers the viewers up";
}

// Each chat line takes the height its wrapped text needs, so no row lies under the next line, whatever the
// language.
TEST_F(StreamWorldFlow, ChatLinesNeverOverlapInEnglishOrInALongLanguage) {
    using Kestrova::Localization::Localizator;
    using Kestrova::Localization::SystemLanguage;
    for (SystemLanguage language : {SystemLanguage::English, SystemLanguage::Russian}) {
        Localizator::SetLanguage(language);
        int checks = 0;
        for (int second = 0; second < 90; ++second) {
            Run(1.0);
            std::vector<UIChatElement*> lines = ChatController::instance->MovingElements();
            for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
                auto* older = dynamic_cast<engine::ui::RectTransform*>(lines[i]->RectTransform());
                auto* newer = dynamic_cast<engine::ui::RectTransform*>(lines[i + 1]->RectTransform());
                ASSERT_NE(older, nullptr);
                ASSERT_NE(newer, nullptr);
                if (engine::Tweens::IsTweening(lines[i]->RectTransform()) ||
                    engine::Tweens::IsTweening(lines[i + 1]->RectTransform()))
                    continue;
                const float newerTop = newer->localPosition().y + newer->rect().height;
                EXPECT_GE(older->localPosition().y, newerTop - 0.5f)
                    << Localizator::LanguageName(language) << ": \"" << lines[i + 1]->LabelText()
                    << "\" runs into the line above";
                ++checks;
            }
            // The newest line comes to rest on the chat's bottom row, with no empty gap under it.
            if (!lines.empty() && !engine::Tweens::IsTweening(lines.back()->RectTransform())) {
                EXPECT_LE(lines.back()->RectTransform()->localPosition().y, 10.0f)
                    << Localizator::LanguageName(language) << ": the newest line stands above an empty row";
            }
        }
        EXPECT_GT(checks, 20) << Localizator::LanguageName(language);
        Shot("chat-" + Localizator::LanguageName(language) + ".png");
    }
}

TEST_F(StreamWorldFlow, TheGuestOfferMakesWayForTheRatingGameAndTheEventTimerBlinksItsColon) {
    StreamerEventController* event = StreamerEventController::instance;
    ASSERT_NE(event, nullptr);
    ASSERT_TRUE(Until(kCanvas + "GuestEvent/OfferButton", 900.0, 0.5));
    StartRatingGame();
    EXPECT_FALSE(app::LookAt(kCanvas + "GuestEvent/OfferButton").visible) << "the offer is not over the game";
    BackKey();
    Run(1.0);
    ASSERT_TRUE(Until(kCanvas + "GuestEvent/OfferButton", 5.0, 0.5)) << "the offer comes back after the game";

    engine::AudioSource::ClearLog();
    ASSERT_TRUE(Press(kCanvas + "GuestEvent/OfferButton"));
    ASSERT_TRUE(Until(kPopupLayer + "EventPopup/Enabled/StartButton", 3.0));
    ASSERT_TRUE(Press(kPopupLayer + "EventPopup/Enabled/StartButton"));
    Run(1.0);
    ASSERT_EQ(event->State(), StreamerEventController::EventState::Running);
    EXPECT_TRUE(Heard("StreamEvent")) << "the event's loop plays: " << Joined(Cues());
    bool colon = false, blank = false;
    for (int i = 0; i < 8; ++i) {
        Run(0.25);
        const std::string text = app::LookAt(kCanvas + "GuestEvent/Timer/Label").text.value_or("");
        colon = colon || text.find(':') != std::string::npos;
        blank = blank || (text.size() == 5 && text[2] == ' ');
    }
    EXPECT_TRUE(colon && blank) << "mm:ss and mm ss in turn";
}

// The main screen hears the rating game through its activation event: the game started by its button takes
// the screen (the top panel and the game buttons go, popups count as blocked, the button's face makes way for
// the panel), and left by the panel's close control gives it back.
TEST_F(StreamWorldFlow, TheRatingGameTakesTheMainScreenWhileOpenAndGivesItBackWhenLeft) {
    UIController* ui = UIController::instance;
    ASSERT_NE(ui, nullptr);
    const auto scale = [](const std::string& path) {
        const app::WidgetLook look = app::LookAt(kCanvas + path);
        return look.object != nullptr ? look.object->transform()->localScale().x : -1.0f;
    };
    ASSERT_TRUE(Until(kCanvas + "RateGame/StartButton", 10.0, 0.5));
    EXPECT_TRUE(app::LookAt(kCanvas + "TopPanel").visible);
    EXPECT_FALSE(ui->IsRateGameActive());

    StartRatingGame();
    EXPECT_TRUE(ui->IsRateGameActive());
    EXPECT_TRUE(UIController::isPopupBlocked);
    EXPECT_FALSE(app::LookAt(kCanvas + "TopPanel").visible);
    EXPECT_FLOAT_EQ(scale("BottomPanel/StoreButton"), 0.0f) << "the game buttons scaled out";
    EXPECT_FLOAT_EQ(scale("BottomPanel/UpgradeButtons"), 0.0f);
    EXPECT_FALSE(app::LookAt(kCanvas + "RateGame/StartButton").visible) << "the panel stands in its place";
    // A stream cannot be started beside it: the stream button opens no chooser while the game is open.
    ASSERT_TRUE(Press(kCanvas + "StreamPanel/StreamButton"));
    Run(1.0);
    EXPECT_FALSE(app::LookAt("MainGame/PopupLayer/Popups/ChooseGamePopup").visible)
        << "no game chooser over the rating game";

    ASSERT_TRUE(Press(kCanvas + "RateGame/RatePanel/CloseButton"));
    Run(1.5);
    EXPECT_FALSE(CommentRateController::instance->IsActive());
    EXPECT_FALSE(ui->IsRateGameActive());
    EXPECT_FALSE(UIController::isPopupBlocked);
    EXPECT_TRUE(app::LookAt(kCanvas + "TopPanel").visible);
    EXPECT_FLOAT_EQ(scale("BottomPanel/StoreButton"), 1.0f);
    EXPECT_TRUE(app::LookAt(kCanvas + "RateGame/StartButton").visible) << "left before an answer, it waits";
}

// The second streamer's window: offered small with its REC icon blinking, full size with the guest
// streaming and the icon lit once the event runs from the popup, and small and gone again when its time
// is over.
TEST_F(StreamWorldFlow, TheGuestWindowGrowsWithTheEventItsRecIconBlinksUntilThenAndItShrinksAway) {
    StreamerEventController* event = StreamerEventController::instance;
    ASSERT_NE(event, nullptr);
    ASSERT_TRUE(Until(kCanvas + "GuestEvent/OfferButton", 900.0, 0.5));
    engine::GameObject* window = app::LookAt(kCanvas + "GuestEvent/Window").object;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(app::LookAt(kCanvas + "GuestEvent/Window").visible);
    EXPECT_FLOAT_EQ(window->transform()->localScale().x, 0.6f) << "offered at the small size";
    auto* rec = app::LookAt(kCanvas + "GuestEvent/Window/RecIcon").object->GetComponent<engine::ui::Image>();
    auto* second =
        app::LookAt(kCanvas + "GuestEvent/Window/SecondStreamer").object->GetComponent<engine::Animator>();
    ASSERT_NE(rec, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->GetFloat("active"), 0.0f);
    bool lit = false, dark = false;
    for (int i = 0; i < 8; ++i) {
        Run(0.25);
        (rec->enabled() ? lit : dark) = true;
    }
    EXPECT_TRUE(lit && dark) << "the REC icon blinks while the guest is only offered";

    ASSERT_TRUE(Press(kCanvas + "GuestEvent/OfferButton"));
    ASSERT_TRUE(Until(kPopupLayer + "EventPopup/Enabled/StartButton", 3.0));
    ASSERT_TRUE(Press(kPopupLayer + "EventPopup/Enabled/StartButton"));
    Run(1.5);
    ASSERT_EQ(event->State(), StreamerEventController::EventState::Running);
    EXPECT_FLOAT_EQ(window->transform()->localScale().x, 1.0f) << "full size with the guest on";
    EXPECT_FLOAT_EQ(second->GetFloat("active"), 1.0f) << "the guest streams";
    EXPECT_TRUE(app::LookAt(kCanvas + "GuestEvent/Timer").visible);
    for (int i = 0; i < 6; ++i) {
        Run(0.25);
        EXPECT_TRUE(rec->enabled()) << "steady during the event";
    }
    Shot("guest-window.png");

    // The event's time passes on the clock it is measured on; the next half tick ends it.
    PassSeconds(static_cast<int>(Data::Constants::eventInProgressTime()) + 1);
    Run(1.0);
    EXPECT_NE(event->State(), StreamerEventController::EventState::Running);
    EXPECT_FLOAT_EQ(second->GetFloat("active"), 0.0f);
    EXPECT_FALSE(app::LookAt(kCanvas + "GuestEvent/Timer").visible);
    EXPECT_FALSE(app::LookAt(kCanvas + "GuestEvent/Window").visible) << "shrunk to the offer size, then gone";
}

// The rating button's faces and the game's own controls: the free first game opens full size with its score
// bar and coin; a wrong answer turns the bar red and the close control ends the game as lost; the button then
// shows its locked face, whose bar fills as the chat posts until the next game is earned.
TEST_F(StreamWorldFlow, TheRatingButtonShowsOneFaceTheCloseControlEndsTheGameAndTheChatFillsTheNextStart) {
    const auto shown = [](const char* face) { return app::LookAt(kCanvas + "RateGame/" + face).visible; };
    ASSERT_TRUE(Until(kCanvas + "RateGame/StartButton", 10.0, 0.5));
    EXPECT_FALSE(shown("LockedByProgress"));
    EXPECT_FALSE(shown("LockedByLevel"));
    StartRatingGame();
    auto* rect = dynamic_cast<engine::ui::RectTransform*>(
        app::LookAt(kCanvas + "RateGame/RatePanel").object->transform());
    ASSERT_NE(rect, nullptr);
    EXPECT_FLOAT_EQ(rect->sizeDelta().y, 156.0f) << "open at full size";
    EXPECT_TRUE(app::LookAt(kCanvas + "RateGame/RatePanel/Progress/Coin").visible);
    auto* scoreBar = app::LookAt(kCanvas + "RateGame/RatePanel/Progress/Bar/Fill")
                         .object->GetComponent<engine::ui::Image>();
    EXPECT_EQ(scoreBar->type, engine::ui::ImageType::Filled);
    EXPECT_FLOAT_EQ(scoreBar->fillAmount, 0.0f) << "no answer yet";
    Shot("rate-game.png");

    Answer(false);
    auto* fill = app::LookAt(kCanvas + "RateGame/RatePanel/Progress/Bar/Fill")
                     .object->GetComponent<engine::ui::Image>();
    EXPECT_EQ(fill->sprite, "rate_fill_negative") << "a wrong answer colours the bar";
    ASSERT_TRUE(Press(kCanvas + "RateGame/RatePanel/CloseButton"));
    ASSERT_TRUE(Until(kPopupLayer + "RateGameLosePopup/TakeButton", 5.0)) << "one wrong answer loses";
    EXPECT_FALSE(CommentRateController::instance->IsActive());
    ASSERT_TRUE(Press(kPopupLayer + "RateGameLosePopup/TakeButton"));
    Run(2.0);
    EXPECT_TRUE(shown("LockedByProgress")) << "the next game is earned by the chat";
    EXPECT_FALSE(shown("StartButton"));
    auto* bar =
        app::LookAt(kCanvas + "RateGame/LockedByProgress/Bar/Fill").object->GetComponent<engine::ui::Image>();
    const float before = bar->fillAmount;
    Run(60.0);
    EXPECT_GT(bar->fillAmount, before) << "each friendly or rude chat line fills it";
    Shot("rate-locked.png");
}

// The main screen follows what the game raises: the full level bar (its button and the "NewLevelReady"
// cue), the guest streamer's event (the stream flag the rating game and the streamer read) and the
// conference (the can pops up with its looping animation and goes once the welcome has loaded).
TEST_F(StreamWorldFlow, TheMainScreenAnswersAFullLevelBarAGuestEventAndAConference) {
    UIController* ui = UIController::instance;
    ASSERT_NE(ui, nullptr);
    engine::AudioSource::ClearLog();
    // Earnings fill the bar (a big take's worth): the progress raises its full-bar event.
    Progress().AddLevelProgress(Progress().GetTargetLevelValue() + 1.0);
    ASSERT_TRUE(Until(kCanvas + "TopPanel/NewLevelButton", 5.0, 0.5));
    EXPECT_TRUE(Heard("NewLevelReady")) << Joined(Cues());

    EXPECT_FALSE(ui->isStreamActive);
    ASSERT_TRUE(Until(kCanvas + "GuestEvent/OfferButton", 900.0, 0.5));
    ASSERT_TRUE(Press(kCanvas + "GuestEvent/OfferButton"));
    ASSERT_TRUE(Until(kPopupLayer + "EventPopup/Enabled/StartButton", 3.0));
    ASSERT_TRUE(Press(kPopupLayer + "EventPopup/Enabled/StartButton"));
    Run(1.0);
    EXPECT_TRUE(ui->isStreamActive) << "the guest's event runs";

    ASSERT_TRUE(ui->canTransform);
    ASSERT_FALSE(ui->canAnimation.empty()) << "the can's animation is found though its canvas is off";
    EXPECT_FALSE(ui->canTransform->gameObject()->activeInHierarchy());
    Progress().AddAudienceCount(Data::AudienceType::Viewers, 5000, false);
    // An offer that came up meanwhile is sent away first.
    for (int i = 0; i < 10 && ui->OpenConferenceInvitationPopup() == nullptr; ++i) {
        engine::Input::QueueKeyDown(engine::KeyCode::Escape);
        Frame();
        engine::Input::QueueKeyUp(engine::KeyCode::Escape);
        Run(1.0);
    }
    ASSERT_TRUE(Until(kPopupLayer + "ConferenceInvitationPopup/Buttons/AcceptButton", 3.0));
    ASSERT_TRUE(Press(kPopupLayer + "ConferenceInvitationPopup/Buttons/AcceptButton"));
    Run(0.5);
    EXPECT_TRUE(ui->canTransform->gameObject()->activeInHierarchy()) << "the can pops up";
    EXPECT_TRUE(ui->canAnimation[0]->isPlaying());
    Run(4.0);
    EXPECT_FALSE(ui->canTransform->gameObject()->activeSelf()) << "gone once the welcome has loaded";
}

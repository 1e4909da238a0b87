/*
 * Drives the popups around a stream: picking a game, skipping the rest of a recording, publishing
 * it, paying its rated reward and offering the guest event. Setup hands the stream controller to
 * the popups that work on a recording, while the event offer reads the event controller for its
 * state. OnShow or Init clears a one-shot flag (picked, pressed or taken), and the first accepted
 * tap or finished video sets it, so an opening acts once and then hides. Work that needs the
 * screen free, such as starting the stream or opening the store, runs in the callback given to
 * Hide.
 */
#include "ui/popups/StreamPopups.h"

#include "services/FirebaseAnalytics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Metronome.h"
#include "core/StreamController.h"
#include "core/chat/CommentRateController.h"
#include "core/stream/StreamerEventController.h"
#include "ui/UIController.h"
#include "ui/widgets/GuestEventView.h"
#include "ui/widgets/UIButtonSetup.h"
#include "engine/ui/Selectable.h"
#include "ui/widgets/RateGameView.h"
#include "ui/popups/RateGamePopups.h"
#include "data/config/RemoteConfig.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/save/PlayerSettingsWrapper.h"
#include "core/InternetConnection.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/ReflectComponent.h"
#include "engine/Debug.h"
#include "engine/Instantiate.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/ui/LayoutGroup.h"
#include "core/CustomeSoundController.h"
#include "data/helpers/SlicedProgressBar.h"
#include "data/save/ProgressDataWrapper.h"
#include "ui/popups/AudienceRewards.h"
#include "core/stream/StreamPanel.h"

using engine::reflect::ComponentRegistry;
using Kestrova::Localization::Localizator;

// Labels and keys are paired by index and the shorter list decides: with three labels and two keys
// the third label keeps its text.
void StreamPopupBase::Relabel() {
    for (size_t i = 0; i < labels.size() && i < labelKeys.size(); ++i)
        if (labels[i]) labels[i]->SetText(Localizator::localized(labelKeys[i]));
}

// ---- the game chooser ----

void ChooseGamePopup::Setup(Controllers::StreamController* controller) {
    // The cells are built once per popup; a later call returns here and keeps the first controller
    // and its list.
    if (isInited) return;
    streamController = controller;
    engine::Transform* parent = gamesGroup ? gamesGroup.get() : transform();
    // Stands in for the list when there is no controller, so the loop builds no game cells and
    // only the empty cell follows.
    const std::vector<StreamGame> none;
    const std::vector<StreamGame>& games =
        controller != nullptr ? controller->StreamGamesSettings_().GetStreamGames() : none;
    for (const StreamGame& game : games) {
        engine::GameObject* cellObject = engine::Instantiate(streamGameUIPrefab, parent);
        auto* cell = cellObject != nullptr ? cellObject->GetComponent<StreamGameUI>() : nullptr;
        if (cell == nullptr) {
            engine::Debug::LogError("ChooseGamePopup: the cell template " + streamGameUIPrefab +
                                    " has no StreamGameUI");
            // One bad template costs only its own cell; the other games are still listed.
            continue;
        }
        // A cell is found by its game: Games/Game1, Games/Game2...
        cellObject->SetName("Game" + std::to_string(game.Id));
        cell->Init(game);
        // The cell is kept with its token so that OnDestroy can take this very handler off again.
        // The handler holds a Ref and tests it before use instead of relying on a bare this.
        listening.emplace_back(
            cell, cell->OnClicked.Add([self = engine::Ref<ChooseGamePopup>(this)](const StreamGame& picked) {
                if (self) self->PickGame(picked);
            }));
    }
    // Built after the loop, so the empty cell comes behind the games under the same parent.
    if (engine::GameObject* empty = engine::Instantiate(emptyGamePrefab, parent)) {
        empty->SetName("Empty");
    } else {
        engine::Debug::LogError("ChooseGamePopup: no empty cell template " + emptyGamePrefab);
    }
    // Laid out at once, now that the cells are all in place. A parent without a RectTransform
    // skips this step.
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(parent))
        engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    isInited = true;
}

void ChooseGamePopup::OnShow() {
    Relabel();
    // Lets the reused popup take a pick again; the flag stays set from the pick of the previous
    // opening.
    picked = false;
    // The cells keep the language they were built in; a new language names the games anew.
    for (auto& [cell, token] : listening)
        if (cell) cell->Init(cell->gameSetting);
}

// Takes the handlers off the cells that still exist before the list of tokens is dropped.
void ChooseGamePopup::OnDestroy() {
    for (auto& [cell, token] : listening)
        if (cell) cell->OnClicked.Remove(token);
    listening.clear();
    StreamPopupBase::OnDestroy();
}

// The first pick wins: further taps are ignored once a game is picked or the popup is closing.
void ChooseGamePopup::PickGame(const StreamGame& game) {
    if (picked || IsClosing()) return;
    picked = true;
    // The controller and a copy of the game travel in the callback, so it needs nothing from the
    // popup. The pointer is compared with the live instance before it is used, since the callback
    // runs after the close.
    Hide([controller = streamController, game] {
        // The scene may have gone while the chooser closed.
        if (controller != nullptr && controller == StreamController::instance)
            (void)controller->StartStream(game);
    });
}

// A tap outside closes the chooser without starting a stream.
void ChooseGamePopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    Hide();
}

// ---- skipping the rest of a recording ----

void SkipStreamPopup::Setup(Controllers::StreamController* controller) {
    streamController = controller;
    ShowPriceAndTime();
}

void SkipStreamPopup::Update() {
    // After an accepted press the figures stand still while the popup closes.
    if (!pressed) ShowPriceAndTime();
}

void SkipStreamPopup::ShowPriceAndTime() {
    if (streamController == nullptr) return;
    // Asked every frame, written only when a figure changed or the label no longer shows it.
    if (hardAmount) {
        // Both the number and the label's text are compared: the text check also catches a label
        // that something else, such as Relabel, has overwritten.
        const int price = streamController->GetSkipPrice();
        if (price != shownPrice_ || hardAmount->GetText() != shownPriceText_) {
            shownPrice_ = price;
            shownPriceText_ = "\u2666 " + std::to_string(price);
            hardAmount->SetText(shownPriceText_);
        }
    }
    if (timeLabel) {
        // Works like the price above: the time is formatted again only when the number moved or
        // the label lost its text.
        const int left = streamController->GetTimeLeft();
        if (left != shownTime_ || timeLabel->GetText() != shownTimeText_) {
            shownTime_ = left;
            shownTimeText_ = StreamPanel::GetStringTime(left);
            timeLabel->SetText(shownTimeText_);
        }
    }
}

void SkipStreamPopup::OnShow() {
    Relabel();
    pressed = false;
}

void SkipStreamPopup::SkipByHardCurrency() {
    if (pressed || IsClosing() || streamController == nullptr) return;
    auto* resources = PlayerData::ResourcesWrapper();
    // Only a known shortage leads to the store. Without a resources wrapper the request goes on to
    // the controller, whose result decides.
    if (resources != nullptr &&
        !resources->IsEnoughCurrency(Data::CurrencyType::Hard, streamController->GetSkipPrice())) {
        // The store is refused while this popup holds the screen, so it opens once this one has gone.
        pressed = true;
        Hide([] { (void)UIController::OpenStorePopup(0); });
        return;
    }
    // Any result but Skipped leaves the popup open with pressed still false, so the player can try
    // again.
    if (streamController->SkipByHardCurrency() != StreamController::SkipResult::Skipped) return;
    pressed = true;
    Hide();
}

// The flag is set before the base handler runs, so a second call or a crystal tap cannot skip
// again. Unlike the paid skip, this one closes the popup whatever the controller answers.
void SkipStreamPopup::OnRewardSuccess() {
    if (pressed) return;
    pressed = true;
    BasePopup::OnRewardSuccess();
    if (streamController != nullptr) (void)streamController->SkipByVideo();
    Hide();
}

void SkipStreamPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    Hide();
}

// ---- ready to publish ----

void ReadyToPublishStreamPopup::Publish() {
    if (IsClosing()) return;
    // The reward popup opens from the hide callback, after this one has closed. The UI controller
    // is looked up at that moment and tested, as it may have gone by then.
    Hide([controller = streamController] {
        if (UIController* ui = UIController::instance) (void)ui->OpenStreamRewardPopup(controller);
    });
}

// ---- the stream's reward ----

namespace {

void ScaleTo(engine::Transform* t, float scale) {
    if (t != nullptr) t->SetLocalScale(engine::Vector3{scale, scale, scale});
}

// Grows to full size from the current scale, which Setup has put at zero. The transform is also
// the tween's target, which is how StopShow finds it; a missing transform gets an empty delay of
// the same length.
engine::Tween Grow(engine::Transform* t, float duration) {
    if (t == nullptr) return engine::Tweens::DelayedCall(duration, [] {});
    return engine::Tweens::Scale(*t, 1.0f, duration).SetTarget(t);
}

}  // namespace

// Null without a controller, so the caller must test the result.
const StreamGamesSettings* StreamRewardPopup::streamGamesSettings() const {
    return streamController != nullptr ? &streamController->StreamGamesSettings_() : nullptr;
}

void StreamRewardPopup::OnShow() {
    Relabel();
    taken = false;
    showFinished = false;
}

// Draws the rating first, since the description, the reward and the income percentage all depend
// on it. Then it puts the panels back to their starting state and plays the show from the
// beginning.
void StreamRewardPopup::Setup(Controllers::StreamController* controller) {
    streamController = controller;
    auto* progress = PlayerData::ProgressWrapper();
    // The number is one above the active stream count: a count of 4 shows 5, and a missing
    // progress wrapper shows 1.
    if (videoNumber)
        videoNumber->SetText(Localizator::ToCapitalized(Localizator::localized("video")) + " " +
                             std::to_string((progress != nullptr ? progress->ActiveStreamCount() : 0) + 1));
    // At least one state, so that states - 1, the highest rating, never drops below zero.
    const int states = std::max(stateCount, 1);
    // The first streams of a save get the best rating; later ones are drawn.
    randomPerfomanceValue = progress != nullptr && progress->PositivePerfomanceCount() > 0
                                ? states - 1
                                : engine::Random::Range(0, states - 1);
    if (perfomanceLabel)
        perfomanceLabel->SetText(
            Localizator::localized("rate_video_desc_" + std::to_string(randomPerfomanceValue)));
    // French sets a colon off with a no-break space ("Récompense :").
    const bool french = Localizator::Language() == Kestrova::Localization::SystemLanguage::French;
    if (rewardLabel) rewardLabel->SetText(Localizator::localized("reward") + (french ? "\u00A0:" : ":"));
    // The amount is fixed here and kept, so Publish passes on the same figure the player was
    // shown.
    softReward = controller != nullptr ? controller->GetStreamRewardAmount(randomPerfomanceValue) : 0.0;
    incomePerc = controller != nullptr ? controller->GetStreamIncomePerc(randomPerfomanceValue) : 0.0;
    if (amount) amount->SetText(AudienceRewards::Short(softReward));
    // The income is a fraction: 0.05 is turned into 5 before it is formatted with the percent
    // sign.
    if (incomePercAmount) incomePercAmount->SetText("+" + AudienceRewards::Short(incomePerc * 100.0) + "%");
    if (gamePreview) {
        gamePreview->color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
        const StreamGamesSettings* games = streamGamesSettings();
        const StreamGame* game = games != nullptr && progress != nullptr
                                     ? games->GetStreamGame(progress->ActiveGameId())
                                     : nullptr;
        // When no game matches the active id the preview keeps the sprite it had.
        if (game != nullptr) gamePreview->SetSprite(game->videoPreview);
    }
    // An earlier show must end before the reset, or its running tweens would write over the zero
    // scales and the empty bar set below.
    StopShow();
    ScaleTo(ratingPanel.get(), 0.0f);
    ScaleTo(rewardPanel.get(), 0.0f);
    ScaleTo(buttonsPanel.get(), 0.0f);
    if (perfomanceLabel) ScaleTo(perfomanceLabel->transform(), 0.0f);
    if (perfomanceSlider) perfomanceSlider->SetFillAmount(0.0f);
    if (maxSmile) {
        maxSmile->SetLocalEulerAngles(engine::Vector3{0, 0, 0});
        ScaleTo(maxSmile.get(), 1.0f);
    }
    showFinished = false;
    if (gameObject()->activeInHierarchy()) showRoutine = StartRoutine(ShowRoutine());
}

// Ends the routine and then the tweens, which run on without it. They are killed by target, so a
// tween added to the show must set one of these targets; the smile's swing loops without end and
// stops only this way. Calling it with nothing running does no harm.
void StreamRewardPopup::StopShow() {
    if (showRoutine.isRunning()) StopRoutine(showRoutine);
    for (engine::Transform* t :
         {ratingPanel.get(), rewardPanel.get(), buttonsPanel.get(), sliderHandler.get(), maxSmile.get(),
          perfomanceLabel ? perfomanceLabel->transform() : nullptr})
        if (t != nullptr) engine::Tweens::Kill(t);
    if (perfomanceSlider) engine::Tweens::Kill(perfomanceSlider.get());
}

// Plays the show step by step: the rating panel, the filling bar, the description, the reward and
// last the buttons. The waits add up to 6.3 seconds (0.5 + 1.0 + 3.3 + 0.5 + 0.5 + 0.5) before
// showFinished is set.
engine::Routine StreamRewardPopup::ShowRoutine() {
    co_await engine::WaitForSeconds(0.5);
    (void)Grow(ratingPanel.get(), 0.5f);
    co_await engine::WaitForSeconds(1.0);
    CustomeSoundController::PlayStreamStartRate();
    const int states = std::max(stateCount, 1);
    const bool best = randomPerfomanceValue + 1 == states;
    // Spreads the ratings over the bar: with five states, rating 3 fills 3 / 4 = 0.75 and rating 4
    // fills it whole. Rating 0 would give an empty bar, so it gets 0.25, as does a single state,
    // where the division would be by zero.
    const float target = randomPerfomanceValue == 0 || states < 2
                             ? 0.25f
                             : static_cast<float>(randomPerfomanceValue) / static_cast<float>(states - 1);
    if (auto* slider = perfomanceSlider.get()) {
        const auto fill = [bar = engine::Ref<Kestrova::Windows::Tools::SlicedProgressBar>(slider)](float v) {
            if (bar) bar->SetFillAmount(v);
        };
        const auto read = [bar = engine::Ref<Kestrova::Windows::Tools::SlicedProgressBar>(slider)] {
            return bar ? bar->fillAmount() : 0.0f;
        };
        // Two parts that take 3.0 seconds together: a slow creep to 0.2 in 2.1 seconds whatever
        // the rating, then the run to the real value in 0.9.
        engine::Sequence fillUp = engine::Tweens::CreateSequence();
        fillUp.Append(engine::Tweens::To(read, fill, 0.2f, 2.1f).SetEase(engine::Ease::OutQuad));
        fillUp.Append(engine::Tweens::To(read, fill, target, 0.9f).SetEase(engine::Ease::InQuad));
        fillUp.AppendCallback([self = engine::Ref<StreamRewardPopup>(this), best] {
            if (!self) return;
            // The top rating swells the smile and sets it swinging; any other rating only gives
            // the bar's handle a short punch.
            if (best) {
                if (engine::Transform* smile = self->maxSmile.get()) {
                    engine::Tweens::Scale(*smile, 2.0f, 0.5f).SetEase(engine::Ease::OutBack).SetTarget(smile);
                    // The swing starts from -30 degrees, so the yoyo between there and 30 is even
                    // on both sides.
                    smile->SetLocalEulerAngles(engine::Vector3{0, 0, -30});
                    engine::Tweens::LocalRotate(*smile, engine::Vector3{0, 0, 30}, 1.0f)
                        .SetEase(engine::Ease::InOutCubic)
                        .SetLoops(-1, engine::LoopType::Yoyo)
                        .SetTarget(smile);
                }
            } else if (engine::Transform* handle = self->sliderHandler.get()) {
                engine::Tweens::PunchScale(*handle, engine::Vector3{2, 2, 2}, 0.5f, 5, 1.0f)
                    .SetTarget(handle);
            }
            CustomeSoundController::PlayStreamRatedNormal();
        });
        // Gives the whole sequence the bar as its target, so that StopShow can kill it through the
        // bar.
        fillUp.SetTarget(slider);
    }
    // Covers the 3.0 seconds of the bar and leaves 0.3 for the smile or the punch to be seen
    // before the next sound.
    co_await engine::WaitForSeconds(3.3);
    CustomeSoundController::PlayStreamRatedMax();
    // The panel's layout is settled while its scale is still zero, before it grows into view.
    if (rewardPanelRect) engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rewardPanelRect.get());
    if (perfomanceLabel) (void)Grow(perfomanceLabel->transform(), 0.5f);
    co_await engine::WaitForSeconds(0.5);
    (void)Grow(rewardPanel.get(), 0.5f);
    co_await engine::WaitForSeconds(0.5);
    (void)Grow(buttonsPanel.get(), 0.5f);
    co_await engine::WaitForSeconds(0.5);
    showFinished = true;
}

// The single way to the payout, shared by the button, the shade and the video. Setting taken
// before TakeReward means one opening pays once; doubling is passed as a flag, and softReward
// stays the plain amount shown.
void StreamRewardPopup::Publish(bool doubled) {
    if (taken || streamController == nullptr) return;
    taken = true;
    (void)streamController->TakeReward(randomPerfomanceValue, doubled, softReward);
    Hide();
}

void StreamRewardPopup::Get() {
    if (IsClosing()) return;
    Publish(false);
}

// A finished video asks for the doubled reward, unless the plain one has been taken already.
void StreamRewardPopup::OnRewardSuccess() {
    if (taken) return;
    BasePopup::OnRewardSuccess();
    Publish(true);
}

// A tap outside counts as taking the plain reward, so closing that way does not lose it.
void StreamRewardPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    Get();
}

// Stops the show with the popup, so no later step plays a sound or moves a panel after the close.
void StreamRewardPopup::OnDefaultHide() {
    StopShow();
}

void StreamRewardPopup::OnDestroy() {
    StopShow();
    StreamPopupBase::OnDestroy();
}

// ---- the guest-streamer event ----

namespace {

// Hours (0 to 23), minutes and seconds, two digits each.
std::string Countdown(int seconds, const char* divider) {
    // A negative span shows as zero. For example 3725 seconds give 01:02:05, and whole days are
    // dropped, so 25 hours show as 01:00:00.
    seconds = std::max(seconds, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%02d%s%02d%s%02d", (seconds / 3600) % 24, divider, (seconds / 60) % 60,
                  divider, seconds % 60);
    return text;
}

}  // namespace

// Free mode needs both the setting and a live connection; Refresh uses it to pass over the wait.
bool EventPopup::isReadyForFree() const {
    auto* settings = PlayerData::PlayerSettingsWrapper();
    return InternetConnection::IsConnectedNow() && settings != nullptr && settings->IsFreeReward();
}

void EventPopup::Init() {
    pressed = false;
    isDividerDots = true;
    Refresh();
    if (noBitzPopup) noBitzPopup->SetActive(false);
    OnScreen = true;
    // Remembers that this popup raised the shared OnScreen flag, so the hide and the destroy below
    // lower it only if this one did, and only once.
    onScreenSet = true;
}

void EventPopup::OnDefaultHide() {
    if (onScreenSet) OnScreen = false;
    onScreenSet = false;
}

void EventPopup::OnDestroy() {
    // A scene unloaded under the open offer must not freeze the next scene's backdrops.
    if (onScreenSet) OnScreen = false;
    onScreenSet = false;
    StreamPopupBase::OnDestroy();
}

// The balance can change while the offer is open, so the crystal button is checked every frame.
void EventPopup::Update() {
    RefreshBitzButton();
}

// Each call swaps the divider between a colon and a space, so repeated calls make it blink. The
// swap happens even when the label is not written.
void EventPopup::ShowCountdown(int seconds) {
    if (timeLabel) timeLabel->gameObject()->SetActive(true);
    if (timeLabel && gameObject()->activeInHierarchy())
        timeLabel->SetText(Countdown(seconds, isDividerDots ? ":" : " "));
    isDividerDots = !isDividerDots;
}

// Chooses one of three states: an event on air, a wait still running, or a start that is free to
// take. Each branch sets all three containers, since the popup may come from any other state.
void EventPopup::Refresh() {
    StreamerEventController* event = StreamerEventController::instance;
    // An event on air: its countdown, and no start.
    if (event != nullptr && event->isEventActive()) {
        ShowCountdown(event->EventTimeLeft());
        if (enabledContainer) enabledContainer->SetActive(false);
        if (disabledContainer) disabledContainer->SetActive(false);
        if (inProgressContainer) inProgressContainer->SetActive(true);
        return;
    }
    // Reached only with no event on air, so the in-progress view goes away for both of the
    // remaining states.
    if (inProgressContainer) inProgressContainer->SetActive(false);
    // Online in free-reward mode the wait never applies; offline it does, as for everyone.
    const int waitLeft = event != nullptr && !isReadyForFree() ? event->WaitingSpanLeft() : 0;
    if (waitLeft > 0) {
        ShowCountdown(waitLeft);
        if (enabledContainer) enabledContainer->SetActive(false);
        if (disabledContainer) disabledContainer->SetActive(true);
        // The video and crystal buttons are set up only while a wait is running, as they are the
        // ways past it.
        RefreshButtons();
        return;
    }
    if (timeLabel) timeLabel->gameObject()->SetActive(false);
    if (enabledContainer) enabledContainer->SetActive(true);
    if (disabledContainer) disabledContainer->SetActive(false);
}

// Mode 1 leaves only the crystal button, mode 2 shows both, and any other value leaves only the
// video button.
void EventPopup::RefreshButtons() {
    engine::Debug::Log("============RefreshButtons");
    const int mode = RemoteConfig::RemoteConfig::GetValue("joint_stream_mode");
    engine::Debug::Log("GetButtonsVariant = " + std::to_string(mode));
    if (adsRewardButton) adsRewardButton->gameObject()->SetActive(mode != 1);
    if (adsRewardButton && mode == 2) adsRewardButton->SetType(ButtonType::Normal);
    if (buttonBitz) buttonBitz->gameObject()->SetActive(mode == 1 || mode == 2);
    // A negative configured price counts as 0. The value is kept, because the later balance checks
    // use it.
    bitzPrice = std::max(RemoteConfig::RemoteConfig::GetValue("joint_stream_price"), 0);
    if (buttonBitz) buttonBitz->SetText("\u2666 " + std::to_string(bitzPrice));
    RefreshBitzButton();
}

void EventPopup::RefreshBitzButton() {
    // Until the opening's button block passes, and once a close begins, the framework holds the buttons.
    if (!buttonBitz || !buttonBitz->gameObject()->activeSelf() || !isButtonsActive() || IsClosing()) return;
    auto* resources = PlayerData::ResourcesWrapper();
    const bool enough =
        resources != nullptr && resources->IsEnoughCurrency(Data::CurrencyType::Hard, bitzPrice);
    // Runs every frame, so the button's look is switched only when the answer has changed.
    if (buttonBitz->IsActive() != enough) buttonBitz->SetActive(enough);
    // A grey button still answers a tap, with the too-few-crystals panel.
    if (auto* b = buttonBitz->GetComponent<engine::ui::Button>()) b->interactable = true;
}

// The common way into an event for free, video and crystal starts; only the first call of an
// opening gets through. The start type is stored before the click event is raised, so its
// listeners can read it.
bool EventPopup::StartAs(Data::StreamEventStartType type) {
    if (pressed) return false;
    pressed = true;
    StreamerEventController::StreamEventStartType = type;
    OnStartStreamClickEvent.Invoke();
    Hide();
    return true;
}

void EventPopup::OnButtonClick() {
    if (IsClosing()) return;
    // The click sounds only if the start was accepted.
    if (StartAs(Data::StreamEventStartType::Free)) CustomeSoundController::PlayButton();
}

void EventPopup::TryBuyForBitz() {
    if (pressed || IsClosing()) return;
    auto* resources = PlayerData::ResourcesWrapper();
    if (resources == nullptr || !resources->IsEnoughCurrency(Data::CurrencyType::Hard, bitzPrice)) {
        // Pressed stays false here, so the player can still use another way to start while the
        // panel is up.
        if (noBitzPopup) noBitzPopup->SetActive(true);
        return;
    }
    OnBitzSuccess();
}

void EventPopup::OnBitzSuccess() {
    if (IsClosing()) return;
    // The event controller charges the price as it starts the event, so a start it refuses costs nothing.
    (void)StartAs(Data::StreamEventStartType::Bitz);
}

// Starts with the type that was stored last, instead of choosing a new one.
void EventPopup::StartEventInProgressTimer() {
    (void)StartAs(StreamerEventController::StreamEventStartType);
}

void EventPopup::CloseNoBitzPopup() {
    if (pressed || IsClosing()) return;
    // Leaving for the store uses up this opening: a start that arrives while the offer closes is
    // turned away by StartAs.
    pressed = true;
    if (noBitzPopup) noBitzPopup->SetActive(false);
    // The store is refused while this offer holds the screen, so it opens once the offer has gone.
    Hide([] { (void)UIController::OpenStorePopup(0); });
}

void EventPopup::OnRewardSuccess() {
    // The flag is only tested here, not set: StartAs sets it itself and would refuse the start if
    // it were already up.
    if (pressed) return;
    BasePopup::OnRewardSuccess();
    (void)StartAs(Data::StreamEventStartType::RV);
}

void EventPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    Hide();
}

// Puts the component types of the stream popups, and of the views and cells that go with them,
// into the registry. The rate-game popups are added through their own function.
void RegisterStreamPopups() {
    ComponentRegistry::Register<EventPopup>();
    ComponentRegistry::Register<GuestEventView>();
    RegisterRateGamePopups();
    ComponentRegistry::Register<RateGameView>();
    ComponentRegistry::Register<StreamPopupBase>();
    ComponentRegistry::Register<ChooseGamePopup>();
    ComponentRegistry::Register<SkipStreamPopup>();
    ComponentRegistry::Register<StreamRewardPopup>();
    ComponentRegistry::Register<ReadyToPublishStreamPopup>();
    ComponentRegistry::Register<StreamPanel>();
    ComponentRegistry::Register<StreamButton>();
    ComponentRegistry::Register<StreamGameUI>();
}

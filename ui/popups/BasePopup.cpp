/*
 * Runs the life cycle that popups share: Show brings one in, Close takes it out, and state_
 * decides what a request made in between may do. Show enters the popup in one process-wide list,
 * subscribes to the events it needs, starts the tween and two delayed routines. Close undoes the
 * subscriptions and routines, then reaches FinishClose from the end of the hide tween, or directly
 * when ForceFlag is set. The list feeds isRealOpened, IsOpened and the choice whether the backdrop
 * stays. Derived popups join in through OnShow, OnDefaultHide, OnRewardSuccess and the click
 * handlers.
 */
#include "ui/popups/BasePopup.h"

#include <algorithm>

#include "core/CustomeSoundController.h"
#include "core/InputController.h"
#include "core/Metronome.h"
#include "data/config/Constants.h"
#include "data/save/PlayerData.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "services/AdsBehaviour.h"
#include "ui/popups/Shade.h"

const engine::reflect::MethodTable& BasePopup::StaticMethods() {
    using engine::reflect::MakeMethod;
    // Hide is overloaded, so the cast picks the version without arguments. OnRewardSuccess and
    // OnShadeClickHandler are virtual, so a call through their member pointers still reaches a
    // derived override.
    static const engine::reflect::MethodTable table =
        engine::reflect::MakeMethodTable<BasePopup, engine::Component>({
            MakeMethod<static_cast<void (BasePopup::*)()>(&BasePopup::Hide)>("Hide"),
            MakeMethod<&BasePopup::HideWithTimer>("HideWithTimer"),
            MakeMethod<&BasePopup::OnAdsRewardButtonClick>("OnAdsRewardButtonClick"),
            MakeMethod<&BasePopup::OnRewardSuccess>("OnRewardSuccess"),
            MakeMethod<&BasePopup::OnShadeClickHandler>("OnShadeClickHandler"),
            MakeMethod<&BasePopup::SentEventForManuallyClosing>("SentEventForManuallyClosing"),
            MakeMethod<&BasePopup::OnJustClose>("OnJustClose"),
        });
    return table;
}

// ---- which popups are open ----

namespace {
// The open popups as the list stands, destroyed ones and all.
std::vector<engine::Ref<BasePopup>>& OpenList() {
    // Built on first use, so it does not depend on the order in which static objects of other
    // sources are set up.
    static std::vector<engine::Ref<BasePopup>> open;
    return open;
}
}  // namespace

// Drops destroyed popups before handing the list out, so callers may dereference each entry
// without testing it. The result is the shared list itself: adding or erasing through it changes
// what is counted as open.
std::vector<engine::Ref<BasePopup>>& BasePopup::OpenPopups() {
    auto& open = OpenList();
    std::erase_if(open, [](const engine::Ref<BasePopup>& p) { return !p; });
    return open;
}

bool BasePopup::IsOpened() {
    // Asked every frame: a destroyed popup is passed over here and left for the next tidying.
    const auto& open = OpenList();
    // A popup with UseIsOpenedParameter off stays in the list but is passed over here, while
    // isRealOpened still counts it.
    return std::any_of(open.begin(), open.end(),
                       [](const engine::Ref<BasePopup>& p) { return p && p->UseIsOpenedParameter; });
}

// The flag is a stored copy, so this must follow each change of the list, as Show, FinishClose and
// OnDestroy do.
void BasePopup::RefreshRealOpened() {
    isRealOpened = !OpenPopups().empty();
}

bool BasePopup::WantsShade() {
    const auto& open = OpenPopups();
    return std::any_of(open.begin(), open.end(), [](const engine::Ref<BasePopup>& p) {
        // A popup that is going out no longer asks for the backdrop, hence the test for Open and
        // not just for being listed.
        return p->showShade && !p->disablePopupActivityEvent && p->state_ == State::Open;
    });
}

bool BasePopup::IsMuted() const {
    const int type = static_cast<int>(popupType);
    return std::find(Data::Constants::MutedPopups.begin(), Data::Constants::MutedPopups.end(), type) !=
           Data::Constants::MutedPopups.end();
}

// Tells listeners that this popup came or went; disablePopupActivityEvent silences both events.
// Example: popup A closes while B, which wants the backdrop, is open. PopupActive reports false
// for A, but ShadeActiveEvent still sends true because WantsShade finds B. When B closes too, it
// sends false.
void BasePopup::RaiseActivity(bool opened) {
    if (disablePopupActivityEvent) return;
    PopupActive.Invoke(popupType, opened);
    // The backdrops follow the popups really open, not the last one to move.
    if (showShade) ShadeActiveEvent.Invoke(opened || WantsShade());
}

// ---- opening ----

void BasePopup::Show() {
    // Opened again while going out: the close ends first, so its follow-ups run and nothing is left hanging.
    if (state_ == State::Closing && hideTween_.IsActive()) hideTween_.Complete();
    // Shown again while it is still on screen: the listeners already count it once.
    const bool alreadyCounted = state_ == State::Open || state_ == State::Closing;
    // A repeated Show starts from a clean slate: a handler added twice could fire twice, and a
    // leftover block routine would unlock the buttons before the new wait is over.
    Unsubscribe();
    if (routine_) StopRoutine(routine_);
    if (blockRoutine_) StopRoutine(blockRoutine_);
    routine_ = {};
    blockRoutine_ = {};

    state_ = State::Open;
    auto& open = OpenPopups();
    // A popup shown again while open finds itself here, which keeps one entry for each popup.
    if (std::none_of(open.begin(), open.end(),
                     [this](const engine::Ref<BasePopup>& p) { return p.get() == this; })) {
        open.emplace_back(this);
    }
    RefreshRealOpened();
    isClosing = false;
    canCloseByClickShade_ = false;

    // The subscribed flags record what was really added, so Unsubscribe does not depend on these
    // fields still having the same values at closing time.
    if (adsRewardButton) {
        Metronome::TactPassedEvent.Add(this, &BasePopup::RefreshAdsButton);
        subscribedTick_ = true;
    }
    if (isReactOnEscapeButtonClick) {
        InputController::OnEscapeButtonPressedEvent.Add(this, &BasePopup::EscapeHandler);
        subscribedEscape_ = true;
    }

    // The flag covers just the activation inside PlayShowTween, so code woken by it can ask
    // IsComingIn.
    comingIn_ = true;
    PlayShowTween();
    comingIn_ = false;
    // OnRewardSuccess sets moneyEffectOnClose and nothing in the close clears it. With the reset
    // off, the value therefore carries over into the next showing.
    if (resetMoneyEffectAtStart) moneyEffectOnClose = false;

    // With deactivateOnStart and some buttons, everything is off until BlockButtonsRoutine ends.
    // With deactivateOnStart but an empty button list, nothing is blocked and isActive stays
    // false, a case OnAdsRewardButtonClick allows for.
    isActive = !deactivateOnStart;
    if (deactivateOnStart && !buttons.empty()) {
        DeactivateAllButtons();
        blockRoutine_ = StartRoutine(BlockButtonsRoutine());
    } else if (!deactivateOnStart && adsRewardButton) {
        RefreshAdsButton();
    }

    const auto* settings = PlayerData::PlayerSettingsWrapper();
    const bool freeReward = settings != nullptr && settings->IsFreeReward();
    // Normally the video button is offered and the free one hidden; free-reward mode swaps them.
    // The swap needs both buttons: a popup that has only the video button keeps it, so the player
    // can still take the reward.
    if (!freeReward) {
        if (adsRewardButton) adsRewardButton->Show();
        if (acceptButton) acceptButton->Hide();
    } else if (adsRewardButton && acceptButton) {
        adsRewardButton->Hide();
        acceptButton->Show();
    } else if (adsRewardButton) {
        adsRewardButton->Show();
    }

    // Set before the events go out, so a listener that reads it sees this popup's type.
    CurrentPopupType = popupType;
    // The flag was taken before state_ became Open. Where Show first ran a pending close to its
    // end, the state was Closed by then, so the opening is announced again after that close.
    if (!alreadyCounted) RaiseActivity(true);
    OnShow();
    routine_ = StartRoutine(ArmShadeRoutine());
    CustomeSoundController::PlayPopupOpen();
    // Close clears this flag under the same IsMuted test, so popupType must not change while the
    // popup is open.
    if (IsMuted()) CustomeSoundController::isClickMuted = true;
}

engine::Routine BasePopup::BlockButtonsRoutine() {
    // The wait is virtual, 2 s unless a derived popup overrides it. Close stops this routine, so
    // it cannot unlock buttons that are going out.
    co_await engine::WaitForSeconds(GetBlockPopupButtonsTime());
    ActivateButtons();
}

// During the first second a backdrop tap finds no handler, so it cannot dismiss a popup that has
// only just appeared. Close must stop this routine, or the handler would be added after
// Unsubscribe had already run.
engine::Routine BasePopup::ArmShadeRoutine() {
    co_await engine::WaitForSeconds(1.0);
    Shade::OnClickEvent.Add(this, &BasePopup::OnShadeClickHandler);
    canCloseByClickShade_ = true;
}

void BasePopup::PlayShowTween() {
    gameObject()->SetActive(true);
    engine::Transform* t = transform();
    // A leftover hide tween would otherwise move or scale the same transform against the new one.
    engine::Tweens::Kill(t);
    switch (animationType) {
        case PopupAnimationType::Bottom: {
            const engine::Vector3 p = t->localPosition();
            // On a screen 1920 high, y starts at -1920 and eases to 0. The goal is local 0 and not
            // the position set in the template; x and z are kept.
            t->SetLocalPosition({p.x, -static_cast<float>(engine::Screen::height()), p.z});
            engine::Tweens::LocalMoveY(*t, 0.0f, 0.25f).SetEase(engine::Ease::OutCubic);
            break;
        }
        case PopupAnimationType::Left: {
            const engine::Vector3 p = t->localPosition();
            t->SetLocalPosition({-static_cast<float>(engine::Screen::width()), p.y, p.z});
            engine::Tweens::LocalMoveX(*t, 0.0f, 0.25f).SetEase(engine::Ease::OutCubic);
            break;
        }
        default:
            // Covers Scale and each type without a case of its own. OutBack overshoots full size
            // slightly before settling at 1.
            t->SetLocalScale({0, 0, 0});
            engine::Tweens::Scale(*t, 1.0f, 0.25f).SetEase(engine::Ease::OutBack);
            break;
    }
}

// Starts from wherever the popup is now, so a close in the middle of the entry does not jump. The
// tween is returned so that Close can hang FinishClose on its end.
engine::Tween BasePopup::PlayHideTween() {
    engine::Transform* t = transform();
    engine::Tweens::Kill(t);
    switch (animationType) {
        case PopupAnimationType::Bottom:
            return engine::Tweens::LocalMoveY(*t, -static_cast<float>(engine::Screen::height()), 0.25f)
                .SetEase(engine::Ease::InCubic);
        case PopupAnimationType::Left:
            return engine::Tweens::LocalMoveX(*t, -static_cast<float>(engine::Screen::width()), 0.25f)
                .SetEase(engine::Ease::InCubic);
        default:
            return engine::Tweens::Scale(*t, 0.0f, 0.25f).SetEase(engine::Ease::InBack);
    }
}

// ---- buttons ----

void BasePopup::ActivateButtons() {
    // This method is public, so a call that arrives while the popup is going out must not revive
    // its buttons.
    if (state_ != State::Open) return;
    isActive = true;
    for (const auto& b : buttons) {
        if (b) b->SetActive(true);
    }
    // Must come after isActive is set, since RefreshAdsButton does nothing without it. The video
    // button follows the ad's readiness instead of simply being switched on.
    RefreshAdsButton();
}

// Leaves isActive as it is. Show clears that flag first, since RefreshAdsButton on the next beat
// could otherwise switch the video button on again.
void BasePopup::DeactivateAllButtons() {
    for (const auto& b : buttons) {
        if (b) b->SetActive(false);
    }
    if (adsRewardButton) adsRewardButton->SetActive(false);
}

void BasePopup::RefreshAdsButton() {
    if (!isActive || !adsRewardButton) return;
    adsRewardButton->SetActive(AdsBehaviour::CanShowRewardVideo());
}

// ---- closing ----

void BasePopup::Unsubscribe() {
    // Has no flag of its own, because the handler is added a second after Show and may not be
    // there yet.
    Shade::OnClickEvent.RemoveAll(this);
    if (subscribedTick_) Metronome::TactPassedEvent.RemoveAll(this);
    if (subscribedEscape_) InputController::OnEscapeButtonPressedEvent.RemoveAll(this);
    subscribedTick_ = subscribedEscape_ = false;
}

void BasePopup::HideDefault(std::function<void()> onClosed) {
    Close(std::move(onClosed), false);
}

void BasePopup::HideWithTimer() {
    Close(nullptr, true);
}

// The state decides: a closing popup queues the callback, a closed one runs it at once, and the
// rest start a real close. withTimer counts only in the call that starts the close.
void BasePopup::Close(std::function<void()> onClosed, bool withTimer) {
    if (state_ == State::Closing) {
        if (onClosed) pendingClosed_.push_back(std::move(onClosed));
        return;
    }
    if (state_ == State::Closed) {
        if (onClosed) onClosed();
        return;
    }
    // Changed before anything else, so a nested call made from the steps below lands in the
    // queueing branch. isClosing stays true after the close has ended, until the next Show, so
    // guards that test IsClosing also hold for a closed popup.
    state_ = State::Closing;
    isClosing = true;
    Unsubscribe();
    canCloseByClickShade_ = false;
    if (IsMuted()) CustomeSoundController::isClickMuted = false;
    if (routine_) StopRoutine(routine_);
    if (blockRoutine_) StopRoutine(blockRoutine_);
    routine_ = {};
    blockRoutine_ = {};
    // A second press during the hide tween reaches nothing: the buttons keep their look but are inert.
    isActive = false;
    for (const auto& b : buttons) {
        if (b) b->Deactivate(true);
    }
    if (adsRewardButton) adsRewardButton->Deactivate(true);
    if (acceptButton) acceptButton->Deactivate(true);

    // Works for one close only. Callbacks are dropped, but FinishClose still raises the activity
    // events and still starts the timer if asked.
    if (ForceFlag) {
        ForceFlag = false;
        pendingClosed_.clear();
        FinishClose(false, withTimer);
        return;
    }
    if (onClosed) pendingClosed_.push_back(std::move(onClosed));
    CustomeSoundController::PlayPopupClose();
    hideTween_ = PlayHideTween();
    // The tween may outlive the popup, so the callback holds a Ref and tests it instead of keeping
    // a bare pointer.
    hideTween_.OnComplete([self = engine::Ref<BasePopup>(this), withTimer] {
        if (self) self->FinishClose(true, withTimer);
    });
}

void BasePopup::FinishClose(bool animated, bool withTimer) {
    // The state and the list are updated before OnDefaultHide and RaiseActivity, so WantsShade and
    // the listeners already see this popup as gone.
    state_ = State::Closed;
    std::erase_if(OpenPopups(), [this](const engine::Ref<BasePopup>& p) { return p.get() == this; });
    RefreshRealOpened();
    OnDefaultHide();
    RaiseActivity(false);
    if (withTimer) StartTimer();
    std::vector<std::function<void()>> callbacks;
    // Taken out of the member first, because a callback may show and close this popup again and so
    // add to pendingClosed_ while the loop runs.
    callbacks.swap(pendingClosed_);
    if (animated) {
        if (moneyEffectOnClose) MoneyEffectEvent.Invoke(effectType);
        for (auto& cb : callbacks) cb();
    }
    // A follow-up may have opened this popup again; it then stays on screen.
    if (state_ == State::Closed) gameObject()->SetActive(false);
}

void BasePopup::StartTimer() {
    if (startTimerOnClosed) NeedToStartTimerEvent.Invoke();
}

// Being destroyed is not a normal close: this path does not call FinishClose. It only removes what
// could still point here and keeps isRealOpened from staying set for a popup that is gone.
void BasePopup::OnDestroy() {
    Unsubscribe();
    hideTween_.Kill();
    std::erase_if(OpenPopups(), [this](const engine::Ref<BasePopup>& p) { return p.get() == this || !p; });
    RefreshRealOpened();
}

// ---- rewards ----

void BasePopup::OnRewardSuccess() {
    // Only marks the burst, which FinishClose plays after an animated close. The base neither pays
    // nor closes here; an override does both, as ConferencePopup does.
    moneyEffectOnClose = true;
    OnPopupClosedManuallyEvent.Invoke(popupType);
}

// Raises both events but leaves the popup open; a derived popup that should go out on a backdrop
// tap must close itself.
void BasePopup::OnShadeClickHandler() {
    OnPopupClosedManuallyEvent.Invoke(popupType);
    OnJustCloseEvent.Invoke(popupType);
}

void BasePopup::AddSoftMoneyAndLevelProgress(double amount, PopupBonusType bonusType) {
    // Payment needs the Open state, so an override must pay before it calls Hide.
    if (state_ != State::Open) {
        engine::Debug::LogWarning("BasePopup: a reward of " + gameObject()->name() +
                                  " asked for while it is not open is not paid");
        return;
    }
    auto* resources = PlayerData::ResourcesWrapper();
    auto* progress = PlayerData::ProgressWrapper();
    // Both wrappers are required even when the bonus uses one, so a double bonus is never paid by
    // half.
    if (resources == nullptr || progress == nullptr) return;
    switch (bonusType) {
        case PopupBonusType::OnlySoftCurrency:
            // The only case that passes on zero and negative amounts; the others pay nothing for
            // them.
            resources->AddCurrency(Data::CurrencyType::Soft, amount);
            break;
        case PopupBonusType::OnlyLevelProgress:
            if (amount > 0) progress->AddLevelProgress(amount);
            break;
        case PopupBonusType::SoftCurrenceAndLevelProgress:
            // The amount is not split: 100 adds 100 soft currency and 100 level progress.
            if (amount > 0) {
                resources->AddCurrency(Data::CurrencyType::Soft, amount);
                progress->AddLevelProgress(amount);
            }
            break;
        case PopupBonusType::OnlyHardCurrency:
            if (amount > 0) resources->AddCurrency(Data::CurrencyType::Hard, amount);
            break;
        default:
            break;
    }
}

bool BasePopup::ShowInterstitialAfterTake(bool placeSwitch) const {
    if (!placeSwitch || !AdsBehaviour::isInterstitialConditionsAllow()) return false;
    return AdsBehaviour::ShowInterstitial(
        AdsPlacement{GetPlacementFirebase(popupType), GetPlacementVellitune(popupType)});
}

void BasePopup::OnAdsRewardButtonClick() {
    if (state_ != State::Open) return;
    // Blocked buttons wait out the block, also a video button that follows the video's readiness on its own.
    if (deactivateOnStart && !buttons.empty() && !isActive) return;
    // Asked again at the press, because the button's look is refreshed only on the beat and may
    // lag behind.
    if (!AdsBehaviour::CanShowRewardVideo()) return;
    const AdsPlacement placement{GetPlacementFirebase(popupType), GetPlacementVellitune(popupType)};
    // The reward comes after the video, when the popup may be gone, hence the Ref. Closing the
    // video early does nothing here, as no onClose is passed.
    auto onWatched = [self = engine::Ref<BasePopup>(this)] {
        if (self) self->OnRewardSuccess();
    };
    if (ShowRewardInterstitial) {
        ShowRewardInterstitial(onWatched, nullptr, placement);
    } else {
        AdsBehaviour::ShowRewardInterstitial(onWatched, nullptr, placement);
    }
    CustomeSoundController::PlayButton();
    if (adsRewardButton) adsRewardButton->Animate();
}

// Types without a case give None. RateGameWin and RateGameReward share one placement here but are
// kept apart in GetPlacementVellitune, so the two maps cannot be derived from each other.
Data::AdsPlacementFirebase BasePopup::GetPlacementFirebase(PopupType type) {
    switch (type) {
        case PopupType::newLevel:
            return Data::AdsPlacementFirebase::NewLvl;
        case PopupType::newRank:
            return Data::AdsPlacementFirebase::NewRank;
        case PopupType::question_money:
            return Data::AdsPlacementFirebase::SubQuestion;
        case PopupType::Donate:
            return Data::AdsPlacementFirebase::NewDonation;
        case PopupType::Subscriber:
            return Data::AdsPlacementFirebase::NewSub;
        case PopupType::NewSponsor:
            return Data::AdsPlacementFirebase::NewSponsor;
        case PopupType::ConferenceReward:
            return Data::AdsPlacementFirebase::ConfReward;
        case PopupType::MoneyBox:
            return Data::AdsPlacementFirebase::OfflineBonus;
        case PopupType::Event:
            return Data::AdsPlacementFirebase::JointStream;
        case PopupType::RateGameWin:
        case PopupType::RateGameReward:
            return Data::AdsPlacementFirebase::ChatReply;
        case PopupType::StreamRewardPopup:
            return Data::AdsPlacementFirebase::StreamX2Reward;
        case PopupType::SkipStreamPopup:
            return Data::AdsPlacementFirebase::StreamSkip;
        default:
            return Data::AdsPlacementFirebase::None;
    }
}

// A popup type that starts showing ads needs a case here and in GetPlacementFirebase, since both
// values travel in one AdsPlacement.
Data::AdsPlacementVellitune BasePopup::GetPlacementVellitune(PopupType type) {
    switch (type) {
        case PopupType::newLevel:
            return Data::AdsPlacementVellitune::newLevel;
        case PopupType::newRank:
            return Data::AdsPlacementVellitune::newRank;
        case PopupType::question_money:
            return Data::AdsPlacementVellitune::question_money;
        case PopupType::Donate:
            return Data::AdsPlacementVellitune::Donate;
        case PopupType::Subscriber:
            return Data::AdsPlacementVellitune::Subscriber;
        case PopupType::NewSponsor:
            return Data::AdsPlacementVellitune::NewSponsor;
        case PopupType::ConferenceReward:
            return Data::AdsPlacementVellitune::ConferenceReward;
        case PopupType::MoneyBox:
            return Data::AdsPlacementVellitune::OfflineBonus;
        case PopupType::Event:
            return Data::AdsPlacementVellitune::Event;
        case PopupType::RateGameWin:
            return Data::AdsPlacementVellitune::RateGameWin;
        case PopupType::RateGameReward:
            return Data::AdsPlacementVellitune::RateGameReward;
        case PopupType::StreamRewardPopup:
            return Data::AdsPlacementVellitune::StreamX2Reward;
        case PopupType::SkipStreamPopup:
            return Data::AdsPlacementVellitune::StreamSkip;
        default:
            return Data::AdsPlacementVellitune::None;
    }
}

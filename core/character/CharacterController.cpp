/*
 * Turns game events into the streamer figure's animation. Handlers attached by Activate set
 * animator parameters, flags and tweened values; CustomeUpdate then works out activity, sends the
 * continuous values to the animator and advances the blend between layers 0 and 1. A separate
 * delayed routine plays idle animations: taking the mouse stops it, and letting go of the mouse or
 * finishing an idle animation starts it again. Deactivate must undo every subscription Activate
 * makes, since the event sources were given a pointer to this object; OnDestroy relies on it.
 */
#include "core/character/CharacterController.h"

#include <algorithm>

#include "core/ClickIntensionController.h"
#include "core/CustomeSoundController.h"
#include "core/MainController.h"
#include "core/StreamController.h"
#include "core/chat/CommentRateController.h"
#include "core/chat/CommentRatePanel.h"
#include "core/stream/StreamerEventController.h"
#include "data/config/Constants.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "progression/StartCustomizationController.h"
#include "progression/wardrobe/DressingRoomController.h"
#include "ui/UIController.h"
#include "ui/popups/ConferencePopups.h"

namespace {

constexpr float kAngerThreshold = 0.6f;
constexpr float kPhoneHideActivity = 0.3f;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

bool PopupBlocked() {
    return UIController::isPopupBlocked;
}

}  // namespace

// ---- parameters ----

void CharacterController::SetFloat(const char* name, float value) {
    if (animator) animator->SetFloat(name, value);
}

void CharacterController::SetBool(const char* name, bool value) {
    if (animator) animator->SetBool(name, value);
}

bool CharacterController::IsStreamRunning() const {
    return UIController::instance != nullptr && UIController::instance->isStreamActive;
}

// ---- life cycle ----

void CharacterController::Init() {
    auto* progress = PlayerData::ProgressWrapper();
    // Remembered for StartCustomizationActivateHandler, which puts the mouse on the table at the
    // end of customization only if selection was active at this moment.
    wasStartCustomiztionActived = progress != nullptr && progress->IsSelectCharacterActive();
    SetPhoneVisible(false);
}

void CharacterController::Activate() {
    // Guards the subscriptions against a second call; the idle and mouse steps after the block run
    // each time.
    if (!isSubscribed) {
        isSubscribed = true;
        UIController::OnClickEvent.Add(this, &CharacterController::OnClickHandler);
        // Kept so that Deactivate can tell whether character still refers to the figure the
        // handlers were added to.
        subscribedCharacter_ = character.get();
        if (subscribedCharacter_ != nullptr) {
            subscribedCharacter_->MouseTakeEvent.Add(this, &CharacterController::MouseTakeHandler);
            subscribedCharacter_->BoringDoneEvent.Add(this, &CharacterController::BoringDoneHandler);
            subscribedCharacter_->SetPhoneVisibleEvent.Add(this,
                                                           &CharacterController::SetPhoneVisibleHandler);
        }
        StreamerEventController::OnStreamEventChangedEvent.Add(
            this, &CharacterController::OnStreamEventChangedHandler);
        CommentRateController::OnActivateEvent.Add(this, &CharacterController::RateGameActivateHandler);
        CommentRatePanel::OnMistakeEvent.Add(this, &CharacterController::RateGameMistakeHandler);
        ConferenceQuestionPopup::OnConferenceReactionEvent.Add(
            this, &CharacterController::OnConferenceReactionHandler);
        DressingRoomController::ShowAnimationEvent.Add(this, &CharacterController::ShowAnimationHandler);
        TransitionBehaviour::TransitionFinishedEvent.Add(this,
                                                         &CharacterController::TransitionFinishedHandler);
        StartCustomizationController::OnActivateEvent.Add(
            this, &CharacterController::StartCustomizationActivateHandler);
        MainController::PreloadSceneEvent.Add(this, &CharacterController::PreloadSceneHandler);
        if (auto* resources = PlayerData::ResourcesWrapper())
            resources->OnCurrencyAddedEvent.Add(this, &CharacterController::OnCurrencyAddedHandler);
        UIController::OnConferenceEvent.Add(this, &CharacterController::OnConferenceHandler);
        ClickIntensionController::SmoothIntensionChangedEvent.Add(
            this, &CharacterController::SmoothIntensionChangedHandler);
        StreamController::OnStateChangedEvent.Add(this, &CharacterController::OnStreamStateChangedHandler);
        PassiveStateBehaviour::OnPassiveStateChanged.Add(this,
                                                         &CharacterController::OnPassiveStateChangedHandler);
    }
    StartBoringRoutine();
    // Puts the mouse under mouseTakeParent and, through StopBoringRoutine, ends the countdown just
    // started; the next one begins when the mouse is let go or an idle animation reports its end.
    MouseTakeHandler(1);
}

void CharacterController::Deactivate() {
    if (!isSubscribed) return;
    isSubscribed = false;
    UIController::OnClickEvent.RemoveAll(this);
    // If the figure was swapped or is gone, the stored pointer may dangle, so it is compared but
    // not followed.
    if (subscribedCharacter_ != nullptr && character.get() == subscribedCharacter_) {
        subscribedCharacter_->MouseTakeEvent.RemoveAll(this);
        subscribedCharacter_->BoringDoneEvent.RemoveAll(this);
        subscribedCharacter_->SetPhoneVisibleEvent.RemoveAll(this);
    }
    subscribedCharacter_ = nullptr;
    StreamerEventController::OnStreamEventChangedEvent.RemoveAll(this);
    CommentRateController::OnActivateEvent.RemoveAll(this);
    CommentRatePanel::OnMistakeEvent.RemoveAll(this);
    ConferenceQuestionPopup::OnConferenceReactionEvent.RemoveAll(this);
    DressingRoomController::ShowAnimationEvent.RemoveAll(this);
    TransitionBehaviour::TransitionFinishedEvent.RemoveAll(this);
    StartCustomizationController::OnActivateEvent.RemoveAll(this);
    MainController::PreloadSceneEvent.RemoveAll(this);
    // The wrapper may have been replaced by a reload; removing from the live one is harmless either way.
    if (auto* resources = PlayerData::ResourcesWrapper()) resources->OnCurrencyAddedEvent.RemoveAll(this);
    UIController::OnConferenceEvent.RemoveAll(this);
    ClickIntensionController::SmoothIntensionChangedEvent.RemoveAll(this);
    StreamController::OnStateChangedEvent.RemoveAll(this);
    PassiveStateBehaviour::OnPassiveStateChanged.RemoveAll(this);
}

void CharacterController::OnDestroy() {
    Deactivate();
    clickActivityTweener.Kill();
    clickVariationTweener.Kill();
}

void CharacterController::CustomeUpdate() {
    if (UIController::instance != nullptr && UIController::instance->isConferenceOpened()) {
        activity = 0.0f;
    } else if (isRateGameActive || !isStreamEventActive) {
        // Decays by a share of what is left: with smooth 2 and a 0.1 second frame, 1 falls to 0.8,
        // then 0.64. The clamp keeps a long frame from pushing activity below 0.
        activity -= activity * Clamp01(smooth * engine::Time::deltaTime());
    } else {
        activity = 1.0f;
    }
    if (engine::Animator* a = animator.get()) {
        a->SetFloat(activityId_, activity);
        a->SetFloat(clickId_, clickActivity);
        a->SetFloat(variationId_, clickVariation);
    }
    // A busy figure puts the phone away, on every update until activity is back at 0.3 or less.
    if (activity > kPhoneHideActivity) SetPhoneVisible(false);
    LayerBlendStep();
}

// ---- public reactions ----

void CharacterController::SetImageReaction(int type) {
    SetFloat(Data::Constants::ImageIndex, static_cast<float>(type));
    SetBool(Data::Constants::IsImageReaction, true);
    StartRoutine(ResetBoolAfter(Data::Constants::IsImageReaction, 2.0f));
}

void CharacterController::SetAnimationLayerActive(AnimatorLayerType type) {
    if (!animator) return;
    for (int i = 0; i < kAnimatorLayerTypeCount; ++i)
        animator->SetLayerWeight(i, i == static_cast<int>(type) ? 1.0f : 0.0f);
}

// The pointer is kept across the wait, so parameter must name a string that outlives it, such as a
// constant.
engine::Routine CharacterController::ResetBoolAfter(const char* parameter, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    SetBool(parameter, false);
}

// ---- handlers ----

void CharacterController::OnClickHandler() {
    if (PopupBlocked()) return;
    // Taps pile up until CustomeUpdate lets them decay, with 1 as the ceiling: 0.95 plus a score
    // of 0.1 gives 1.
    activity = Clamp01(activity + clickScore);
}

void CharacterController::MouseTakeHandler(int value) {
    if (value == 0) {
        // The mouse stays where the hand left it.
        if (mouseTransform) mouseTransform->SetParent(transform()->parent(), true);
        if (!boringRoutine) StartBoringRoutine();
        return;
    }
    if (mouseTransform && mouseTakeParent) {
        // Taking the new parent's frame and zeroing the local pose puts the mouse exactly at
        // mouseTakeParent, wherever it lay before.
        mouseTransform->SetParent(mouseTakeParent.get(), false);
        mouseTransform->SetLocalPosition(engine::Vector3::zero());
        mouseTransform->SetLocalEulerAngles(engine::Vector3::zero());
    }
    StopBoringRoutine();
    OnEndBoringEvent.Invoke();
}

void CharacterController::BoringDoneHandler() {
    // Stopping first empties the handle; with it still set, StartBoringRoutine would return
    // without a new countdown.
    StopBoringRoutine();
    StartBoringRoutine();
    SetPhoneVisible(false);
    OnEndBoringEvent.Invoke();
}

void CharacterController::SetPhoneVisibleHandler(int value) {
    // BoringState holds the state BoringRoutine last drew, so phone events from clips are ignored
    // unless that was TakePhone.
    if (animator && animator->GetFloat("BoringState") == static_cast<float>(TypeBoring::TakePhone))
        SetPhoneVisible(value > 0);
}

void CharacterController::RateGameActivateHandler(bool active) {
    SetBool("isRateGameActive", active);
    isRateGameActive = active;
    // While the game is on, CustomeUpdate takes the decay branch even during a stream event, so
    // activity is not pushed back to 1.
    if (active) activity = 0.0f;
}

void CharacterController::RateGameMistakeHandler() {
    // Mistakes alternate between two reactions: if the flag was clear, state 1 is set and the
    // mouse is let go; the next one uses state 0 and leaves the mouse alone.
    const bool wasClear = !reactionWithoutMouse;
    reactionWithoutMouse = !reactionWithoutMouse;
    SetFloat(Data::Constants::RateGameMistakeState, wasClear ? 1.0f : 0.0f);
    SetBool(Data::Constants::IsRateGameMistake, true);
    // Goes through the figure's event rather than calling MouseTakeHandler, so its other listeners
    // hear of it too.
    if (reactionWithoutMouse && character) character->MouseTakeEvent.Invoke(0);
    StartRoutine(ResetBoolAfter(Data::Constants::IsRateGameMistake, 0.25f));
}

void CharacterController::ConferenceReactionHandler(int personType) {
    // Out-of-range persons fall to the nearest end: 5 becomes 2, -1 becomes 0.
    SetFloat(Data::Constants::ConferenceReactionState, static_cast<float>(std::clamp(personType, 0, 2)));
    SetBool(Data::Constants::IsConferenceReaction, true);
    StartRoutine(ResetBoolAfter(Data::Constants::IsConferenceReaction, 1.0f));
}

void CharacterController::ShowAnimationHandler(DressRoomTransitionType type) {
    if (type == DressRoomTransitionType::outChair) {
        // Leaving the chair fades layer 0 out over lerpDuration, while sitting down cuts to layer
        // 1 at once and waits for TransitionFinishedHandler to fade layer 0 back in.
        StartChanging(false);
        SetBool(Data::Constants::IsOutTransition, true);
        CustomeSoundController::PlayTransitionOutChair();
    } else if (type == DressRoomTransitionType::inChair) {
        isChanging = false;
        // Must match the weight written below: LayerBlendStep skips the animator when its new
        // weight equals this value.
        baseLayerWeight = 0.0f;
        if (animator) {
            animator->SetLayerWeight(0, 0.0f);
            animator->SetLayerWeight(1, 1.0f);
        }
        SetBool(Data::Constants::IsOutTransition, false);
    }
}

void CharacterController::TransitionFinishedHandler(DressRoomTransitionType type) {
    if (type == DressRoomTransitionType::inChair) StartChanging(true);
}

void CharacterController::StartCustomizationActivateHandler(bool active) {
    isStartCustomization = active;
    if (mouseTransform) mouseTransform->gameObject()->SetActive(!active);
    if (!active && StreamController::instance != nullptr && wasStartCustomiztionActived && mouseTransform &&
        mouseOnTableParent) {
        mouseTransform->SetParent(mouseOnTableParent.get(), false);
        mouseTransform->SetLocalPosition(engine::Vector3::zero());
        mouseTransform->SetLocalEulerAngles(engine::Vector3::zero());
    }
}

void CharacterController::OnCurrencyAddedHandler(Data::CurrencyType type, double amount) {
    (void)type;
    (void)amount;
    // Lets the tween callbacks find out whether this controller still exists before they touch its
    // members.
    engine::Ref<CharacterController> self(this);
    auto alive = [self] { return static_cast<bool>(self); };
    clickActivityTweener.Kill();
    clickActivityTweener =
        engine::Tweens::To([this] { return clickActivity; }, [this](float v) { clickActivity = v; }, 1.0f,
                           startClickDuration)
            .SetTarget(&clickActivity, alive)
            .OnComplete([this, self] {
                if (!self) return;
                // Brings the value back down once the rise is complete. It is not stored in
                // clickActivityTweener, so it carries its own alive check.
                engine::Tweens::To([this] { return clickActivity; }, [this](float v) { clickActivity = v; },
                                   0.0f, endClickDuration)
                    .SetTarget(&clickActivity, [self] { return static_cast<bool>(self); });
            });
    clickVariationTweener.Kill();
    // Walks up and down: with step 1, 4 goes to 5, which is outside 1 to 4 and flips the step,
    // then 4, 3, 2, 1, 0, where it flips again.
    if (clickVariationOld < 1 || clickVariationOld > 4) step = -step;
    clickVariationOld += step;
    clickVariationTweener =
        engine::Tweens::To([this] { return clickVariation; }, [this](float v) { clickVariation = v; },
                           static_cast<float>(clickVariationOld), changeVariationDuration)
            .SetTarget(&clickVariation, alive);
    for (const auto& effect : effects) {
        if (effect) effect->Play();
    }
}

void CharacterController::OnStreamStateChangedHandler(bool active) {
    SetBool("isStreamActive", active);
}

void CharacterController::OnConferenceHandler(bool active) {
    SetBool(Data::Constants::IsConference, active);
}

void CharacterController::SmoothIntensionChangedHandler(float value) {
    // Every frame: the parameter is found by name once, not looked up at each call.
    if (engine::Animator* a = animator.get()) a->SetFloat(smoothIntensionId_, value);
    // The flag makes the emotion change once per crossing instead of every frame. It follows the
    // value during a stream too, when only the event is held back.
    if (value > kAngerThreshold && !isAngryForce) {
        isAngryForce = true;
        if (!IsStreamRunning()) OnChangeEmotionsEvent.Invoke(TypeFaceEmotion::rage);
    } else if (value <= kAngerThreshold && isAngryForce) {
        isAngryForce = false;
        if (!IsStreamRunning()) OnChangeEmotionsEvent.Invoke(TypeFaceEmotion::calm);
    }
}

void CharacterController::OnPassiveStateChangedHandler(BoringAnimationType type) {
    const bool idle = type == BoringAnimationType::Idle;
    std::vector<float>& bag = idle ? isBoringIdleValues : isBoringActionValues;
    // Values are drawn without putting them back, so a round uses up the whole list before it is
    // refilled; a value can still come twice in a row across a refill.
    if (bag.empty()) {
        if (idle) {
            bag.assign(Data::Constants::IsBoringIdleValues.begin(),
                       Data::Constants::IsBoringIdleValues.end());
        } else {
            bag.assign(Data::Constants::IsBoringActionValues.begin(),
                       Data::Constants::IsBoringActionValues.end());
        }
    }
    const int index = engine::Random::Index(static_cast<int>(bag.size()));
    SetFloat(idle ? Data::Constants::BoringStateIdle : Data::Constants::BoringStateAction, bag[index]);
    bag.erase(bag.begin() + index);
}

// ---- boring animations ----

void CharacterController::StartBoringRoutine() {
    if (boringRoutine) return;
    boringRoutine = StartRoutine(BoringRoutine());
}

void CharacterController::StopBoringRoutine() {
    if (boringRoutine) StopRoutine(boringRoutine);
    boringRoutine = {};
    // A stopped routine does not reach its own reset of the flag, so it is done here.
    SetBool(Data::Constants::IsBoring, false);
    SetPhoneVisible(false);
}

engine::Routine CharacterController::BoringRoutine() {
    co_await engine::WaitForSeconds(Data::Constants::BoringDelayTime());
    // Ends without an animation or a retry; another countdown needs a new StartBoringRoutine call.
    if (PopupBlocked()) co_return;
    const int state = engine::Random::Range(0, 5);
    // The state goes in before the flag, so that it is in place when IsBoring turns true.
    SetFloat("BoringState", static_cast<float>(state));
    SetBool(Data::Constants::IsBoring, true);
    OnStartBoringEvent.Invoke(state);
    co_await engine::WaitForSeconds(1.0f);
    SetBool(Data::Constants::IsBoring, false);
}

void CharacterController::SetPhoneVisible(bool visible) {
    // During start customization the request is dropped, not kept for later.
    if (visible == isPhoneVisible || isStartCustomization) return;
    if (phone) phone->SetActive(visible);
    isPhoneVisible = visible;
}

// ---- layer blend ----

void CharacterController::StartChanging(bool bringBaseIn) {
    isChanging = true;
    baseLayeractivate = bringBaseIn;
    timeElapsed = 0.0f;
}

void CharacterController::LayerBlendStep() {
    if (!isChanging) return;
    // With lerpDuration 0.5 and frames of 0.2 seconds a fade-in gives 0.4, 0.8 and 1, and the
    // fourth step ends the change.
    if (timeElapsed < lerpDuration) {
        timeElapsed += engine::Time::deltaTime();
    } else {
        isChanging = false;
        timeElapsed = lerpDuration;
    }
    const float t = std::min(timeElapsed / lerpDuration, 1.0f);
    // The final weight does not use t, so it is exactly 0 or 1, even with lerpDuration 0, where t
    // would be 0 divided by 0.
    const float w = isChanging ? (baseLayeractivate ? t : 1.0f - t) : (baseLayeractivate ? 1.0f : 0.0f);
    if (w == baseLayerWeight) return;
    baseLayerWeight = w;
    if (animator) {
        animator->SetLayerWeight(0, w);
        animator->SetLayerWeight(1, 1.0f - w);
    }
}

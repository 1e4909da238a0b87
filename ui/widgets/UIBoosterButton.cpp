/*
 * Runs a side-button offer against a named timer. Show slides the button in, then Arrived restarts
 * the timer and sets isTimerActive, which lets FixedUpdate turn elapsed time into ring fill and
 * watch for the end. An accepted tap, a timeout or the dressing room opening leads to
 * StopProgress, which stops the timer and slides the button out through Hide; the last two also
 * raise NeedToStartTimerEvent.
 */
#include "ui/widgets/UIBoosterButton.h"

#include <algorithm>

#include "core/CustomeSoundController.h"
#include "data/config/Constants.h"
#include "data/config/MyTimer.h"
#include "engine/Ease.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/RectTransform.h"
#include "progression/wardrobe/DressingRoomController.h"
#include "ui/UIController.h"

namespace {

constexpr float kSlideTime = 0.25f;
constexpr float kPunchTime = 0.5f;
constexpr float kPunchScale = 0.8f;

// Gives 0 for a transform that is not a RectTransform, which leaves the slide's target at x 0.
float OwnWidth(engine::Transform& t) {
    auto* rect = dynamic_cast<engine::ui::RectTransform*>(&t);
    return rect != nullptr ? rect->rect().width : 0.0f;
}

}  // namespace

// A type without a name falls back to its number, so 7 would give "Booster7". The key is rebuilt
// for each timer call: type must not change while an offer runs, and two buttons of one type share
// a timer.
std::string UIBoosterButton::key() const {
    const auto index = static_cast<std::size_t>(type);
    constexpr auto& names = engine::reflect::EnumNames<PopupType>::names;
    if (index < std::size(names) && !names[index].empty()) return std::string(names[index]);
    return "Booster" + std::to_string(static_cast<int>(type));
}

float UIBoosterButton::fullTime() {
    return static_cast<float>(Data::Constants::BoosterWaitingTime()) * 1000.0f;
}

void UIBoosterButton::Awake() {
    // The ring runs round its circle from the top; data cannot name an image's kind.
    if (progress) {
        progress->type = engine::ui::ImageType::Filled;
        progress->fillMethod = engine::ui::FillMethod::Radial360;
    }
    AddTriggers();
}

void UIBoosterButton::Show() {
    if (UIController::disableBoosters) return;
    gameObject()->SetActive(true);
    AddTriggers();
    Listen(true);
    // The ring is put at its starting value before the slide, so it does not come in with the last
    // offer's fill.
    if (hasProgress && progress) progress->SetFillAmount(isDecrease ? 1.0f : 0.0f);
    if (!buttonTransform) {
        Arrived();
        return;
    }
    // Drops a slide still running, so that two moves do not pull at the same x.
    engine::Tweens::Kill(buttonTransform.get());
    // A part 120 wide goes to x -120. The offer time starts only once the slide is complete.
    engine::Tweens::LocalMoveX(*buttonTransform, -OwnWidth(*buttonTransform), kSlideTime)
        .SetEase(engine::Ease::OutCubic)
        .OnComplete([self = engine::Ref<UIBoosterButton>(this)] {
            if (self) self->Arrived();
        });
}

void UIBoosterButton::Arrived() {
    // A fresh start: a timer left behind by a run that was killed must not end this offer at once.
    MyTimer::HardStartCustomeTimer(key());
    isTimerActive = true;
    ChangeActivityEvent.Invoke(true);
    CustomeSoundController::PlayShowBooster();
}

void UIBoosterButton::Hide() {
    // Comes before the active check, so the listener is dropped even when the object is already
    // off.
    Listen(false);
    if (!gameObject()->activeSelf()) return;
    if (!buttonTransform) {
        gameObject()->SetActive(false);
        ChangeActivityEvent.Invoke(false);
        return;
    }
    // An accepted tap can come here twice, from OpenAndHide and then from StopProgress; the kill
    // replaces the first slide instead of adding a second.
    engine::Tweens::Kill(buttonTransform.get());
    engine::Tweens::LocalMoveX(*buttonTransform, 0.0f, kSlideTime)
        .SetEase(engine::Ease::InCubic)
        .OnComplete([self = engine::Ref<UIBoosterButton>(this)] {
            if (!self) return;
            self->gameObject()->SetActive(false);
            ChangeActivityEvent.Invoke(false);
        });
}

void UIBoosterButton::FixedUpdate() {
    if (!isTimerActive) return;
    // The timer went from under the offer (the preferences were cleared): the offer is over.
    const bool timerGone = !MyTimer::HasCustomeTimer(key());
    // A missing timer takes the end value of its direction, so the check below ends the offer in
    // this same step.
    const float p = timerGone ? (isDecrease ? 0.0f : 1.0f) : GetProgress();
    if (hasProgress && progress) progress->SetFillAmount(p);
    if (isDecrease ? p <= 0.0f : p >= 1.0f) {
        StopProgress();
        NeedToStartTimerEvent.Invoke();
    }
}

float UIBoosterButton::GetProgress() const {
    const float full = fullTime();
    // Without a length the offer is over as soon as it is looked at.
    const float gone =
        full > 0.0f
            ? std::clamp(static_cast<float>(MyTimer::GetCustomeTimeInMilliseconds(key())) / full, 0.0f, 1.0f)
            : 1.0f;
    // With 6000 ms gone of 30000, the fill is 0.2, or 0.8 with isDecrease.
    return isDecrease ? 1.0f - gone : gone;
}

void UIBoosterButton::StopProgress() {
    if (MyTimer::HasCustomeTimer(key())) MyTimer::StopCustomeTimer(key());
    // Cleared before the slide out, or FixedUpdate would go on and end the same offer again.
    isTimerActive = false;
    Hide();
}

void UIBoosterButton::ForceHide() {
    StopProgress();
    NeedToStartTimerEvent.Invoke();
}

void UIBoosterButton::StartProgress() {
    // Turns the countdown on without a slide or ChangeActivityEvent; Arrived uses the hard start
    // instead.
    MyTimer::StartCustomeTimer(key(), false);
    isTimerActive = true;
}

void UIBoosterButton::OnButtonClick() {
    // After a refused popup the timer keeps running, so the offer can still time out.
    if (!OpenPopup()) return;
    StopProgress();
}

bool UIBoosterButton::OpenPopup() {
    switch (type) {
        case PopupType::AdOffer:
        case PopupType::NewSponsor:
        case PopupType::Subscriber:
            return OpenAndHide(type);
        default:
            // Nothing to offer: the tap only ends the offer.
            return true;
    }
}

bool UIBoosterButton::OpenAndHide(PopupType popupType) {
    UIController* ui = UIController::instance;
    if (ui == nullptr) return false;
    engine::Component* popup = nullptr;
    switch (popupType) {
        case PopupType::AdOffer:
            popup = ui->OpenAdOfferPopup();
            break;
        case PopupType::NewSponsor:
            popup = ui->OpenNewSponsorPopup();
            break;
        case PopupType::Subscriber:
            popup = ui->OpenSubscriberPopup();
            break;
        default:
            return true;
    }
    if (popup == nullptr) return false;
    Hide();
    return true;
}

void UIBoosterButton::Animate() {
    engine::Transform* t = transform();
    // A press during the last punch starts it afresh from the small size.
    engine::Tweens::Kill(t);
    t->SetLocalScale(engine::Vector3{kPunchScale, kPunchScale, kPunchScale});
    engine::Tweens::Scale(*t, 1.0f, kPunchTime).SetEase(engine::Ease::OutBack);
}

void UIBoosterButton::AddTriggers() {
    if (isTriggerAdded) return;
    // Set before the search, so the search runs once whether or not it finds a button.
    isTriggerAdded = true;
    engine::GameObject* target = buttonTransform ? buttonTransform->gameObject() : gameObject();
    trigger = target->GetComponent<engine::ui::Button>();
    if (!trigger) trigger = GetComponentInChildren<engine::ui::Button>(true);
}

void UIBoosterButton::Update() {
    const bool pressed = trigger && trigger->isPressed();
    // Only the frame where the press begins plays the punch; holding the button does not repeat
    // it.
    if (pressed && !wasPressed_) Animate();
    wasPressed_ = pressed;
}

void UIBoosterButton::DressingRoomActivateHandler(bool active) {
    if (active) ForceHide();
}

void UIBoosterButton::Listen(bool on) {
    // Keeps the handler added at most once, however many times Show or Hide is called.
    if (on == listening_) return;
    listening_ = on;
    if (on)
        DressingRoomController::OnActivateEvent.Add(this, &UIBoosterButton::DressingRoomActivateHandler);
    else
        DressingRoomController::OnActivateEvent.Remove(this, &UIBoosterButton::DressingRoomActivateHandler);
}

void UIBoosterButton::OnDestroy() {
    Listen(false);
    if (MyTimer::HasCustomeTimer(key())) MyTimer::StopCustomeTimer(key());
}

void UIBoosterButton::ResetForTests() {
    // The events are static, so their handlers are shared by all booster buttons and do not go
    // away with one of them.
    ChangeActivityEvent.Clear();
    NeedToStartTimerEvent.Clear();
}

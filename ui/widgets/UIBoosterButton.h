#pragma once

#include <string>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "ui/popups/PopupType.h"

// A side button that slides in to offer one popup for a limited time. Its ring shows the time left on the
// button's named timer (named after the popup type); a tap opens the popup, and the offer goes when its
// time is up or the dressing room opens.
class UIBoosterButton : public engine::Component {
  public:
    // The button came in (true) or went out (false).
    static inline engine::Event<bool> ChangeActivityEvent;
    // The offer ended without being taken: its time ran out or the dressing room took the screen.
    static inline engine::Event<> NeedToStartTimerEvent;

    // Set in code: in data "type" names the component.
    PopupType type = PopupType::Subscriber;
    // The part that slides; it rests at local x 0 and comes in to minus its own width.
    engine::Ref<engine::Transform> buttonTransform;
    bool hasProgress = false;
    engine::Ref<engine::ui::Image> progress;
    // The ring empties as the offer runs instead of filling.
    bool isDecrease = false;
    TAPCAST_FIELDS(UIBoosterButton, engine::Component, type, buttonTransform, hasProgress, progress,
                   isDecrease)
    TAPCAST_METHODS(UIBoosterButton, engine::Component, OnButtonClick, Show, Hide)

    bool isTimerActive = false;

    PopupType Type() const { return type; }
    // The popup type's name ("Subscriber", "NewSponsor", "AdOffer"): the name of the offer's timer.
    std::string key() const;
    // How long an offer lasts, in milliseconds.
    static float fullTime();

    void Show();
    void Hide();
    void OnButtonClick();
    void StopProgress();
    void ForceHide();
    void StartProgress();
    // The ring's fill now: the share of the offer time gone (left, with isDecrease), 0..1.
    float GetProgress() const;
    // The press punch: from 0.8 of its size back to full.
    void Animate();
    // Hooks the punch to the press of the button (the first time only). Our event system hands a press to
    // one handler per object, and the button is that handler, so the press is read from the button.
    void AddTriggers();
    // Opens the offered popup and slides the button out. False when the popup was refused (another popup
    // is in the way): the offer then stays on screen.
    virtual bool OpenPopup();

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    static void ResetForTests();

  protected:
    // Opens a popup through the main screen and slides out once it showed.
    bool OpenAndHide(PopupType popupType);

  private:
    // In place: the offer time starts.
    void Arrived();
    void DressingRoomActivateHandler(bool active);
    void Listen(bool on);

    engine::Ref<engine::ui::Button> trigger;
    bool isTriggerAdded = false;
    bool wasPressed_ = false;
    bool listening_ = false;
};

// Side buttons that offer their own popup whatever their type says. Each starts with its own type (data
// cannot set a field named "type": that word names the component).
class UIAdOfferButton : public UIBoosterButton {
  public:
    TAPCAST_FIELDS(UIAdOfferButton, UIBoosterButton)
    UIAdOfferButton() { type = PopupType::AdOffer; }
    bool OpenPopup() override { return OpenAndHide(PopupType::AdOffer); }
};

class UISponsorButton : public UIBoosterButton {
  public:
    TAPCAST_FIELDS(UISponsorButton, UIBoosterButton)
    UISponsorButton() { type = PopupType::NewSponsor; }
    bool OpenPopup() override { return OpenAndHide(PopupType::NewSponsor); }
};

class UISubscriberButton : public UIBoosterButton {
  public:
    TAPCAST_FIELDS(UISubscriberButton, UIBoosterButton)
    UISubscriberButton() { type = PopupType::Subscriber; }
    bool OpenPopup() override { return OpenAndHide(PopupType::Subscriber); }
};

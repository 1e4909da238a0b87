#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "engine/ui/InputField.h"
#include "ui/popups/BasePopup.h"
#include "ui/popups/SettingsPopup.h"

// The rate-us flow. Each screen that ends it either switches the reminder off for good or restarts the
// remind-later timer that the scheduler waits on before it asks again.
namespace RateUs {
constexpr const char* kRemindLaterTimer = "TimerRateUsRemindLater";
void SetTimeStampForClosing();
void Deactivate();
// The screens chain to each other through these; unset, the main screen's openers are used.
void OpenPositive();
void OpenNegative();
}  // namespace RateUs

// The question: do you like the game?
class RateUsMainPopup : public BasePopup {
  public:
    TAPCAST_FIELDS(RateUsMainPopup, BasePopup)
    TAPCAST_METHODS(RateUsMainPopup, BasePopup, OnPositiveClick, OnNegativeClick)

    void OnPositiveClick();
    void OnNegativeClick();
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override;
    void SetTimeStampForClosing() { RateUs::SetTimeStampForClosing(); }
};

// The player likes it: off to the store page to rate it.
class RateUsPositivePopup : public BasePopup {
  public:
    engine::Ref<UISettingsGroup> reminderSetting;
    TAPCAST_FIELDS(RateUsPositivePopup, BasePopup, reminderSetting)
    TAPCAST_METHODS(RateUsPositivePopup, BasePopup, OnPositiveClick, OnNegativeClick)

    void Init() override;
    void OnPositiveClick();
    void OnNegativeClick();
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override;
    void SetTimeStampForClosing() { RateUs::SetTimeStampForClosing(); }

  private:
    engine::RoutineHandle reminder_;
};

// The player does not like it: a few words for the makers, sent by mail.
class RateUsNegativePopup : public BasePopup {
  public:
    engine::Ref<engine::ui::InputField> inputField;
    engine::Ref<UISettingsGroup> reminderSetting;
    engine::Ref<engine::ui::Text> email;
    TAPCAST_FIELDS(RateUsNegativePopup, BasePopup, inputField, reminderSetting, email)
    TAPCAST_METHODS(RateUsNegativePopup, BasePopup, OnPositiveClick, OnNegativeClick, OnSendClick,
                    OnInputValueChanged)

    // The mail's subject for this build.
    static std::string Subject();

    void Init() override;
    void OnPositiveClick() { OnSendClick(); }
    void OnNegativeClick();
    void OnSendClick();
    void OnInputValueChanged();
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override;
    void SetTimeStampForClosing() { RateUs::SetTimeStampForClosing(); }

    // Enough has been typed to send.
    bool CanSend() const { return canSend_; }

  private:
    engine::RoutineHandle reminder_;
    bool canSend_ = false;
};

// Waits half a second of game time, then clicks the reminder switch back on.
engine::Routine RateUsReminderBackOn(engine::Ref<UISettingsGroup> reminder);

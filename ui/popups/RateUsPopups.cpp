/*
 * Drives the rate-us flow: the question leads to the positive or the negative screen, and the
 * positive one can still lead to the negative one. A screen opens the next one, the store link or
 * the mail from the callback it hands to Hide, not directly from the click. Leaving by the
 * backdrop or the back key restarts the remind-later timer. The positive and negative screens also
 * own a delayed click on the reminder switch, which their exits stop.
 */
#include "ui/popups/RateUsPopups.h"

#include "data/config/MyTimer.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "services/EmailSender.h"
#include "ui/SafeLink.h"
#include "ui/popups/UIPopupController.h"

using Kestrova::Localization::Localizator;

namespace RateUs {

void SetTimeStampForClosing() {
    MyTimer::HardStartCustomeTimer(kRemindLaterTimer);
}

void Deactivate() {
    // Without progress data nothing is recorded and the caller is not told.
    if (auto* progress = PlayerData::ProgressWrapper()) progress->IsRateUsDeactivated(true);
}

void OpenPositive() {
    // With no popup controller this does nothing; a refused popup leaves only a warning, and the
    // flow ends there.
    if (auto* popups = UIPopupController::instance())
        if (popups->ShowPopupByType(PopupType::RateUsPositive) == nullptr)
            engine::Debug::LogWarning("RateUs: the positive screen was refused");
}

void OpenNegative() {
    if (auto* popups = UIPopupController::instance())
        if (popups->ShowPopupByType(PopupType::RateUsNegative) == nullptr)
            engine::Debug::LogWarning("RateUs: the negative screen was refused");
}

}  // namespace RateUs

engine::Routine RateUsReminderBackOn(engine::Ref<UISettingsGroup> reminder) {
    co_await engine::WaitForSeconds(0.5f);
    // Checked after the wait, since the switch may be unset or gone by then.
    if (reminder) reminder->OnClick();
}

// ---- the question ----

void RateUsMainPopup::OnPositiveClick() {
    // The lambda captures nothing, so it does not depend on this popup still existing when it
    // runs.
    Hide([] { RateUs::OpenPositive(); });
}

void RateUsMainPopup::OnNegativeClick() {
    Hide([] { RateUs::OpenNegative(); });
}

void RateUsMainPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    Hide();
    SetTimeStampForClosing();
}

void RateUsMainPopup::OnEscapeButtonClick() {
    Hide();
    SetTimeStampForClosing();
}

// ---- the positive screen ----

void RateUsPositivePopup::Init() {
    BasePopup::Init();
    RateUs::Deactivate();
    if (reminderSetting) reminderSetting->Init();
    // A routine left from an earlier opening is stopped first; otherwise two of them could each
    // click the switch.
    StopRoutine(reminder_);
    reminder_ = StartRoutine(RateUsReminderBackOn(reminderSetting));
}

void RateUsPositivePopup::OnPositiveClick() {
    // Stopped before hiding, so the delayed click cannot land once the player has chosen.
    StopRoutine(reminder_);
    Hide([] {
        // Init has already done this, but the reminder routine may have clicked the switch since,
        // so it is set once more on the way to the store.
        RateUs::Deactivate();
        // The link is a text of the downloadable tables: only the store's own https page is opened.
        (void)SafeLink::Open(Localizator::localized("rateus_link_googleplay"), SafeLink::kStoreHosts,
                             "RateUsPositivePopup");
    });
}

void RateUsPositivePopup::OnNegativeClick() {
    StopRoutine(reminder_);
    Hide([] {
        RateUs::OpenNegative();
        // The negative screen is requested first, then the timer restarts, even if that screen was
        // refused.
        RateUs::SetTimeStampForClosing();
    });
}

void RateUsPositivePopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    StopRoutine(reminder_);
    Hide();
    SetTimeStampForClosing();
}

void RateUsPositivePopup::OnEscapeButtonClick() {
    StopRoutine(reminder_);
    Hide();
    SetTimeStampForClosing();
}

// ---- the negative screen ----

std::string RateUsNegativePopup::Subject() {
    // The subject needs no popup state; being static, it can be called from the send callback,
    // which holds no popup.
    return "[support] What can improve? - " + engine::Application::identifier() + " - " +
           engine::Application::version();
}

void RateUsNegativePopup::Init() {
    BasePopup::Init();
    StopRoutine(reminder_);
    auto* progress = PlayerData::ProgressWrapper();
    // If the reminder is already off, for instance because the positive screen switched it off,
    // neither the switching nor the delayed click is repeated.
    if (progress != nullptr && !progress->IsRateUsDeactivated()) {
        RateUs::Deactivate();
        reminder_ = StartRoutine(RateUsReminderBackOn(reminderSetting));
    }
    if (email) email->SetText(Localizator::localized("rateus_email"));
    if (inputField) {
        if (auto* hint = dynamic_cast<engine::ui::Text*>(inputField->placeholder.get()))
            hint->SetText(Localizator::localized("rateus_review_input_text"));
        // The text is cleared without notifying, so the send state is set by hand just below
        // instead of through OnInputValueChanged.
        inputField->SetTextWithoutNotify("");
    }
    canSend_ = false;
    DeactivateAllButtons();
    if (reminderSetting) reminderSetting->Init();
}

void RateUsNegativePopup::OnInputValueChanged() {
    // Sending needs at least two characters.
    const std::string typed = inputField ? inputField->GetText() : std::string();
    std::size_t characters = 0;
    // Counts UTF-8 characters, not bytes: continuation bytes have the top bits 10 and are skipped.
    // "é" is 0xC3 0xA9, where 0xA9 & 0xC0 is 0x80, so it counts as 1 and is too short; "éa" counts
    // as 2 and passes.
    for (const unsigned char c : typed) characters += (c & 0xC0) != 0x80 ? 1 : 0;
    canSend_ = characters > 1;
    if (canSend_) {
        ActivateButtons();
    } else {
        DeactivateAllButtons();
    }
}

void RateUsNegativePopup::OnSendClick() {
    // Checked here too, because OnPositiveClick also leads here and a second click may arrive
    // while the popup is closing.
    if (!canSend_ || IsClosing()) return;
    StopRoutine(reminder_);
    // Address and text are read before hiding and captured as copies, so the callback does not
    // touch the widgets.
    const std::string address = email ? email->GetText() : Localizator::localized("rateus_email");
    const std::string body = inputField ? inputField->GetText() : std::string();
    Hide([address, body] {
        RateUs::Deactivate();
        EmailSender::SendEmail(address, Subject(), body);
    });
}

void RateUsNegativePopup::OnNegativeClick() {
    StopRoutine(reminder_);
    // Declining restarts the timer only; it does not touch the deactivated flag, which Init has
    // already set if it was clear.
    Hide([] { RateUs::SetTimeStampForClosing(); });
}

void RateUsNegativePopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    StopRoutine(reminder_);
    Hide();
    SetTimeStampForClosing();
}

void RateUsNegativePopup::OnEscapeButtonClick() {
    StopRoutine(reminder_);
    Hide();
    SetTimeStampForClosing();
}

/*
 * Runs the consent decision as a chain of callbacks. Init asks the consent service for an update,
 * then for a form, and a required form is shown after the privacy page. Failures and cases with no
 * form to show meet in TriggerError, which accepts a stored answer or starts the SDK's own dialog.
 * Both ways end by raising OnPrivacyDialogClose and then running onDataCollected_ if it is still
 * set. The callbacks capture this directly, so the object must outlive those still pending.
 */
#include "sdk/GDPR/UserPrivacy.h"

#include <exception>

#include "engine/Debug.h"
#include "sdk/GDPR/CountryDetector.h"
#include "sdk/GDPR/KestrovaConsentDialog.h"
#include "sdk/GDPR/KestrovaDialog.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/KestrovaNative.h"
#include "sdk/Scripts/KestrovaSettings.h"

namespace Kestrova {

using platform::ConsentService;

namespace {
const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

void ShowRestartMessage() {
    if (KestrovaDialog* box = KestrovaDialog::Instance()) {
        box->Show("Consent was changed", "Please restart game to apply changes.", "OK");
    }
}
}  // namespace

// A filled record from the start lets the getters answer before Init: under the law and not
// personalised. No later step empties answers_, so the flow can dereference it.
UserPrivacy::UserPrivacy() : answers_(KestrovaConsentDialogData(0)) {}

void UserPrivacy::ToMainThread(float delay, Action action) {
    KestrovaLocator::getPlugin()->ExecuteWithDelay(delay, std::move(action));
}

// Writes into whichever record is current when the country arrives, not the one present at the
// call.
void UserPrivacy::DetectCountryIntoAnswers() {
    CountryDetector::DetectCountry([this](const std::string& country) {
        if (answers_) answers_->Country = country;
    });
}

void UserPrivacy::Init(Action onDataCollected, int age) {
    onDataCollected_ = std::move(onDataCollected);
    age_ = age;
    DetectCountryIntoAnswers();
    StartNewConsentFlow();
}

// Only one request is awaited at a time; a new one replaces the old, whose answer and timer then
// no longer match. Call it before the service is asked, so an answer can't arrive ahead of its
// number.
int UserPrivacy::ExpectServiceAnswer() {
    const int request = ++lastRequest_;
    serviceRequest_ = request;
    const float wait = KestrovaSettings::Get().consentServiceTimeout;
    ToMainThread(wait, [this, request, wait] {
        // The timer is never cancelled. If request 3 was answered in time, serviceRequest_ is 0 or
        // a later number by now, and the timer for 3 ends here.
        if (!TakeServiceAnswer(request)) return;
        TriggerError(FormError{-1, "no answer within " + std::to_string(static_cast<int>(wait)) +
                                       " s; deciding without the consent service"});
    });
    return request;
}

// The first of answer and timer to get here claims the request and clears it; the other gets
// false. Both arrive through ToMainThread, so a plain int is enough.
bool UserPrivacy::TakeServiceAnswer(int request) {
    if (serviceRequest_ != request) return false;
    serviceRequest_ = 0;
    return true;
}

void UserPrivacy::StartNewConsentFlow() {
    GenerateAnswersFromStorage();
    const int request = ExpectServiceAnswer();
    ConsentService::RequestConsentInfoUpdate(false, [this, request](std::optional<FormError> error) {
        // The error is captured by value because this step runs after the service's callback has
        // returned.
        ToMainThread(0.0f, [this, request, error] {
            if (TakeServiceAnswer(request)) OnConsentInfoUpdated(error);
        });
    });
}

void UserPrivacy::GenerateAnswersFromStorage() {
    answers_ = KestrovaConsentDialogData(0);
    // The fresh record above has no country, so detection has to run again after each rebuild.
    DetectCountryIntoAnswers();
    bool hadAsked = false;
    try {
        answers_->UnderLaw = Native::OptGateIsGDPRUser();
        answers_->ShowPersonalized = Native::OptGateCanShowPersonalizedAds();
        hadAsked = Native::OptGateHadAsked();
        answers_->AskState = hadAsked ? AskState::PersonalizationAnswered : AskState::Unknown;
    } catch (const std::exception&) {
        // No consent store: the defaults stand (under the law, not personalised, not asked).
    }
    // A player outside the law is personalised by default, but a refusal the store holds stays a refusal.
    if (!answers_->UnderLaw && !hadAsked) answers_->ShowPersonalized = true;
    engine::Debug::Log(std::string("OptGate: asked: ") + TrueFalse(answers_->AskState != AskState::Unknown) +
                       ", gdpr: " + TrueFalse(answers_->UnderLaw) +
                       ", pers: " + TrueFalse(answers_->ShowPersonalized));
}

void UserPrivacy::OnConsentInfoUpdated(std::optional<FormError> error) {
    if (!error && ConsentService::IsConsentFormAvailable()) {
        LoadConsentForm();
    } else {
        // The error may be empty here, when the update worked but no form is available.
        TriggerError(error);
    }
}

void UserPrivacy::LoadConsentForm() {
    const int request = ExpectServiceAnswer();
    ConsentService::LoadConsentForm(
        [this, request](std::shared_ptr<ConsentService::ConsentForm> form, std::optional<FormError> error) {
            ToMainThread(0.0f, [this, request, form, error] {
                if (TakeServiceAnswer(request)) OnLoadConsentForm(form, error);
            });
        });
}

void UserPrivacy::OnLoadConsentForm(std::shared_ptr<ConsentService::ConsentForm> form,
                                    std::optional<FormError> error) {
    if (error || !form) {
        TriggerError(error ? error : FormError{-2, "the consent service gave no form"});
        return;
    }
    // Kept for ResetConsent, which can then show the form without loading it again.
    consentForm = form;
    if (ConsentService::GetConsentStatus() == ConsentService::ConsentStatus::Required) {
        // Our own privacy page first; the service's form once the player has accepted it.
        KestrovaConsentDialog* dialog = KestrovaConsentDialog::Instance();
        if (!dialog) {
            TriggerError(FormError{-3, "the consent dialog could not be created"});
            return;
        }
        // The lambda holds its own shared_ptr, so the form lives until the player accepts the
        // privacy page. No timer runs during this, so the player has as long as needed.
        dialog->ShowOnlyPrivacyDialog([this, form] {
            form->Show([this](std::optional<FormError> showError) {
                ToMainThread(0.0f, [this, showError] { OnShowForm(showError); });
            });
        });
        return;
    }
    // No error: the form is not required, so this only moves on to the stored answer.
    TriggerError(std::nullopt);
}

// Also the normal way on when no form is to be shown; an empty error logs nothing. The store is
// read again because it may have changed since the flow began.
void UserPrivacy::TriggerError(std::optional<FormError> error) {
    if (error) engine::Debug::LogError("Consent service: " + error->message);
    GenerateAnswersFromStorage();
    if (answers_->AskState == AskState::PersonalizationAnswered) {
        OnConsentObtained();
    } else {
        ToMainThread(0.0f, [this] { StartOldConsentFlow(); });
    }
}

void UserPrivacy::OnShowForm(std::optional<FormError> error) {
    if (error) {
        TriggerError(error);
        return;
    }
    OnConsentObtained();
    // Keep a loaded form at hand for a later reset.
    LoadConsentForm();
}

// Reloads the record from the store before telling listeners, so the getters already give the new
// decision inside their handlers.
void UserPrivacy::OnConsentObtained() {
    ToMainThread(0.0f, [this] {
        GenerateAnswersFromStorage();
        try {
            OnPrivacyDialogClose.Invoke();
        } catch (const std::exception& e) {
            // Caught so that a throwing listener can't keep onDataCollected_ from running and
            // stall the start.
            engine::Debug::LogError(std::string("Error in call OnPrivacyDialogClose: ") + e.what());
        }
        // OnShowForm reloads a form afterwards, which can lead here a second time. With the event
        // cleared and the callback moved out, the same listeners aren't told twice.
        OnPrivacyDialogClose.Clear();
        if (onDataCollected_) {
            Action cb = std::move(onDataCollected_);
            onDataCollected_ = nullptr;
            cb();
        }
    });
}

void UserPrivacy::StartOldConsentFlow() {
    engine::Debug::Log("OptGate: start old consent flow");
    if (answers_ && answers_->AskState == AskState::PersonalizationAnswered) {
        ParseDialogData(*answers_);
        return;
    }
    KestrovaConsentDialog* dialog = KestrovaConsentDialog::Instance();
    if (!dialog) {
        engine::Debug::LogError("The consent dialog could not be created; going on without personalisation");
        ParseDialogData(*answers_);
        return;
    }
    // forceAsk is false, so a stored answer completes at once and the last argument has no effect.
    // An age_ of 0 keeps the stored age.
    dialog->Show([this](const KestrovaConsentDialogData& data) { ParseDialogData(data); }, false, false, age_,
                 true);
}

void UserPrivacy::ParseDialogData(const KestrovaConsentDialogData& data) {
    // May be a self-assignment, when StartOldConsentFlow passes *answers_; that changes nothing.
    answers_ = data;
    try {
        OnPrivacyDialogClose.Invoke();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Error in call OnPrivacyDialogClose: ") + e.what());
    }
    CallOnDataCollected();
}

// A callback still set means the first decision of this run, and the start goes on. Without one,
// the player has changed an earlier choice, which needs a restart.
void UserPrivacy::CallOnDataCollected() {
    if (onDataCollected_) {
        Action cb = std::move(onDataCollected_);
        // Cleared before the call, so a callback that calls Init again can set a new one without
        // losing it.
        onDataCollected_ = nullptr;
        cb();
    } else {
        ShowRestartMessage();
    }
}

void UserPrivacy::ResetConsent() {
    if (consentForm) {
        consentForm->Show([this](std::optional<FormError> error) {
            ToMainThread(0.0f, [this, error] {
                OnShowForm(error);
                ShowRestartMessage();
            });
        });
        return;
    }
    KestrovaConsentDialog* dialog = KestrovaConsentDialog::Instance();
    if (!dialog) return;
    // Forces the question but skips the privacy page: showPolicyState is false, so the dialog
    // opens at PolicyAccepted. Its answer reaches ParseDialogData like the first one, and the
    // restart message follows if no callback is waiting.
    dialog->Show([this](const KestrovaConsentDialogData& data) { ParseDialogData(data); }, true, false,
                 answers_ ? answers_->UserAge : 0, false);
}

}  // namespace Kestrova

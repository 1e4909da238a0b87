/*
 * Drives one consent question from the stored record to a completion callback. Show loads the
 * record and picks a starting state, ShowDialog turns that state into a page or an immediate
 * close, and the button handlers move the state on until CloseDialog saves, reports and destroys
 * the object. With no answer yet, country detection runs first and may settle the matter without a
 * page. ShowOnlyPrivacyDialog borrows the privacy page for another caller, and its pending close
 * callback changes what Accept does. A dialog object serves one run, since closing it also
 * unregisters it.
 */
#include "sdk/GDPR/KestrovaConsentDialog.h"

#include <exception>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "sdk/GDPR/ConsentDialogTemplates.h"
#include "engine/Preferences.h"
#include "sdk/GDPR/CountryDetector.h"
#include "sdk/GDPR/DelayShow.h"
#include "sdk/Scripts/KestrovaNative.h"
#include "sdk/Scripts/SettingsSDK.h"

namespace Kestrova {

// Returns null when the template can't be instantiated or lacks this component, so callers must
// check. A dialog found or created here goes through Init once before it is handed out; one
// already registered is returned as it stands.
KestrovaConsentDialog* KestrovaConsentDialog::Instance() {
    if (KestrovaConsentDialog* live = instance_.get()) return live;
    KestrovaConsentDialog* found = engine::GameObject::FindObjectOfType<KestrovaConsentDialog>();
    if (!found) {
        RegisterConsentDialogTemplates();
        if (engine::GameObject* go = engine::Instantiate(kTemplateName))
            found = go->GetComponent<KestrovaConsentDialog>();
    }
    if (!found) return nullptr;
    instance_ = found;
    found->Init();
    return found;
}

// Leaves both pages hidden and the object kept across scene loads. It runs again from ShowDialog,
// so it must stay harmless when repeated.
void KestrovaConsentDialog::Init() {
    engine::DontDestroyOnLoad(gameObject());
    if (engine::GameObject* page = personalizationDialog.get()) PersonalizationVariantName = page->name();
    if (engine::GameObject* page = privacyDialog.get()) page->SetActive(false);
    if (engine::GameObject* page = personalizationDialog.get()) page->SetActive(false);
}

// May finish before it returns: a record already at PersonalizationAnswered goes through
// ShowDialog straight to CloseDialog, and onComplete runs without a page being shown.
void KestrovaConsentDialog::Show(CompleteCallback onComplete, bool forceAsk, bool askAge, int forceAge,
                                 bool showPolicyState) {
    // Drops a callback left by ShowOnlyPrivacyDialog; otherwise Accept would close the dialog
    // instead of leading to the personalisation page.
    onPrivacyCloseCallback = nullptr;
    ConsentDialogShown = false;
    askAge_ = askAge;
    onComplete_ = std::move(onComplete);
    answers_ = GetAnsweredData();
    // Unknown starts at country detection and the privacy page, PolicyAccepted goes directly to
    // the personalisation page. showPolicyState has no effect without forceAsk.
    if (forceAsk) answers_.AskState = showPolicyState ? AskState::Unknown : AskState::PolicyAccepted;
    // An age of 0 or less means none was given and keeps the stored one.
    if (forceAge > 0) answers_.UserAge = forceAge;
    if (answers_.AskState != AskState::Unknown) {
        ShowDialog();
    } else {
        ProcessIfUnderLaw();
    }
}

void KestrovaConsentDialog::ShowOnlyPrivacyDialog(std::function<void()> onClose) {
    onPrivacyCloseCallback = std::move(onClose);
    gameObject()->SetActive(true);
    if (engine::GameObject* page = personalizationDialog.get()) page->SetActive(false);
    if (engine::GameObject* page = privacyDialog.get()) page->SetActive(true);
}

// Tries the preferences first, then the native answer. An unreadable record is replaced by the
// native one, because the fallback path ends in a save.
KestrovaConsentDialogData KestrovaConsentDialog::GetAnsweredData() {
    IsFirstTimeReceived = false;
    if (engine::Preferences::HasKey(PREFS_KEY)) {
        const std::string stored = engine::Preferences::GetString(PREFS_KEY);
        if (auto record = KestrovaConsentDialogData::FromJson(stored)) {
            engine::Debug::Log("Use consent from player prefs: " + stored);
            return *record;
        }
        engine::Debug::LogWarning("The stored consent record is unreadable; asking the native SDK");
    }
    int value = 0;
    try {
        value = Native::IsAllowedPersonalization();
    } catch (const std::exception& e) {
        engine::Debug::Log(std::string("No native consent answer: ") + e.what());
        value = 0;
    }
    if (value < 1) {
        // True only for the call that finds neither a readable record nor a native answer. The
        // Unknown record is saved below, so the next call reads it from preferences and leaves the
        // flag false.
        IsFirstTimeReceived = true;
    } else {
        engine::Debug::Log("Use consent from native save: " + std::to_string(value));
    }
    KestrovaConsentDialogData record(value);
    SaveAnsweredData(record);
    return record;
}

void KestrovaConsentDialog::SaveAnsweredData(const KestrovaConsentDialogData& record) {
    engine::Preferences::SetString(PREFS_KEY, record.ToJson());
    std::string error;
    if (!engine::Preferences::Save(&error))
        engine::Debug::LogError("The consent record was not written: " + error);
}

// Assumes the law applies until detection says otherwise. The callback holds a Ref rather than
// this, since the dialog may be gone when the country arrives.
void KestrovaConsentDialog::ProcessIfUnderLaw() {
    answers_.UnderLaw = true;
    engine::Ref<KestrovaConsentDialog> self = this;
    CountryDetector::DetectCountry([self](const std::string& country) {
        KestrovaConsentDialog* dialog = self.get();
        if (!dialog) return;
        if (country.empty()) {
            // No country at all: under the law, not personalised, and nothing kept so the next start asks.
            CountrySource = "none";
            dialog->answers_.ShowPersonalized = false;
            dialog->SetIsUserUnderLaw(true, "");
            dialog->CloseDialog(false);
            return;
        }
        CountrySource = CountryDetector::CountrySource();
        dialog->SetIsUserUnderLaw(CountryDetector::IsGdprCountry(), country);
        dialog->ShowDialog();
    });
}

void KestrovaConsentDialog::SetIsUserUnderLaw(bool isUnderLaw, const std::string& country) {
    answers_.Country = country;
    answers_.UnderLaw = isUnderLaw;
    // Outside the law the question counts as answered with yes, so the ShowDialog call that
    // follows saves and closes without a page.
    if (!isUnderLaw) {
        answers_.ShowPersonalized = true;
        answers_.AskState = AskState::PersonalizationAnswered;
    }
}

void KestrovaConsentDialog::ShowDialog() {
    // Hides both pages again, so that only the page chosen below becomes visible.
    Init();
    switch (answers_.AskState) {
        case AskState::Unknown:
            gameObject()->SetActive(true);
            if (engine::GameObject* page = privacyDialog.get()) page->SetActive(true);
            break;
        case AskState::PolicyAccepted:
            OnPolicyAccepted();
            break;
        case AskState::PersonalizationAnswered:
            OnPersonalizationAsked();
            break;
        // Reached by AgeAnswered, which FromJson accepts as 3: nothing is left to ask, so the
        // record is saved and reported as it is.
        default:
            CloseDialog(true);
            break;
    }
}

void KestrovaConsentDialog::OnPolicyAccepted() {
    if (onPrivacyCloseCallback) {
        // Moved to a local because CloseDialog destroys this object; the callback then runs
        // without touching any member.
        std::function<void()> onClose = std::move(onPrivacyCloseCallback);
        onPrivacyCloseCallback = nullptr;
        CloseDialog(false);
        onClose();
        return;
    }
    ConsentDialogShown = true;
    answers_.AskState = AskState::PolicyAccepted;
    gameObject()->SetActive(true);
    if (engine::GameObject* page = privacyDialog.get()) page->SetActive(false);
    canBeDenied_ = true;
    engine::GameObject* page = personalizationDialog.get();
    // Activated before waiting() is read below, because DelayShow sets that flag in its OnEnable.
    // Read earlier, it would be false and Deny would be armed too soon.
    if (page) page->SetActive(true);
    // Without a DelayShow on the page, canBeDenied_ keeps the true set above and Deny counts at
    // once.
    if (DelayShow* delay = page ? page->GetComponent<DelayShow>() : nullptr) {
        // Deny is armed when it appears, on the same clock that shows it.
        canBeDenied_ = !delay->waiting();
        engine::Ref<KestrovaConsentDialog> self = this;
        delay->onShown = [self] {
            if (KestrovaConsentDialog* dialog = self.get()) dialog->EnableDeny();
        };
    }
}

void KestrovaConsentDialog::EnableDeny() {
    canBeDenied_ = true;
}

void KestrovaConsentDialog::OnPersonalDataAllowed() {
    answers_.ShowPersonalized = true;
    OnPersonalizationAsked();
}

void KestrovaConsentDialog::OnPersonalDataDenied() {
    if (!canBeDenied_) return;
    answers_.ShowPersonalized = false;
    OnPersonalizationAsked();
}

// Common end for Allow, Deny and a question already settled; ShowPersonalized must hold its final
// value before this call.
void KestrovaConsentDialog::OnPersonalizationAsked() {
    if (engine::GameObject* page = personalizationDialog.get()) page->SetActive(false);
    answers_.AskState = AskState::PersonalizationAnswered;
    CloseDialog(true);
}

// With save false the stored record stays untouched, but onComplete still runs if one is set.
void KestrovaConsentDialog::CloseDialog(bool save) {
    if (save) SaveAnsweredData(answers_);
    gameObject()->SetActive(false);
    // Unregistered before the callback, so Instance() called from inside it does not get this
    // closing dialog out of instance_.
    if (instance_.get() == this) instance_.reset();
    // Taken out of the member first, so the callback can run only once. Destroy comes last because
    // answers_ is passed by reference and must still exist.
    CompleteCallback onComplete = std::move(onComplete_);
    onComplete_ = nullptr;
    if (onComplete) onComplete(answers_);
    engine::Destroy(gameObject());
}

void KestrovaConsentDialog::OpenPolicy() {
    engine::Application::OpenURL(SettingsSDK::GetPolicyUrl());
}
void KestrovaConsentDialog::OpenTerms() {
    engine::Application::OpenURL(SettingsSDK::GetTermsUrl());
}

void KestrovaConsentDialog::OnDestroy() {
    // The check keeps an old dialog's destruction from unregistering a newer one.
    if (instance_.get() == this) instance_.reset();
}

}  // namespace Kestrova

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Event.h"
#include "platform/ConsentService.h"
#include "sdk/GDPR/KestrovaConsentDialogData.h"

namespace Kestrova {

// Settles, once per process, whether the player is under the privacy law and whether data may be collected
// and ads personalised. The consent service is asked first; its form, when the region needs it, follows the
// SDK's own privacy page; otherwise the native consent store decides, or the SDK's own dialog asks.
// The consent service may answer on any thread: each answer is handed to the main thread before any step
// runs, and an answer that does not come within the configured wait counts as a failure.
class UserPrivacy {
  public:
    using Action = std::function<void()>;
    using FormError = platform::ConsentService::FormError;

    UserPrivacy();

    // Starts the flow; onDataCollected runs once, on the main thread, when the decision is taken.
    void Init(Action onDataCollected, int age);
    // Lets the player decide again; the new decision applies from the next start.
    void ResetConsent();

    // Raised when a decision is taken.
    engine::Event<> OnPrivacyDialogClose;

    [[nodiscard]] bool canShowPersonalizedAds() const { return answers_ && answers_->ShowPersonalized; }
    [[nodiscard]] bool isEuUser() const { return answers_ && answers_->UnderLaw; }
    [[nodiscard]] int userAge() const { return answers_ ? answers_->UserAge : 0; }
    [[nodiscard]] std::string country() const { return answers_ ? answers_->Country : std::string(); }
    [[nodiscard]] const KestrovaConsentDialogData* answers() const { return answers_ ? &*answers_ : nullptr; }

  private:
    void StartNewConsentFlow();
    void GenerateAnswersFromStorage();
    void OnConsentInfoUpdated(std::optional<FormError> error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<platform::ConsentService::ConsentForm> form,
                           std::optional<FormError> error);
    void TriggerError(std::optional<FormError> error);
    void OnShowForm(std::optional<FormError> error);
    void OnConsentObtained();
    void StartOldConsentFlow();
    void ParseDialogData(const KestrovaConsentDialogData& data);
    void CallOnDataCollected();
    void DetectCountryIntoAnswers();

    // Waits for one answer of the consent service; an answer to an older request, or one after the wait
    // ran out, is dropped. Returns the request's number.
    int ExpectServiceAnswer();
    bool TakeServiceAnswer(int request);
    static void ToMainThread(float delay, Action action);

    std::optional<KestrovaConsentDialogData> answers_;
    Action onDataCollected_;
    int age_ = 0;
    std::shared_ptr<platform::ConsentService::ConsentForm> consentForm;
    int serviceRequest_ = 0;  // the request waited for; 0 when none
    int lastRequest_ = 0;
};

}  // namespace Kestrova

#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "sdk/GDPR/KestrovaConsentDialogData.h"

namespace Kestrova {

// The SDK's own two-page consent dialog: a privacy page (Accept), then a personalisation page (Allow, or
// Deny once it has appeared). It owns the stored consent record. Players outside the law see no page.
class KestrovaConsentDialog : public engine::Component {
  public:
    using KestrovaConsentDialogData = Kestrova::KestrovaConsentDialogData;
    using CompleteCallback = std::function<void(const KestrovaConsentDialogData&)>;

    static constexpr const char* PREFS_KEY = "KestrovaConsentDialogData";
    static constexpr const char* kTemplateName = "GDPR/ConsentDialog";

    engine::Ref<engine::GameObject> privacyDialog;
    engine::Ref<engine::GameObject> personalizationDialog;

    // Read by the native start for its consent events.
    static inline std::string PersonalizationVariantName;
    static inline bool IsFirstTimeReceived = false;
    static inline bool ConsentDialogShown = false;
    static inline std::string CountrySource = "none";

    // The live dialog: the registered one, else one in the scene, else a new one from the template.
    static KestrovaConsentDialog* Instance();

    void Show(CompleteCallback onComplete, bool forceAsk, bool askAge, int forceAge, bool showPolicyState);
    // The privacy page alone; Accept closes the dialog (nothing saved) and calls onClose.
    void ShowOnlyPrivacyDialog(std::function<void()> onClose);

    // Button handlers.
    void OnPolicyAccepted();
    void OnPersonalDataAllowed();
    // Ignored until the Deny button has appeared.
    void OnPersonalDataDenied();
    void OpenPolicy();
    void OpenTerms();

    [[nodiscard]] const KestrovaConsentDialogData& answers() const { return answers_; }
    [[nodiscard]] bool canBeDenied() const { return canBeDenied_; }

    // The stored record, or one filled from the native SDK's answer (and stored) when there is none.
    static KestrovaConsentDialogData GetAnsweredData();
    static void SaveAnsweredData(const KestrovaConsentDialogData& record);

    void OnDestroy() override;

  private:
    void Init();
    void ProcessIfUnderLaw();
    void SetIsUserUnderLaw(bool isUnderLaw, const std::string& country);
    void ShowDialog();
    void OnPersonalizationAsked();
    void CloseDialog(bool save);
    // The Deny button has appeared: a tap on it counts from now on.
    void EnableDeny();

    KestrovaConsentDialogData answers_;
    CompleteCallback onComplete_;
    bool askAge_ = false;
    bool canBeDenied_ = false;
    std::function<void()> onPrivacyCloseCallback;
    static inline engine::Ref<KestrovaConsentDialog> instance_;
};

}  // namespace Kestrova

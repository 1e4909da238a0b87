/*
 * Stands between the game and the native SDK, logging the standard exceptions it throws instead of
 * letting them reach callers. InitForce has to run first: it sets sdk_, a static flag shared by
 * all instances, and the event, id and referrer calls test that flag before touching Native. The
 * SendEvent overloads pack their texts into one list, in order, for the private Send.
 */
#include "sdk/Scripts/KestrovaAds.h"

#include <exception>
#include <vector>

#include "engine/Debug.h"
#include "sdk/GDPR/KestrovaConsentDialog.h"
#include "sdk/GDPR/UserPrivacy.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/KestrovaNative.h"
#include "sdk/Scripts/TokenInformation.h"

namespace Kestrova {

void KestrovaAds::InitForce(bool isPersonalizedEnabled) {
    const KestrovaConsentDialogData* answers = KestrovaLocator::UserPrivacyData().answers();
    std::optional<std::string> country;
    // Without stored answers the country stays nullopt, so the native side can tell "not known"
    // from an empty text.
    if (answers) country = answers->Country;
    try {
        const bool res = Native::Init(isPersonalizedEnabled, country,
                                      KestrovaIDChecker::GetTokenByType(TokenType::Google_Sha));
        // Binding depends on Init returning without an exception. Its result is only logged, so a
        // False still leaves the SDK bound.
        sdk_ = true;
        engine::Debug::Log(std::string("KS SDK Init res = ") + (res ? "True" : "False"));
    } catch (const std::exception& e) {
        // A repeated start that fails also undoes an earlier successful one.
        sdk_ = false;
        engine::Debug::LogError(std::string("KS SDK Init failed: ") + e.what());
        return;
    }
    // These events have to follow the binding above, because Send drops everything while sdk_ is
    // false. When the dialog was shown, show_pers goes out before the event that tells the choice.
    if (KestrovaConsentDialog::IsFirstTimeReceived) {
        if (KestrovaConsentDialog::ConsentDialogShown) {
            SendEvent("show_pers", KestrovaConsentDialog::PersonalizationVariantName,
                      KestrovaConsentDialog::CountrySource);
        }
        SendEvent(isPersonalizedEnabled ? "enable_pers" : "disable_pers",
                  KestrovaConsentDialog::PersonalizationVariantName, KestrovaConsentDialog::CountrySource);
    }
}

void KestrovaAds::Send(const std::vector<std::string>& args) {
    if (!sdk_) return;
    try {
        Native::LogEvent(args);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("Native event not sent: ") + e.what());
    }
}

void KestrovaAds::SendEvent(const std::string& p1) {
    Send({p1});
}
void KestrovaAds::SendEvent(const std::string& p1, const std::string& p2) {
    Send({p1, p2});
}
void KestrovaAds::SendEvent(const std::string& p1, const std::string& p2, const std::string& p3) {
    Send({p1, p2, p3});
}
void KestrovaAds::SendEvent(const std::string& p1, const std::string& p2, const std::string& p3,
                            const std::string& p4) {
    Send({p1, p2, p3, p4});
}
void KestrovaAds::SendEvent(const std::string& p1, const std::string& p2, const std::string& p3,
                            const std::string& p4, const std::string& p5) {
    Send({p1, p2, p3, p4, p5});
}

std::string KestrovaAds::GetUserIds() {
    if (!sdk_) return "";
    try {
        return Native::GetUser();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("Native user ids unavailable: ") + e.what());
    }
    return "";
}

std::string KestrovaAds::GetReferrer() {
    // The kept text is tested before sdk_, so it is still answered after an unbinding. An empty
    // answer is not treated as kept: the next call asks the native SDK again.
    if (!cachedReferrer.empty()) return cachedReferrer;
    if (!sdk_) return "";
    try {
        cachedReferrer = Native::GetReferrer();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("Native referrer unavailable: ") + e.what());
    }
    return cachedReferrer;
}

// Asks the native SDK on each call, with nothing kept; 0 also stands for unbound or failed.
int64_t KestrovaAds::GetReferrerInstallTime() {
    if (!sdk_) return 0;
    try {
        return Native::GetReferrerInstallTime();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("Native referrer time unavailable: ") + e.what());
    }
    return 0;
}

}  // namespace Kestrova

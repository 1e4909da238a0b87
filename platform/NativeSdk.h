#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Desktop stand-in for the publisher's native Android SDK and its consent store. Its state lives in the
// stored preferences under "KestrovaNative." keys, as the phone library keeps its own; tests and the
// desktop player set it through the setters.
class NativeSdk {
  public:
    struct InitCall {
        bool personalized = false;
        std::optional<std::string> country;
        bool hasGoogleSha = false;  // the token itself is never kept or logged
    };

    // Answers the Java classes "com.kestrova.sdk.KestApplication" and "com.kestrova.optgate.Manager" (and,
    // when nobody else does, the player's current activity and its application) through the Java bridge.
    static void Register();

    // ---- what the calls do ----
    static bool Init(bool personalized, const std::optional<std::string>& country,
                     const std::string& googleSha);
    static void LogEvent(const std::vector<std::string>& args);
    // "uuid:<id>\ngaid:<id>"; the ids are made once and kept.
    static std::string GetUser();
    static std::string GetReferrer();
    static int64_t GetReferrerInstallTime();
    static std::string GetCountry();            // the SIM country; "" on a desktop without one
    static std::string GetCountryFromLocale();  // from the stored value, else from LC_ALL / LANG
    static int IsAllowedPersonalization();
    static bool IsGDPRUser();
    static bool CanShowPersonalizedAds();
    static bool HadAsked();

    // ---- desktop and test controls ----
    static void SetSimCountry(const std::string& code);
    static void SetLocaleCountry(const std::string& code);
    static void SetAllowPersonalization(int value);
    // Records a consent decision the way the phone's consent store keeps it.
    static void SetConsentDecision(bool underLaw, bool personalized);
    static void ClearConsentDecision();
    // Makes every call fail (throw), as a missing library would.
    static void SetFailing(bool failing);
    // Forgets the recorded calls and stops failing (tests).
    static void ResetForTests();
    static std::vector<InitCall> InitCalls();
    static std::vector<std::vector<std::string>> LoggedEvents();
    static int ReferrerReads();
    // The country the stand-in's region checks use: the SIM, else the locale.
    static std::string RegionCountry();
    static bool IsEeaCountry(const std::string& code);
};

}  // namespace platform

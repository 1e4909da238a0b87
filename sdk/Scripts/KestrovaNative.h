#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kestrova::Native {

// The publisher's native SDK ("com.kestrova.sdk.KestApplication") and its consent store
// ("com.kestrova.optgate.Manager"), reached through the Java bridge with the current activity or its
// application object. Every call throws std::runtime_error when the native side fails or is missing.

inline constexpr const char* kKestApplication = "com.kestrova.sdk.KestApplication";
inline constexpr const char* kOptGateManager = "com.kestrova.optgate.Manager";

// init(activity, "", false, personalized, country or null, googleSha) -> bool
bool Init(bool personalized, const std::optional<std::string>& country, const std::string& googleSha);
// logEvent with one to five strings, in order.
void LogEvent(const std::vector<std::string>& args);
std::string GetUser();
std::string GetReferrer();
int64_t GetReferrerInstallTime();
// getCountry(activity, null)
std::string GetCountry();
std::string GetCountryFromLocale();
// isAllowedPersonalization(activity): 0 or less never asked, 1 allowed, above 1 refused.
int IsAllowedPersonalization();

bool OptGateIsGDPRUser();
bool OptGateCanShowPersonalizedAds();
bool OptGateHadAsked();

}  // namespace Kestrova::Native

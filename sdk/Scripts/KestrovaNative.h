#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kestrova::Native {

// The publisher's native SDK ("com.kestrova.sdk.KestApplication") and its consent store
// ("com.kestrova.optgate.Manager"), reached through the Java bridge with the current activity or its
// application object. A call the native side fails throws (platform::JavaException, a std::runtime_error);
// where no native library answers at all, calls give the neutral value (false, 0, "").

inline constexpr const char* kKestApplication = "com.kestrova.sdk.KestApplication";
inline constexpr const char* kOptGateManager = "com.kestrova.optgate.Manager";
// The engine's Android player class, whose static "currentActivity" is the running activity.
inline constexpr const char* kPlayerClass = "com.corvel.player.CorvelPlayerActivity";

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

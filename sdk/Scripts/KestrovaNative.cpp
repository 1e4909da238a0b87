#include "sdk/Scripts/KestrovaNative.h"

#include "platform/NativeSdk.h"

namespace Kestrova::Native {

bool Init(bool personalized, const std::optional<std::string>& country, const std::string& googleSha) {
    return platform::NativeSdk::Init(personalized, country, googleSha);
}
void LogEvent(const std::vector<std::string>& args) { platform::NativeSdk::LogEvent(args); }
std::string GetUser() { return platform::NativeSdk::GetUser(); }
std::string GetReferrer() { return platform::NativeSdk::GetReferrer(); }
int64_t GetReferrerInstallTime() { return platform::NativeSdk::GetReferrerInstallTime(); }
std::string GetCountry() { return platform::NativeSdk::GetCountry(); }
std::string GetCountryFromLocale() { return platform::NativeSdk::GetCountryFromLocale(); }
int IsAllowedPersonalization() { return platform::NativeSdk::IsAllowedPersonalization(); }
bool OptGateIsGDPRUser() { return platform::NativeSdk::IsGDPRUser(); }
bool OptGateCanShowPersonalizedAds() { return platform::NativeSdk::CanShowPersonalizedAds(); }
bool OptGateHadAsked() { return platform::NativeSdk::HadAsked(); }

}  // namespace Kestrova::Native

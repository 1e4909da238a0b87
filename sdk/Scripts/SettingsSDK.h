/*
 * Declares static, read-only configuration that callers use without creating an object.
 */
#pragma once

#include <string>
#include <vector>

#include "sdk/Scripts/AnalyticsNetwork.h"
#include "sdk/Scripts/Networks/AdNetwork.h"

namespace Kestrova {

// The fixed network lists and the terms and privacy links.
class SettingsSDK {
  public:
    enum class AdTypes { Interstitial = 0, Rewarded = 1, Banner = 2 };

    static constexpr const char* PATH_ID_SETTINGS_ASSET = "Resources/KestrovaIDSettings";
    static const std::vector<AdNetwork> adNetworks;
    static const std::vector<AnalyticsNetwork> analyticNetworks;

    // Returns a copy, so a caller may reorder or trim its queue without changing the shared list.
    // The three declared ad types currently get the same networks.
    static std::vector<AdNetwork> GetAdsNetworksQueue(AdTypes adType);
    static std::vector<AnalyticsNetwork> GetAnalyticsNetworksQueue() { return analyticNetworks; }
    static std::string GetTermsUrl();
    static std::string GetPolicyUrl();
};

}  // namespace Kestrova

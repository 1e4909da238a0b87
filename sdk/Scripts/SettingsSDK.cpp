/*
 * Holds the network lists in queue order and picks the terms and policy links from the application
 * id. Both link getters share DocumentFor, so the two documents come from the same publisher.
 */
#include "sdk/Scripts/SettingsSDK.h"

#include <algorithm>
#include <cctype>

#include "engine/Application.h"
#include "sdk/Scripts/KestrovaSettings.h"

namespace Kestrova {

// Order matters to users of the queue: Admob comes before Yandex.
const std::vector<AdNetwork> SettingsSDK::adNetworks = {AdNetwork::Admob, AdNetwork::Yandex};
const std::vector<AnalyticsNetwork> SettingsSDK::analyticNetworks = {
    AnalyticsNetwork::Kestrova,  AnalyticsNetwork::Amplitude, AnalyticsNetwork::Vellitune,
    AnalyticsNetwork::AppsFlyer, AnalyticsNetwork::Adjust,    AnalyticsNetwork::Facebook,
    AnalyticsNetwork::Firebase};

std::vector<AdNetwork> SettingsSDK::GetAdsNetworksQueue(AdTypes adType) {
    switch (adType) {
        case AdTypes::Interstitial:
        case AdTypes::Rewarded:
        case AdTypes::Banner:
            return adNetworks;
    }
    // Reached only by a value outside the enum, which gets an empty queue.
    return {};
}

namespace {

// The other publishers' documents when the application id is one of theirs, else ours.
std::string DocumentFor(bool terms) {
    std::string id = engine::Application::identifier();
    // Only the id is lowercased, so bundlePrefix must be lowercase to match. The unsigned char
    // parameter matters because tolower is undefined for negative values.
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const KestrovaSettings& s = KestrovaSettings::Get();
    for (const auto& p : s.otherPublishers) {
        // The first match wins, and an empty prefix would match every id.
        if (id.starts_with(p.bundlePrefix)) return terms ? p.termsUrl : p.policyUrl;
    }
    return s.webSiteUrl + (terms ? "/terms.html" : "/policy.html");
}

}  // namespace

std::string SettingsSDK::GetTermsUrl() {
    return DocumentFor(true);
}
std::string SettingsSDK::GetPolicyUrl() {
    return DocumentFor(false);
}

}  // namespace Kestrova

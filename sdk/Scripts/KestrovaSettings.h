#pragma once

#include <string>
#include <vector>

namespace Kestrova {

// Addresses and waits of the SDK that are not tokens, read once from "Settings/KestrovaSettings" under the
// assets folder (every member keeps its default when the file or the member is missing).
struct KestrovaSettings {
    struct PublisherDocuments {
        std::string bundlePrefix;  // lower case
        std::string termsUrl;
        std::string policyUrl;
    };

    std::string apiServerUrl = "https://api.kestrova.com";  // scheme and host, no trailing slash
    std::string webSiteUrl = "https://kestrova.com";
    float countryRequestTimeout = 5.0f;      // seconds
    float consentServiceTimeout = 5.0f;      // seconds of unscaled time before an unanswered service counts as failed
    std::vector<PublisherDocuments> otherPublishers;

    static const KestrovaSettings& Get();
    // Tests point the SDK at a local server; the values stay until the next Set or Reload.
    static void Set(const KestrovaSettings& settings);
    static void Reload();
};

}  // namespace Kestrova

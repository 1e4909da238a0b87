#pragma once

#include <optional>
#include <string>
#include <string_view>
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
    // Where the game clock and the device-time check ask "/timestamp.php": empty asks the API host,
    // "none" asks nobody (as a phone whose server never answers). The desktop game fills in its own
    // loopback service when this is empty.
    std::string timeServerUrl;
    // The public page whose answer tells the connectivity checker the device is online.
    std::string connectivityProbeUrl = "https://www.google.com/";
    std::string webSiteUrl = "https://kestrova.com";
    float countryRequestTimeout = 5.0f;  // seconds
    float consentServiceTimeout =
        5.0f;  // seconds of unscaled time before an unanswered service counts as failed
    std::vector<PublisherDocuments> otherPublishers;

    // The own analytics service: where events go, the salt of their hash (agreed with the service), how
    // many events wait at most while it cannot be reached, and how many leave in one go.
    std::string vellituneServerUrl = "https://events.vellitune.com/";
    std::string vellituneSalt = "vT7q2Lm9Xc4Rb8Nw1Kz5";
    std::string worldTimeUrl = "https://worldtimeapi.org";
    int vellituneQueueCap = 500;
    int vellituneBatchSize = 20;
    float vellituneRequestTimeout = 5.0f;
    // Exchange rates: the access key of the rates service on the API server.
    std::string currencyAccessKey = "e6f0c2a9174b3d85c8e1f4a0b92d6c37";
    float currencyRequestTimeout = 20.0f;
    // The configuration server of the developer id check, and the salt of its request token (agreed with
    // the server).
    std::string configServerUrl = "https://config.kestrova.com";
    std::string configServerSalt = "k3Str0va-1d-ch3ck";
    // The phones the ad networks show test ads on.
    std::vector<std::string> admobTestDevices;

    // The address of the time request, or nullopt when no time server is to be asked.
    std::optional<std::string> TimestampUrl() const;

    // A server address as these settings accept it: http or https, a host (a port allowed), no user name or
    // password, plain http only to this machine's loopback. Returned with a lower-case scheme; a host setting
    // (withPath false) loses its trailing slashes and takes no path. nullopt for anything else.
    static std::optional<std::string> CheckedServerUrl(std::string_view url, bool withPath);
    static bool IsLoopbackHost(std::string_view host);

    static const KestrovaSettings& Get();
    // Tests (and the desktop game's own time service) point the SDK elsewhere; the values are checked as
    // the file's are and stay until the next Set or Reload.
    static void Set(const KestrovaSettings& settings);
    static void Reload();
};

}  // namespace Kestrova

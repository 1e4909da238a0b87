/*
 * Builds the SDK's settings from a JSON resource over compiled-in defaults and keeps one shared
 * copy. Get loads that copy on first use, Set replaces it and Reload drops it so that the next Get
 * reads the resource again. Both ways in pass through KeepOnlyUsableServers, which normalises four
 * of the addresses or puts their defaults back. TimestampUrl relies on that step: it appends its
 * path directly to a host without a trailing slash.
 */
#include "sdk/Scripts/KestrovaSettings.h"

#include <cctype>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/Text.h"

namespace Kestrova {

namespace {

// An empty pointer means "not loaded yet". Get, Set and Reload all work on this one slot.
std::unique_ptr<KestrovaSettings>& Slot() {
    static std::unique_ptr<KestrovaSettings> settings;
    return settings;
}

// A missing key or a value of another type leaves the default alone, but an empty string counts as
// a value and replaces it.
void ReadString(const nlohmann::json& j, const char* key, std::string& out) {
    if (const auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
}

void ReadSeconds(const nlohmann::json& j, const char* key, float& out) {
    // Whole numbers and fractions both pass, and so does zero; a negative wait is ignored and the
    // default stays.
    if (const auto it = j.find(key); it != j.end() && it->is_number() && it->get<double>() >= 0.0) {
        out = it->get<float>();
    }
}

void ReadCount(const nlohmann::json& j, const char* key, int& out) {
    // Only JSON integers from 1 to 100000 are taken, so 20 passes while 20.0, "20" and 0 leave the
    // default. The range is tested in 64 bits before the value is narrowed to int.
    if (const auto it = j.find(key);
        it != j.end() && it->is_number_integer() && it->get<int64_t>() >= 1 && it->get<int64_t>() <= 100000) {
        out = it->get<int>();
    }
}

constexpr const char* kNoTimeServer = "none";

// A server address that fails the check keeps the default, with one error naming the setting (never its
// value, which may carry a password).
void KeepOnlyUsableServers(KestrovaSettings& s, const char* source) {
    const KestrovaSettings defaults;
    const auto check = [source](std::string& value, const std::string& fallback, const char* key,
                                bool withPath) {
        if (auto usable = KestrovaSettings::CheckedServerUrl(value, withPath)) {
            value = std::move(*usable);
            return;
        }
        engine::Debug::LogError(std::string(source) + ": " + key +
                                " is not a usable server address (http or https, a host, no user name or "
                                "password, plain http only to this machine); the default is used");
        value = fallback;
    };
    check(s.apiServerUrl, defaults.apiServerUrl, "apiServerUrl", false);
    check(s.configServerUrl, defaults.configServerUrl, "configServerUrl", false);
    check(s.connectivityProbeUrl, defaults.connectivityProbeUrl, "connectivityProbeUrl", true);
    // Empty and "none" have meanings of their own in TimestampUrl and would fail the address
    // check, so they bypass it. A rejected time server falls back to empty, which means the API
    // host is asked.
    if (!s.timeServerUrl.empty() && s.timeServerUrl != kNoTimeServer)
        check(s.timeServerUrl, defaults.timeServerUrl, "timeServerUrl", false);
}

KestrovaSettings Load() {
    KestrovaSettings s;
    const auto text = engine::Resources::LoadText("Settings/KestrovaSettings");
    if (!text) return s;
    // With exceptions switched off, broken JSON yields a discarded value, which is not an object,
    // so the next test covers both bad syntax and a wrong top-level type.
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        engine::Debug::LogError("Settings/KestrovaSettings is not a JSON object; the SDK keeps its defaults");
        return s;
    }
    ReadString(j, "apiServerUrl", s.apiServerUrl);
    ReadString(j, "timeServerUrl", s.timeServerUrl);
    ReadString(j, "connectivityProbeUrl", s.connectivityProbeUrl);
    ReadString(j, "webSiteUrl", s.webSiteUrl);
    ReadSeconds(j, "countryRequestTimeout", s.countryRequestTimeout);
    ReadSeconds(j, "consentServiceTimeout", s.consentServiceTimeout);
    ReadString(j, "vellituneServerUrl", s.vellituneServerUrl);
    ReadString(j, "vellituneSalt", s.vellituneSalt);
    ReadString(j, "worldTimeUrl", s.worldTimeUrl);
    ReadString(j, "currencyAccessKey", s.currencyAccessKey);
    ReadSeconds(j, "vellituneRequestTimeout", s.vellituneRequestTimeout);
    ReadSeconds(j, "currencyRequestTimeout", s.currencyRequestTimeout);
    ReadString(j, "configServerUrl", s.configServerUrl);
    ReadString(j, "configServerSalt", s.configServerSalt);
    if (const auto it = j.find("admobTestDevices"); it != j.end() && it->is_array()) {
        for (const auto& id : *it)
            if (id.is_string()) s.admobTestDevices.push_back(id.get<std::string>());
    }
    ReadCount(j, "vellituneQueueCap", s.vellituneQueueCap);
    ReadCount(j, "vellituneBatchSize", s.vellituneBatchSize);
    if (const auto it = j.find("otherPublishers"); it != j.end() && it->is_array()) {
        for (const auto& p : *it) {
            if (!p.is_object()) continue;
            KestrovaSettings::PublisherDocuments doc;
            ReadString(p, "bundlePrefix", doc.bundlePrefix);
            ReadString(p, "termsUrl", doc.termsUrl);
            ReadString(p, "policyUrl", doc.policyUrl);
            // A publisher without a bundle prefix is dropped, while one lacking a document address
            // is kept with that field empty. The prefix is stored as written, so the file itself
            // has to supply it in lower case.
            if (!doc.bundlePrefix.empty()) s.otherPublishers.push_back(std::move(doc));
        }
    }
    KeepOnlyUsableServers(s, "Settings/KestrovaSettings");
    return s;
}

bool IsHostCharacter(char c) {
    // The cast matters because isalnum is undefined for negative char values.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-';
}

}  // namespace

bool KestrovaSettings::IsLoopbackHost(std::string_view host) {
    const std::string lower = engine::ToLower(host);
    if (lower == "localhost" || lower == "[::1]") return true;
    // Searching backwards from position 0 makes this a pure prefix test. The digit check after it
    // separates "127.1", which passes, from a DNS name such as "127.example", which could resolve
    // to another machine.
    if (lower.rfind("127.", 0) != 0) return false;
    return lower.find_first_not_of("0123456789.") == std::string::npos;
}

std::optional<std::string> KestrovaSettings::CheckedServerUrl(std::string_view url, bool withPath) {
    // Spaces, control characters and every non-ASCII byte are refused up front, so the later steps
    // deal with printable ASCII only. The casts keep bytes above 0x7f from comparing as negative
    // numbers.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return std::nullopt;
    const std::size_t separator = url.find("://");
    if (separator == std::string_view::npos) return std::nullopt;
    const std::string scheme = engine::ToLower(url.substr(0, separator));
    if (scheme != "http" && scheme != "https") return std::nullopt;
    const std::string_view rest = url.substr(separator + 3);
    const std::size_t pathStart = rest.find('/');
    const std::string_view authority = rest.substr(0, pathStart);
    const std::string_view path =
        pathStart == std::string_view::npos ? std::string_view{} : rest.substr(pathStart);
    // "@" would introduce a user name or password. "?" and "#" can end the host without a slash,
    // and would otherwise be taken as part of it.
    if (authority.find_first_of("@?#") != std::string_view::npos) return std::nullopt;

    std::string_view host = authority;
    std::string_view port;
    // Brackets mark an IPv6 literal, whose own colons must not be read as the port separator.
    // "[::1]:8080" closes at index 4, giving host "[::1]" and port "8080"; anything but a colon
    // after the bracket is refused.
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            port = after.substr(1);
            if (port.empty()) return std::nullopt;
        }
        if (host.size() <= 2 ||
            host.substr(1, host.size() - 2).find_first_not_of("0123456789abcdefABCDEF:.") !=
                std::string_view::npos)
            return std::nullopt;
    } else {
        // The last colon splits off the port. An IPv6 address without brackets leaves colons in
        // the host and fails the character check below, and a colon with nothing after it is
        // refused.
        if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            if (port.empty()) return std::nullopt;
        }
        if (host.empty() || host.front() == '.' || host.front() == '-') return std::nullopt;
        for (const char c : host)
            if (!IsHostCharacter(c)) return std::nullopt;
    }
    if (!port.empty()) {
        // At most five digits reach stoi, so it can neither throw nor overflow; "70000" and "0"
        // then fail the range test.
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        const int number = std::stoi(std::string(port));
        if (number < 1 || number > 65535) return std::nullopt;
    }
    // Plain http reaches only this machine: anything on the way could rewrite a clock or a page.
    if (scheme == "http" && !IsLoopbackHost(host)) return std::nullopt;
    if (!withPath) {
        // A path of slashes alone is dropped and any other path is refused, so callers can append
        // their own. Host and port keep their spelling; only the scheme is lower-cased.
        if (path.find_first_not_of('/') != std::string_view::npos) return std::nullopt;
        return scheme + "://" + std::string(authority);
    }
    return scheme + "://" + std::string(authority) + std::string(path);
}

std::optional<std::string> KestrovaSettings::TimestampUrl() const {
    if (timeServerUrl == kNoTimeServer) return std::nullopt;
    const std::string& host = timeServerUrl.empty() ? apiServerUrl : timeServerUrl;
    if (host.empty()) return std::nullopt;
    return host + "/timestamp.php";
}

// The reference stays valid only until the next Set or Reload, which destroys the object behind
// it.
const KestrovaSettings& KestrovaSettings::Get() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<KestrovaSettings>(Load());
    return *slot;
}

void KestrovaSettings::Set(const KestrovaSettings& settings) {
    // The copy is finished and checked before the slot changes, so passing the object returned by
    // Get works as well.
    auto checked = std::make_unique<KestrovaSettings>(settings);
    KeepOnlyUsableServers(*checked, "The SDK settings");
    Slot() = std::move(checked);
}

void KestrovaSettings::Reload() {
    Slot().reset();
}

}  // namespace Kestrova

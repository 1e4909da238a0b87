/*
 * Decides whether a link may be opened and passes it to the system browser if so. Open asks
 * IsAllowed, which compares the host extracted by HttpsHost with the caller's list; an empty host
 * stands for every kind of rejection. Nothing is stored between calls.
 */
#include "ui/SafeLink.h"

#include <algorithm>
#include <cctype>

#include "engine/Application.h"
#include "engine/Debug.h"

namespace SafeLink {

namespace {

constexpr std::string_view kScheme = "https://";
constexpr std::size_t kMaxLength = 2048;

// Leaves out ':' and '@', which is how a port or a user part makes the host check fail.
bool HostCharacter(unsigned char c) {
    return std::isalnum(c) != 0 || c == '-' || c == '.';
}

// Characters a link may carry in its path, query and fragment (the unreserved and reserved sets and %).
bool LinkCharacter(unsigned char c) {
    static constexpr std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=%";
    return std::isalnum(c) != 0 || kAllowed.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string HttpsHost(std::string_view url) {
    if (url.size() <= kScheme.size() || url.size() > kMaxLength) return {};
    std::string lower(url.substr(0, kScheme.size()));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower != kScheme) return {};
    if (!std::all_of(url.begin(), url.end(),
                     [](char c) { return LinkCharacter(static_cast<unsigned char>(c)); }))
        return {};
    const std::string_view rest = url.substr(kScheme.size());
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    // A user part or a port would let the text send the browser somewhere else than it seems to.
    if (host.empty() || !std::all_of(host.begin(), host.end(),
                                     [](char c) { return HostCharacter(static_cast<unsigned char>(c)); }))
        return {};
    if (host.front() == '.' || host.back() == '.' || host.find("..") != std::string_view::npos) return {};
    std::string result(host);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool IsAllowed(std::string_view url, std::span<const std::string_view> hosts) {
    const std::string host = HttpsHost(url);
    // Without this check an empty entry in hosts would match a rejected link.
    if (host.empty()) return false;
    // Only the link's host was lowered, so entries must be lower case; subdomains need their own
    // entry.
    return std::any_of(hosts.begin(), hosts.end(), [&host](std::string_view h) { return host == h; });
}

bool Open(const std::string& url, std::span<const std::string_view> hosts, std::string_view who) {
    if (!IsAllowed(url, hosts)) {
        engine::Debug::LogWarning(std::string(who) + ": the link is not one the game opens: " + url);
        return false;
    }
    engine::Application::OpenURL(url);
    return true;
}

}  // namespace SafeLink

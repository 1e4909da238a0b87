#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

// Links the game opens from texts of its downloadable tables. A table is data from the network, so a
// link is opened only when it is a plain https address on one of the hosts the feature expects: no other
// scheme, no user or password part, no port, no odd characters.
namespace SafeLink {

// The community channel's hosts.
inline constexpr std::array<std::string_view, 3> kCommunityHosts = {"discord.gg", "discord.com",
                                                                    "www.discord.com"};
// The store pages the rate-us screen sends the player to.
inline constexpr std::array<std::string_view, 2> kStoreHosts = {"play.google.com", "apps.apple.com"};

// The host of an https link in lower case, or empty when the link is not a plain https address.
std::string HttpsHost(std::string_view url);
// True when the link is a plain https address whose host is one of hosts (exactly, case-insensitive).
bool IsAllowed(std::string_view url, std::span<const std::string_view> hosts);
// Opens the link in the system browser when it is allowed; otherwise logs a warning naming who asked.
// True when it was handed to the browser.
bool Open(const std::string& url, std::span<const std::string_view> hosts, std::string_view who);

}  // namespace SafeLink

#include "sdk/Scripts/KestrovaSettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/LogCapture.h"

using Kestrova::KestrovaSettings;

namespace {

TEST(KestrovaSettingsServers, OnlyHttpsOrLoopbackHttpHostsWithoutCredentialsPass) {
    const struct {
        const char* url;
        std::optional<std::string> host;  // as a host setting
        std::optional<std::string> page;  // as a page setting
    } cases[] = {
        {"https://api.example.org", "https://api.example.org", "https://api.example.org"},
        {"HTTPS://api.example.org//", "https://api.example.org", "https://api.example.org//"},
        {"https://api.example.org:8443/", "https://api.example.org:8443", "https://api.example.org:8443/"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
        {"http://localhost:1", "http://localhost:1", "http://localhost:1"},
        {"http://[::1]:80", "http://[::1]:80", "http://[::1]:80"},
        {"https://www.example.org/status", std::nullopt, "https://www.example.org/status"},
        // Plain http anywhere else could have its clock rewritten on the way.
        {"http://api.example.org", std::nullopt, std::nullopt},
        {"http://127.0.0.1.example.org", std::nullopt, std::nullopt},
        {"https://user:secret@api.example.org", std::nullopt, std::nullopt},
        {"https://api.example.org@127.0.0.1", std::nullopt, std::nullopt},
        {"api.example.org", std::nullopt, std::nullopt},
        {"file:///etc/passwd", std::nullopt, std::nullopt},
        {"ftp://api.example.org", std::nullopt, std::nullopt},
        {"https://", std::nullopt, std::nullopt},
        {"https://:443", std::nullopt, std::nullopt},
        {"https://api.example.org:0", std::nullopt, std::nullopt},
        {"https://api.example.org:70000", std::nullopt, std::nullopt},
        {"https://api.example.org:", std::nullopt, std::nullopt},
        {"https://api.example.org?x=1", std::nullopt, std::nullopt},
        {"https://api example.org", std::nullopt, std::nullopt},
        {"https://api.example.org/\n", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KestrovaSettings::CheckedServerUrl(c.url, false), c.host) << c.url;
        EXPECT_EQ(KestrovaSettings::CheckedServerUrl(c.url, true), c.page) << c.url;
    }
}

TEST(KestrovaSettingsServers, ABadAddressKeepsTheDefaultWithOneErrorThatHidesTheValue) {
    const KestrovaSettings defaults;
    KestrovaSettings s;
    s.apiServerUrl = "https://user:hunter2@api.example.org";
    s.timeServerUrl = "http://time.example.org";
    s.connectivityProbeUrl = "gopher://example.org/";
    testsupport::LogCapture log;
    KestrovaSettings::Set(s);
    const KestrovaSettings& used = KestrovaSettings::Get();
    EXPECT_EQ(used.apiServerUrl, defaults.apiServerUrl);
    EXPECT_EQ(used.timeServerUrl, defaults.timeServerUrl);
    EXPECT_EQ(used.connectivityProbeUrl, defaults.connectivityProbeUrl);
    const auto errors = log.Texts(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 3u);
    for (const char* key : {"apiServerUrl", "timeServerUrl", "connectivityProbeUrl"})
        EXPECT_TRUE(log.Has(engine::LogType::Error, key)) << key;
    EXPECT_FALSE(log.Has("hunter2")) << "a password in a setting stays out of the log";
}

TEST(KestrovaSettingsServers, TheTimeRequestGoesToTheTimeServerElseTheApiHostOrNowhere) {
    KestrovaSettings s;
    s.apiServerUrl = "https://api.example.org/";
    KestrovaSettings::Set(s);
    EXPECT_EQ(KestrovaSettings::Get().TimestampUrl(), "https://api.example.org/timestamp.php");
    EXPECT_EQ(KestrovaSettings::Get().apiServerUrl, "https://api.example.org") << "no trailing slash";
    s.timeServerUrl = "http://127.0.0.1:4000/";
    KestrovaSettings::Set(s);
    EXPECT_EQ(KestrovaSettings::Get().TimestampUrl(), "http://127.0.0.1:4000/timestamp.php");
    s.timeServerUrl = "none";
    KestrovaSettings::Set(s);
    EXPECT_EQ(KestrovaSettings::Get().TimestampUrl(), std::nullopt);
}

TEST(KestrovaSettingsServers, TheShippedFileNamesUsableServersAndLeavesTheTimeServerToTheGame) {
    testsupport::LogCapture log;
    KestrovaSettings::Reload();
    const KestrovaSettings& s = KestrovaSettings::Get();
    EXPECT_TRUE(log.Texts(engine::LogType::Error).empty());
    EXPECT_EQ(s.apiServerUrl, "https://api.kestrova.com");
    EXPECT_EQ(s.timeServerUrl, "");
    EXPECT_EQ(s.connectivityProbeUrl, KestrovaSettings{}.connectivityProbeUrl);
}

}  // namespace

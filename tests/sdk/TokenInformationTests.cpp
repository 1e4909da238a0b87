#include "sdk/Scripts/TokenInformation.h"

#include <gtest/gtest.h>

#include "SdkTestEnvironment.h"
#include "sdk/Scripts/KestrovaIDSettings.h"

using Kestrova::KestrovaIDChecker;
using Kestrova::KestrovaIDSettings;
using Kestrova::TokenInformation;
using Kestrova::TokenType;

namespace {

void UseSettingsText(const std::string& text) {
    KestrovaIDSettings settings;
    settings.JsonString = text;
    KestrovaIDSettings::SetInstanceForTests(settings);
    TokenInformation::SetCurrentInstance(std::nullopt);
}

const char* kSettings = R"({
  "params": {"google_sha": " shared-sha ", "amplitude": "shared-amp", "admob_interstitial": "shared-int"},
  "platforms": [
    {"bundle": "com.tapcast.game", "platform": "appstore", "params": {"amplitude": "ios-amp"}},
    {"bundle": "com.tapcast.game", "platform": "google_play",
     "params": {"amplitude": "\tandroid-amp\n", "admob_interstitial_main": "ca-app-pub-1/2", "yandex_rewarded": 7}}
  ]
})";

}  // namespace

TEST(TokenInformation, LooksUpThePlatformEntryFirstThenTheSharedParams) {
    sdktest::SdkTestEnvironment env;
    UseSettingsText(kSettings);
    struct Case {
        TokenType type;
        const char* expected;
    };
    const Case cases[] = {
        {TokenType::Amplitude, "android-amp"},  // platform entry beats params, blanks trimmed
        {TokenType::AdMob_Interstitial_Main, "ca-app-pub-1/2"},  // key is the name in lower case
        {TokenType::AdMob_Interstitial, "shared-int"},           // only in params
        {TokenType::Google_Sha, "shared-sha"},
        {TokenType::Yandex_rewarded, "7"},  // a number reads as its text
        {TokenType::Facebook_app_id, ""},   // configured nowhere: off
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KestrovaIDChecker::GetTokenByType(c.type), c.expected) << Kestrova::ToString(c.type);
    }
    EXPECT_EQ(KestrovaIDChecker::GetTokenByName("AMPLITUDE"), "android-amp");
    ASSERT_NE(TokenInformation::GetBundleData(), nullptr);
    EXPECT_EQ(TokenInformation::GetBundleData()->PlatformNameFull(), "GooglePlay");
}

TEST(TokenInformation, UnusableSettingsGiveEmptyTokensAndAreTriedAgain) {
    sdktest::SdkTestEnvironment env;
    struct Case {
        const char* name;
        const char* text;
        const char* amplitude;
    };
    const Case cases[] = {
        {"empty text", "", ""},
        {"not JSON", "{params:", ""},
        {"not an object", "[1,2]", ""},
        {"server error", R"({"error":"bad app","params":{"amplitude":"x"}})", ""},
        {"no google_play entry", R"({"params":{"amplitude":"shared"},"platforms":[{"platform":"amazon"}]})",
         "shared"},
        {"params not an object",
         R"({"params":5,"platforms":[{"platform":"google_play","params":{"amplitude":"p"}}]})", "p"},
    };
    for (const Case& c : cases) {
        UseSettingsText(c.text);
        EXPECT_EQ(KestrovaIDChecker::GetTokenByType(TokenType::Amplitude), c.amplitude) << c.name;
    }
    EXPECT_TRUE(env.Logged("Local Token values could not be deserialized. Ad values can't be initialized"));

    // Storage that failed to load is read again on the next lookup.
    UseSettingsText("");
    EXPECT_EQ(KestrovaIDChecker::GetTokenByType(TokenType::Amplitude), "");
    KestrovaIDSettings::Instance().SetJSON(R"({"params":{"amplitude":"late"}})");
    EXPECT_EQ(KestrovaIDChecker::GetTokenByType(TokenType::Amplitude), "late");
}

TEST(TokenInformation, TheShippedSettingsAssetLoads) {
    sdktest::SdkTestEnvironment env;
    KestrovaIDSettings::ResetInstance();
    TokenInformation::SetCurrentInstance(std::nullopt);
    EXPECT_FALSE(KestrovaIDSettings::Instance().JsonString.empty());
    EXPECT_FALSE(KestrovaIDChecker::GetTokenByType(TokenType::Google_Sha).empty());
    EXPECT_FALSE(KestrovaIDChecker::GetTokenByType(TokenType::AdMob_Interstitial_Main).empty());
}

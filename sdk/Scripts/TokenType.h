/*
 * Numbers the SDK tokens so code can ask for one by enumerator; ToString turns the number into a
 * name, and token lookup lowercases that name into a settings key.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace Kestrova {

// The keys of the SDK settings tokens; a key in the settings text is the name in lower case.
enum class TokenType : int32_t {
    // The values are explicit and run from 0 to 59 without a gap, so code that holds one as a
    // number depends on them staying put; a new token takes the next free number and needs a case
    // in ToString, without which its name is empty.
    Amplitude = 0,
    Kochava_appGUID_CorvelEditor = 1,
    Kochava_appGUID_iOS = 2,
    Kochava_appGUID_Android = 3,
    Kochava_appGUID_WindowsPC = 4,
    Kochava_appGUID_Linux = 5,
    Kochava_appGUID_WebGL = 6,
    Kochava_partnerName = 7,
    AdMob_Banner = 8,
    AdMob_Interstitial = 9,
    AdMob_Rewarded = 10,
    Corvel = 11,
    Kestrova_Token = 12,
    Adcolony_app_id = 13,
    Adcolony_interstitial = 14,
    Adcolony_rewarded = 15,
    Vungle_app_id = 16,
    Vungle_interstitial = 17,
    Vungle_rewarded = 18,
    Facebook_app_id = 19,
    Facebook_banner = 20,
    Facebook_interstitial = 21,
    Chartboost_app_id = 22,
    Chartboost_app_secret = 23,
    App_version = 24,
    Queue_interstitial = 25,
    Queue_banner = 26,
    Queue_rewarded = 27,
    Tapjoy_app_id = 28,
    Tapjoy_rewarded_id = 29,
    Ironsource_appkey = 30,
    Appnext_interstitial_id = 31,
    Appnext_rewarded_id = 32,
    Queue_rewarded_for_fill = 33,
    Queue_interstitial_for_fill = 34,
    Queue_banner_for_fill = 35,
    Queue_native = 36,
    AdMob_Native = 37,
    Admob_app_id = 38,
    Mopub_interstitial = 39,
    Mopub_rewarded = 40,
    Tenjin = 41,
    AppsFlyer_key = 42,
    AppsFlyer_dev = 43,
    Amplitude_platform = 44,
    // Related tokens are not adjacent: this one is 45 while AdMob_Interstitial is 9, so a range of
    // values does not stand for one network.
    AdMob_Interstitial_Main = 45,
    AdMob_Rewarded_Main = 46,
    AppMetrica_Key = 47,
    Google_Sha = 48,
    AdMob_Banner_Main = 49,
    Amplitude_platform_test = 50,
    Facebook_client_token = 51,
    Applovin_interstitial = 52,
    Applovin_rewarded = 53,
    Yandex_interstitial = 54,
    Yandex_rewarded = 55,
    Adjust_app_token = 56,
    Adjust_signature = 57,
    Adjust_events = 58,
    Amplitude_countries = 59,
};

// The enumeration name, spelled as declared ("AdMob_Interstitial_Main").
std::string_view ToString(TokenType type);

}  // namespace Kestrova

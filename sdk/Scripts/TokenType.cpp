/*
 * Maps each token enumerator to its own identifier as text. TokenInformation lowercases that text
 * to form the key it looks up in the settings, so a changed letter here silently breaks the lookup
 * of that token, while a change of case alone does not. For example, AdMob_Banner gives
 * "AdMob_Banner", which is looked up as "admob_banner".
 */
#include "sdk/Scripts/TokenType.h"

namespace Kestrova {

// The views refer to string literals, so they stay valid for the whole run and need no owner;
// callers that need a std::string copy them, as the enum overload of
// TokenInformation::GetTokenByName does.
std::string_view ToString(TokenType type) {
    // There is no default label, which lets a compiler with switch warnings on report an
    // enumerator that has no case. A new token therefore needs its case here as well as its value
    // in the enum.
    switch (type) {
        case TokenType::Amplitude: return "Amplitude";
        case TokenType::Kochava_appGUID_CorvelEditor: return "Kochava_appGUID_CorvelEditor";
        case TokenType::Kochava_appGUID_iOS: return "Kochava_appGUID_iOS";
        case TokenType::Kochava_appGUID_Android: return "Kochava_appGUID_Android";
        case TokenType::Kochava_appGUID_WindowsPC: return "Kochava_appGUID_WindowsPC";
        case TokenType::Kochava_appGUID_Linux: return "Kochava_appGUID_Linux";
        case TokenType::Kochava_appGUID_WebGL: return "Kochava_appGUID_WebGL";
        case TokenType::Kochava_partnerName: return "Kochava_partnerName";
        // The plain and _Main names are separate keys: this one is looked up as "admob_banner" and
        // AdMob_Banner_Main as "admob_banner_main", with no fallback from one to the other.
        case TokenType::AdMob_Banner: return "AdMob_Banner";
        case TokenType::AdMob_Interstitial: return "AdMob_Interstitial";
        case TokenType::AdMob_Rewarded: return "AdMob_Rewarded";
        case TokenType::Corvel: return "Corvel";
        case TokenType::Kestrova_Token: return "Kestrova_Token";
        case TokenType::Adcolony_app_id: return "Adcolony_app_id";
        case TokenType::Adcolony_interstitial: return "Adcolony_interstitial";
        case TokenType::Adcolony_rewarded: return "Adcolony_rewarded";
        case TokenType::Vungle_app_id: return "Vungle_app_id";
        case TokenType::Vungle_interstitial: return "Vungle_interstitial";
        case TokenType::Vungle_rewarded: return "Vungle_rewarded";
        case TokenType::Facebook_app_id: return "Facebook_app_id";
        case TokenType::Facebook_banner: return "Facebook_banner";
        case TokenType::Facebook_interstitial: return "Facebook_interstitial";
        case TokenType::Chartboost_app_id: return "Chartboost_app_id";
        case TokenType::Chartboost_app_secret: return "Chartboost_app_secret";
        case TokenType::App_version: return "App_version";
        case TokenType::Queue_interstitial: return "Queue_interstitial";
        case TokenType::Queue_banner: return "Queue_banner";
        case TokenType::Queue_rewarded: return "Queue_rewarded";
        case TokenType::Tapjoy_app_id: return "Tapjoy_app_id";
        case TokenType::Tapjoy_rewarded_id: return "Tapjoy_rewarded_id";
        case TokenType::Ironsource_appkey: return "Ironsource_appkey";
        case TokenType::Appnext_interstitial_id: return "Appnext_interstitial_id";
        case TokenType::Appnext_rewarded_id: return "Appnext_rewarded_id";
        case TokenType::Queue_rewarded_for_fill: return "Queue_rewarded_for_fill";
        case TokenType::Queue_interstitial_for_fill: return "Queue_interstitial_for_fill";
        case TokenType::Queue_banner_for_fill: return "Queue_banner_for_fill";
        case TokenType::Queue_native: return "Queue_native";
        case TokenType::AdMob_Native: return "AdMob_Native";
        // The lower-case m differs from the other AdMob names, but the lookup folds case, so the
        // key becomes "admob_app_id" and shares their prefix.
        case TokenType::Admob_app_id: return "Admob_app_id";
        case TokenType::Mopub_interstitial: return "Mopub_interstitial";
        case TokenType::Mopub_rewarded: return "Mopub_rewarded";
        case TokenType::Tenjin: return "Tenjin";
        case TokenType::AppsFlyer_key: return "AppsFlyer_key";
        case TokenType::AppsFlyer_dev: return "AppsFlyer_dev";
        case TokenType::Amplitude_platform: return "Amplitude_platform";
        case TokenType::AdMob_Interstitial_Main: return "AdMob_Interstitial_Main";
        case TokenType::AdMob_Rewarded_Main: return "AdMob_Rewarded_Main";
        case TokenType::AppMetrica_Key: return "AppMetrica_Key";
        case TokenType::Google_Sha: return "Google_Sha";
        case TokenType::AdMob_Banner_Main: return "AdMob_Banner_Main";
        case TokenType::Amplitude_platform_test: return "Amplitude_platform_test";
        case TokenType::Facebook_client_token: return "Facebook_client_token";
        case TokenType::Applovin_interstitial: return "Applovin_interstitial";
        case TokenType::Applovin_rewarded: return "Applovin_rewarded";
        case TokenType::Yandex_interstitial: return "Yandex_interstitial";
        case TokenType::Yandex_rewarded: return "Yandex_rewarded";
        case TokenType::Adjust_app_token: return "Adjust_app_token";
        case TokenType::Adjust_signature: return "Adjust_signature";
        case TokenType::Adjust_events: return "Adjust_events";
        case TokenType::Amplitude_countries: return "Amplitude_countries";
    }
    // Reached only by a number cast to TokenType that matches no enumerator, such as 60 or -1; the
    // return after the switch gives such values a defined result.
    return "";
}

}  // namespace Kestrova

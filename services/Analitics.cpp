/*
 * Builds analytics events and sends them through the SDK plugin or Firebase, refreshing the user
 * properties of Amplitude or Vellitune before an event goes to that network. Events are assembled
 * in one shared dict, which the log methods clear after sending, so a method that reports values
 * to both networks must fill it again in between. Full-screen ad events go to Firebase; for a
 * rewarded ad, AdsBehaviour calls started, then finished if the reward is earned, then closed.
 */
#include "services/Analitics.h"

#include "data/older/DataWrapper.h"
#include "data/save/PlayerData.h"
#include "data/save/StatisticDataWrapper.h"
#include "engine/Preferences.h"
#include "sdk/Analytics/AmplitudeAnalytics.h"
#include "sdk/Analytics/VellituneAnalitycs.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "services/AnaliticsSettings.h"
#include "services/FirebaseAnalytics.h"

namespace Data {
std::string_view ToString(HardPlace v) {
    switch (v) {
        case HardPlace::TimeMachine:
            return "TimeMachine";
        case HardPlace::WardrobeColor:
            return "WardrobeColor";
        case HardPlace::WardrobeImage:
            return "WardrobeImage";
        case HardPlace::StoreClothes:
            return "StoreClothes";
        case HardPlace::MoneyBox:
            return "MoneyBox";
        default:
            return "None";
    }
}
}  // namespace Data

using Kestrova::AnalyticsDictionary;
using Kestrova::AnalyticsNetwork;

namespace {
Kestrova::IKestrova* Sdk() {
    return Kestrova::KestrovaLocator::getPlugin();
}
}  // namespace

void Analitics::LogEvent(const std::string& eventName, const AnalyticsDictionary& parameters) {
    UpdateUserProperties();
    Sdk()->SendEvent(eventName, parameters, AnalyticsNetwork::Amplitude);
    // The parameters are often dict itself, passed by reference, so the clearing has to come after
    // SendEvent; earlier it would empty the event being sent.
    ClearDictionary();
}

void Analitics::LogVellituneEvent(const std::string& eventName) {
    // Clearing first keeps entries left by an earlier event out of this one, which goes out
    // without properties.
    ClearDictionary();
    LogVellituneEvent(eventName, dict);
}

void Analitics::LogVellituneEvent(const std::string& eventName, const AnalyticsDictionary& properties) {
    UpdateVellituneUserProperties();
    Sdk()->SendEvent(eventName, properties, AnalyticsNetwork::Vellitune);
    ClearDictionary();
    // Vellitune events restart the event timer; LogEvent does not.
    if (AnaliticsSettings* settings = AnaliticsSettings::instance) settings->RestartEventTimer();
}

void Analitics::UpdateUserProperties() {
    Sdk()->SetUserProperties(AnaliticsSettings::GetPropertyDictionary(), AnalyticsNetwork::Amplitude);
}

void Analitics::UpdateVellituneUserProperties() {
    Sdk()->SetUserProperties(AnaliticsSettings::GetVellitunePropertyDictionary(),
                             AnalyticsNetwork::Vellitune);
}

void Analitics::SessionStart() {
    ClearDictionary();
    auto* statistics = PlayerData::StatisticWrapper();
    // Session 0 is reported when no statistics are available.
    dict["session"] = statistics ? statistics->SessionCount() : 0;
    LogEvent("Session_start", dict);
}

void Analitics::StreamStart() {
    ClearDictionary();
    LogEvent("stream_start", dict);
    LogVellituneEvent("stream_start", dict);
}

void Analitics::StreamEnds() {
    ClearDictionary();
    LogEvent("stream_finish", dict);
    LogVellituneEvent("stream_finish", dict);
}

void Analitics::NewLevelPopupOpened(int currentLevel) {
    ClearDictionary();
    dict["level"] = currentLevel;
    LogVellituneEvent("level_up", dict);
    // LogVellituneEvent has cleared dict, so the level is set again; without this line Amplitude
    // would get level_up with no level.
    dict["level"] = currentLevel;
    LogEvent("level_up", dict);
}

void Analitics::NewLocationOpened(int location) {
    ClearDictionary();
    dict["type"] = location;
    LogVellituneEvent("location_open", dict);
    dict["type"] = location;
    LogEvent("location_open", dict);
}

void Analitics::HardPurchase(Data::HardPlace place, double price) {
    ClearDictionary();
    dict["place"] = std::string(Data::ToString(place));
    dict["price"] = price;
    LogVellituneEvent("hard_purch", dict);
}

void Analitics::AppsFlyer() {
    // FirstSession and RetentionOne guard themselves with stored flags, so repeated calls do not
    // resend their events; app_launch alone is sent on every call.
    FirstSession();
    EverySession();
    RetentionOne();
}

void Analitics::FirstSession() {
    auto* statistics = PlayerData::StatisticWrapper();
    // Both tests are needed: the flag stops a second call within the first session, and the
    // session count keeps out players in later sessions whose flag was never set.
    if (!statistics || statistics->SessionCount() != 1 || engine::Preferences::GetInt("first_open", 0) != 0)
        return;
    Sdk()->SendEventForced("first_open", AnalyticsNetwork::AppsFlyer);
    engine::Preferences::SetInt("first_open", 1);
}

void Analitics::EverySession() {
    Sdk()->SendEventForced("app_launch", AnalyticsNetwork::AppsFlyer);
}

void Analitics::RetentionOne() {
    // Any retention day above 0 qualifies, so a first call on day 3 still sends retention_1, once.
    if (Data::DataWrapper::Instance().GetRetentionDay() <= 0 ||
        engine::Preferences::GetInt("RetentionDay", 0) != 0)
        return;
    Sdk()->SendEventForced("retention_1", AnalyticsNetwork::AppsFlyer);
    engine::Preferences::SetInt("RetentionDay", 1);
}

// ---- full-screen ads ----

void Analitics::InterstitialAdStarted(const AdsPlacement& placement) {
    ClearDictionary();
    FirebaseAnalytics::SendShowAdsEvent(Data::AdsType::Interstitial, placement.Firebase(),
                                        Data::AdsState::Shown);
}

void Analitics::InterstitialAdFinished(const AdsPlacement& placement) {
    ClearDictionary();
    FirebaseAnalytics::SendShowAdsEvent(Data::AdsType::Interstitial, placement.Firebase(),
                                        Data::AdsState::Finished);
}

void Analitics::RewardedAdStarted(const AdsPlacement& placement) {
    ClearDictionary();
    // Reset per show, so a reward from the previous video cannot make this one count as finished.
    isFinished = false;
    FirebaseAnalytics::SendShowAdsEvent(Data::AdsType::Rewarded, placement.Firebase(), Data::AdsState::Shown);
}

void Analitics::RewardedAdFinished(const AdsPlacement& /*placement*/) {
    ClearDictionary();
    // No event goes out here; the flag is read when the ad closes, which picks Finished or
    // Skipped.
    isFinished = true;
}

void Analitics::RewardedAdSClosed(const AdsPlacement& placement) {
    ClearDictionary();
    FirebaseAnalytics::SendShowAdsEvent(Data::AdsType::Rewarded, placement.Firebase(),
                                        isFinished ? Data::AdsState::Finished : Data::AdsState::Skipped);
}

void Analitics::SetRevenueParameterInterstitial(const AdsPlacement& placement) {
    // AdsBehaviour gets here before it asks the SDK for the ad, so both networks know the
    // placement before the ad can play.
    SetSetImpressionEventDataAmplitude(placement);
    SetSetImpressionEventDataVellitune(placement);
}

void Analitics::SetRevenueRewardedParameter(const AdsPlacement& placement) {
    SetSetImpressionEventDataAmplitude(placement);
    SetSetImpressionEventDataVellitune(placement);
}

void Analitics::SetSetImpressionEventDataAmplitude(const AdsPlacement& placement) {
    ClearDictionary();
    UpdateUserProperties();
    // Amplitude gets the Vellitune spelling as well, so both report the same ad_type, such as
    // "newLevel" rather than Firebase's "NewLvl".
    Kestrova::Analytics::AmplitudeAnalytics::SetImpressionEventData(
        {{"ad_type", std::string(Data::ToString(placement.Vellitune()))}});
}

void Analitics::SetSetImpressionEventDataVellitune(const AdsPlacement& placement) {
    ClearDictionary();
    UpdateVellituneUserProperties();
    Kestrova::Analytics::VellituneAnalitycs::SetImpressionEventData(
        {{"ad_type", std::string(Data::ToString(placement.Vellitune()))}});
    if (AnaliticsSettings* settings = AnaliticsSettings::instance) settings->RestartEventTimer();
}

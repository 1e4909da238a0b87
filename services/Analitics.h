#pragma once

#include <string>

#include "sdk/Scripts/IKestrova.h"
#include "services/AdsPlacement.h"

namespace Data {
// Where hard currency was spent ("hard_purch").
enum class HardPlace {
    None = 0,
    TimeMachine = 1,
    WardrobeColor = 2,
    WardrobeImage = 3,
    StoreClothes = 4,
    MoneyBox = 5
};
std::string_view ToString(HardPlace v);
}  // namespace Data

// The game's own analytics events for Amplitude and the own service, the user properties sent before each
// of them, and the analytics side of every full-screen ad. One shared parameter dictionary, emptied before
// and after every use; the back ends copy what they keep.
class Analitics {
  public:
    static inline Kestrova::AnalyticsDictionary dict = Kestrova::AnalyticsDictionary::object();
    // The current rewarded video was watched to the end.
    static inline bool isFinished = false;

    static void ClearDictionary() { dict = Kestrova::AnalyticsDictionary::object(); }
    static void LogEvent(const std::string& eventName, const Kestrova::AnalyticsDictionary& parameters);
    static void LogVellituneEvent(const std::string& eventName);
    static void LogVellituneEvent(const std::string& eventName,
                                  const Kestrova::AnalyticsDictionary& properties);
    static void UpdateUserProperties();
    static void UpdateVellituneUserProperties();

    static void SessionStart();
    static void StreamStart();
    static void StreamEnds();
    static void NewLevelPopupOpened(int currentLevel);
    static void NewLocationOpened(int location);
    static void HardPurchase(Data::HardPlace place, double price);
    // The launch events ("first_open", "app_launch", "retention_1"). No back end serves the network, so
    // they reach no service; the once-per-install flags are set all the same.
    static void AppsFlyer();

    static void InterstitialAdStarted(const AdsPlacement& placement);
    static void InterstitialAdFinished(const AdsPlacement& placement);
    static void RewardedAdStarted(const AdsPlacement& placement);
    static void RewardedAdFinished(const AdsPlacement& placement);
    static void RewardedAdSClosed(const AdsPlacement& placement);
    static void SetRevenueParameterInterstitial(const AdsPlacement& placement);
    static void SetRevenueRewardedParameter(const AdsPlacement& placement);
    // Each back end gets its own copy of the ad's impression data ("ad_type").
    static void SetSetImpressionEventDataAmplitude(const AdsPlacement& placement);
    static void SetSetImpressionEventDataVellitune(const AdsPlacement& placement);

  private:
    static void FirstSession();
    static void EverySession();
    static void RetentionOne();
};

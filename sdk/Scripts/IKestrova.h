#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Event.h"
#include "sdk/Scripts/AnalyticsNetwork.h"

namespace engine {
class GameObject;
}

namespace Kestrova {

using Action = std::function<void()>;
// Event and property values by name, in the order they were added (numbers, booleans and texts).
using AnalyticsDictionary = nlohmann::ordered_json;
using AnalyticsPair = std::pair<std::string, nlohmann::ordered_json>;

// The one way the game reaches ads, analytics, consent and main-thread scheduling.
// Every member is for the main thread, except ExecuteWithDelay, which any thread may call.
class IKestrova {
  public:
    virtual ~IKestrova() = default;

    virtual engine::GameObject* GetSceneObject() = 0;

    // Raised once, right after the next scene was requested.
    engine::Event<> OnSdkInited;
    // (adUnitFormat, networkName, revenue, currency, title, fullJson) for every paid impression.
    engine::Event<const std::string&, const std::string&, double, const std::string&, const std::string&,
                  const std::string&>
        OnImpressionTrackedEvent;
    // Raised each time a rewarded ad has loaded.
    engine::Event<> OnRewardedAdsLoaded;

    virtual bool IsInterstitialLoaded() = 0;
    virtual bool IsRewardedVideoLoaded() = 0;
    virtual bool IsRewardedVideoShowing() = 0;
    virtual void DisableAds() = 0;
    virtual void ResetConsent() = 0;
    virtual void RequestForgetUser() = 0;
    virtual void LoadInterstitial() = 0;
    // Before ads are initialised, or with nothing loaded, nothing shows and no callback is ever called.
    virtual void ShowInterstitial(Action onClose) = 0;
    virtual void LoadRewarded() = 0;
    virtual void ShowRewardedVideoAd(Action onWatchCompleted, Action onClose) = 0;
    virtual void ShowBanner(bool positionAtBottom) = 0;
    virtual void HideBanner() = 0;
    virtual float GetBannerHeightInPixels() = 0;
    virtual bool IsAdsInited() = 0;
    // Runs callback on the main thread after delay seconds of unscaled time, at the earliest in a later
    // frame (also for 0). Safe from any thread; a null callback does nothing.
    virtual void ExecuteWithDelay(float delay, Action callback) = 0;

    virtual void SetUserProperties(const AnalyticsDictionary& dict, AnalyticsNetwork targetNetwork) = 0;
    virtual void SetUserProperty(const std::string& title, const nlohmann::ordered_json& value,
                                 AnalyticsNetwork targetNetwork) = 0;
    virtual void SetCustomerUserID(const std::string& id, AnalyticsNetwork targetNetwork) = 0;
    virtual void IncreaseSessionId() = 0;

    // The six forms. Pair forms send nothing for an empty array; network-array forms send to Amplitude
    // when the array is empty.
    void SendEvent(const std::string& name, const AnalyticsDictionary& dict, AnalyticsNetwork targetNetwork);
    void SendEvent(const std::string& name, AnalyticsNetwork targetNetwork,
                   const std::vector<AnalyticsPair>& args);
    void SendEvent(const std::string& name, const AnalyticsDictionary& dict,
                   const std::vector<AnalyticsNetwork>& targetNetworks);
    void SendEvent(const std::string& name, const std::vector<AnalyticsNetwork>& targetNetworks,
                   const std::vector<AnalyticsPair>& args);
    void SendEvent(const std::string& name, AnalyticsNetwork targetNetwork);
    void SendEvent(const std::string& name, const std::vector<AnalyticsNetwork>& targetNetworks);

    void SendEventForced(const std::string& name, const AnalyticsDictionary& dict,
                         AnalyticsNetwork targetNetwork);
    void SendEventForced(const std::string& name, AnalyticsNetwork targetNetwork,
                         const std::vector<AnalyticsPair>& args);
    void SendEventForced(const std::string& name, const AnalyticsDictionary& dict,
                         const std::vector<AnalyticsNetwork>& targetNetworks);
    void SendEventForced(const std::string& name, const std::vector<AnalyticsNetwork>& targetNetworks,
                         const std::vector<AnalyticsPair>& args);
    void SendEventForced(const std::string& name, AnalyticsNetwork targetNetwork);
    void SendEventForced(const std::string& name, const std::vector<AnalyticsNetwork>& targetNetworks);

    virtual void CallOnImpressionDataUpdate(const std::string& adUnitFormat, const std::string& networkName,
                                            double revenue, const std::string& currency,
                                            const std::string& title, const std::string& fullJson) = 0;

    virtual std::string GetUserIds() = 0;
    virtual std::string GetReferrer() = 0;
    virtual int64_t GetReferrerInstallTime() = 0;

  protected:
    // One event to one network (single form) or to several; dict is null for the forms without one.
    virtual void DeliverEvent(const std::string& name, const AnalyticsDictionary* dict,
                              const std::vector<AnalyticsNetwork>& targetNetworks, bool single,
                              bool forced) = 0;

  private:
    void Send(const std::string& name, const AnalyticsDictionary* dict,
              std::vector<AnalyticsNetwork> networks, bool single, bool forced);
    void SendPairs(const std::string& name, const std::vector<AnalyticsPair>& args,
                   std::vector<AnalyticsNetwork> networks, bool single, bool forced);
};

}  // namespace Kestrova

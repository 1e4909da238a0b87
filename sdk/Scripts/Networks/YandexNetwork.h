#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/AdNetworkStandIn.h"
#include "sdk/Scripts/Networks/NetworkSingleton.h"

namespace Kestrova {

// The second network of the ad queue, for players whose consent country is Russia. It stands aside for
// good once the first network has filled any full-screen ad.
class YandexNetwork : public NetworkSingleton, public INetworkInterstitial, public INetworkRewarded {
  public:
    YandexNetwork();
    ~YandexNetwork() override;

    // Set by the first network when it loads an interstitial or a rewarded ad; never cleared.
    static inline bool Disabled = false;
    static constexpr float kRetryDelay = 30.0f;

    INetworkInterstitial* GetInterstitial() override { return this; }
    INetworkRewarded* GetRewarded() override { return this; }

    void OnInitInterstitial() override;
    void OnBeginLoadInterstitial() override { LoadInterstitial(); }
    bool IsInterstitialReady() override;
    void ShowInterstitial(NetworkAction onClose) override;
    bool IsInterstitialEnabled() override { return !interstitialAdUnitId.empty(); }

    void OnInitRewarded(NetworkAction onComplete, NetworkAction onClose,
                        NetworkAction onRewardedLoaded) override;
    void OnBeginLoadRewarded() override { LoadRewarded(); }
    bool IsRewardedReady() override;
    void ShowRewarded() override;
    bool IsRewardedEnabled() override { return !rewardedAdUnitId.empty(); }

    // The revenue of an impression's raw text: "revenueUSD" as a numeric text or a number; only values in
    // (0, 1] are reported (anything else is logged and dropped).
    void TrackAdRevenue(const std::string& impressionData, const std::string& type);
    static std::optional<double> ParseRevenue(const std::string& impressionData);

    // A load is out (its loader exists until it answers).
    [[nodiscard]] bool IsInterstitialLoading() const { return interstitialAdLoader != nullptr; }
    [[nodiscard]] bool IsRewardedLoading() const { return rewardedAdLoader != nullptr; }

  private:
    void LoadInterstitial();
    void LoadRewarded();

    platform::AdNetworkStandIn& client_;
    std::shared_ptr<platform::StandInAd> interstitial, rewardedAd;
    // The client's loaders while a load is out.
    std::shared_ptr<platform::StandInAd> interstitialAdLoader, rewardedAdLoader;
    std::string interstitialAdUnitId, rewardedAdUnitId;
    bool isInterstitialShowing = false, isRewardedShowing = false;
    NetworkAction onComplete, onClose, onRewardedLoaded, onInterstitialClose;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Kestrova

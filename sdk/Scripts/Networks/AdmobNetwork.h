#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "platform/AdNetworkStandIn.h"
#include "sdk/Scripts/Networks/NetworkSingleton.h"

namespace Kestrova {

// The first network of the ad queue: interstitials, rewarded videos and the bottom banner. It hands the
// player's privacy choice to the mediation adapters before the client starts, reloads after every close,
// retries failed loads and reports every paid impression to the facade.
class AdmobNetwork : public NetworkSingleton,
                     public INetworkInterstitial,
                     public INetworkRewarded,
                     public INetworkBanner {
  public:
    AdmobNetwork();
    ~AdmobNetwork() override;

    // (type, micros, network, adUnitId) of every paid impression; offered to listeners.
    static inline engine::Event<const std::string&, int64_t, const std::string&, const std::string&>
        OnPaidEvent;
    static inline engine::Event<> OnBannerShown;
    static inline std::string LastInterstitialAdapterName = "admob";
    static inline std::string LastRewardedAdapterName = "admob";
    // Listeners and the last adapters' names as a fresh process has them (tests).
    static void ResetForTests() {
        OnPaidEvent.Clear();
        OnBannerShown.Clear();
        LastInterstitialAdapterName = "admob";
        LastRewardedAdapterName = "admob";
    }
    // Seconds before a failed full-screen load is tried again.
    static constexpr float kRetryDelay = 30.0f;
    // A failed banner is tried again after 30 s, doubling up to 10 minutes.
    static constexpr float kBannerFirstRetry = 30.0f;
    static constexpr float kBannerLongestRetry = 600.0f;

    INetworkInterstitial* GetInterstitial() override { return this; }
    INetworkRewarded* GetRewarded() override { return this; }
    INetworkBanner* GetBanner() override { return this; }

    void OnInitInterstitial() override;
    void OnBeginLoadInterstitial() override;
    bool IsInterstitialReady() override;
    void ShowInterstitial(NetworkAction onClose) override;
    bool IsInterstitialEnabled() override { return isInterstitialEnabled; }

    void OnInitRewarded(NetworkAction onComplete, NetworkAction onClose,
                        NetworkAction onRewardedLoaded) override;
    void OnBeginLoadRewarded() override;
    bool IsRewardedReady() override;
    void ShowRewarded() override;
    bool IsRewardedEnabled() override { return isRewardedEnabled; }

    void OnInitBanner() override;
    void OnHideBanner() override;
    void OnLoadBanner(bool positionAtBottom) override;
    float GetBannerHeightInPixels() override;

    // The short name of a mediation adapter class ("admob" when nothing matches).
    static std::string GetAdapterName(const std::string& admobAdapter);
    // The seconds before the n-th banner retry (n from 0).
    static float BannerRetryDelay(int failures);

  private:
    void HandConsentToAdapters();
    void InitAdmob();
    void RequestInterstitial();
    void RequestAdmobRewarded();
    void CreateBanner(bool positionAtBottom);
    void HandlePaidEvent(int64_t micros, const std::string& currency, int precision, const std::string& type,
                         const std::string& network);
    static bool AllowPersonalized();

    platform::AdNetworkStandIn& client_;
    bool isInterstitialEnabled = false;
    bool isRewardedEnabled = false;
    NetworkAction onComplete, onClose, onRewardedLoaded, onInterstitialClose;
    std::shared_ptr<platform::StandInAd> admobInterstitial, admobRewarded, admobBanner;
    std::string rewardedAdapter;
    std::string interstitialId, rewardedId, bannerId;
    bool isInterstitialLoading = false;
    bool isRewardedLoading = false;
    bool showBanner = false;
    bool bannerAtBottom = true;
    int bannerFailures = 0;
    bool bannerRetryPending = false;
    bool isAdmobInited = false;
    bool isInterstitialRequired = false;
    bool isRewardedRequired = false;
    bool isConsentHandedOver = false;
    // Cleared when this network object goes away, so a delayed retry never reaches a dead one.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Kestrova

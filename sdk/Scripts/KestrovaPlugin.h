#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "sdk/Scripts/IKestrova.h"
#include "sdk/Scripts/PendingExecutions.h"

namespace Kestrova {

class AdsManager;
class KestrovaAds;
namespace Analytics {
class AnalyticsManager;
}

// The SDK's scene component, one per process. It keeps itself across scene loads, settles consent,
// starts the native SDK, analytics 1 s later and the ad networks AdsInitDelay seconds later, waits for
// the social client, and then loads the next scene in build order.
class KestrovaPlugin : public engine::Component, public IKestrova {
  public:
    KestrovaPlugin();
    ~KestrovaPlugin() override;

    // Editor values.
    float AdsInitDelay = 5.0f;
    bool LoadInterstitialAtInit = true;
    bool LoadRewardedAtInit = true;
    float InterstitialMinimalDelay = 30.0f;
    int NativeMinimalShowRate = 20;

    engine::Event<> OnGdprDialogClosed;
    engine::Event<> OnUpdateEvent;

    // The one live plugin, or null.
    static KestrovaPlugin* Instance() { return _instance; }

    // Loads the scene after the active one in build order; with none, logs and stays.
    static void LoadSceneOnInited();

    // Starts the unscaled wait at once; only for callers on the main thread.
    void ExecuteWithDelayOnMainThread(float seconds, Action action);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // ---- IKestrova ----
    engine::GameObject* GetSceneObject() override { return gameObject(); }
    bool IsInterstitialLoaded() override;
    bool IsRewardedVideoLoaded() override;
    bool IsRewardedVideoShowing() override;
    void DisableAds() override;
    void ResetConsent() override;
    void RequestForgetUser() override;
    void LoadInterstitial() override;
    void ShowInterstitial(Action onClose) override;
    void LoadRewarded() override;
    void ShowRewardedVideoAd(Action onWatchCompleted, Action onClose) override;
    void ShowBanner(bool positionAtBottom) override;
    void HideBanner() override;
    float GetBannerHeightInPixels() override;
    bool IsAdsInited() override { return adsManager_ != nullptr; }
    void ExecuteWithDelay(float delay, Action callback) override;
    void SetUserProperties(const AnalyticsDictionary& dict, AnalyticsNetwork targetNetwork) override;
    void SetUserProperty(const std::string& title, const nlohmann::ordered_json& value,
                         AnalyticsNetwork targetNetwork) override;
    void SetCustomerUserID(const std::string& id, AnalyticsNetwork targetNetwork) override;
    void IncreaseSessionId() override;
    void CallOnImpressionDataUpdate(const std::string& adUnitFormat, const std::string& networkName,
                                    double revenue, const std::string& currency, const std::string& title,
                                    const std::string& fullJson) override;
    std::string GetUserIds() override;
    std::string GetReferrer() override;
    int64_t GetReferrerInstallTime() override;

    // Drops the ad manager and the network objects and starts them again with the networks' current
    // behaviour (tests, and a developer reloading the ad set-up). Nothing happens before ads are initialised.
    void RestartAds();

    // The ad manager, absent until ads are initialised.
    AdsManager* adsManager() const { return adsManager_.get(); }
    Analytics::AnalyticsManager* analyticsManager() const { return analyticsManager_; }

  protected:
    void DeliverEvent(const std::string& name, const AnalyticsDictionary* dict,
                      const std::vector<AnalyticsNetwork>& targetNetworks, bool single, bool forced) override;

  private:
    void OnPolicyCheckerClosed();
    void InitAndLoadNextScene();
    void Init(Action onInited);
    void InitAnalytics();
    void InitAds();
    void StartFacebookWait(Action onInited);
    void StepFacebookWait();
    void OnRewardedAdsLoadedCallback();
    bool personalized() const;

    KestrovaAds* kestrovaAds = nullptr;
    Analytics::AnalyticsManager* analyticsManager_ = nullptr;
    std::unique_ptr<AdsManager> adsManager_;
    bool _inited = false;
    bool _preInited = false;
    PendingExecutions pendingExecutions;

    struct FacebookWait {
        bool active = false;
        int64_t startFrame = 0;
        double summed = 0.0;
        Action onInited;
    } facebookWait_;

    static inline KestrovaPlugin* _instance = nullptr;
};

}  // namespace Kestrova

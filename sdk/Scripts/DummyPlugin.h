#pragma once

#include "sdk/Scripts/IKestrova.h"

namespace Kestrova {

// The facade of a scene started without the SDK object: nothing is ever ready, nothing shows, no callback
// runs, so callers never have to test for the SDK.
class DummyPlugin : public IKestrova {
  public:
    engine::GameObject* GetSceneObject() override { return nullptr; }
    bool IsInterstitialLoaded() override { return isInterstitialLoaded_; }
    bool IsRewardedVideoLoaded() override { return isRewardedVideoLoaded_; }
    bool IsRewardedVideoShowing() override { return isRewardedVideoShowing_; }
    void DisableAds() override {}
    void ResetConsent() override {}
    void RequestForgetUser() override {}
    void LoadInterstitial() override {}
    void ShowInterstitial(Action) override {}
    void LoadRewarded() override {}
    void ShowRewardedVideoAd(Action, Action) override {}
    void ShowBanner(bool) override {}
    void HideBanner() override {}
    float GetBannerHeightInPixels() override { return 0.0f; }
    // No ads will ever start here: the ad policy must not count a banner as shown.
    bool IsAdsInited() override { return false; }
    void ExecuteWithDelay(float, Action) override {}
    void SetUserProperties(const AnalyticsDictionary&, AnalyticsNetwork) override {}
    void SetUserProperty(const std::string&, const nlohmann::ordered_json&, AnalyticsNetwork) override {}
    void SetCustomerUserID(const std::string&, AnalyticsNetwork) override {}
    void IncreaseSessionId() override {}
    void CallOnImpressionDataUpdate(const std::string&, const std::string&, double, const std::string&,
                                    const std::string&, const std::string&) override {}
    std::string GetUserIds() override { return ""; }
    std::string GetReferrer() override { return ""; }
    int64_t GetReferrerInstallTime() override { return 0; }

  protected:
    void DeliverEvent(const std::string&, const AnalyticsDictionary*, const std::vector<AnalyticsNetwork>&,
                      bool, bool) override {}

  private:
    bool isInterstitialLoaded_ = false;
    bool isRewardedVideoLoaded_ = false;
    bool isRewardedVideoShowing_ = false;
};

}  // namespace Kestrova

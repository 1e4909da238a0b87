#pragma once

#include <functional>

#include "engine/Event.h"

namespace Kestrova {

// The ad mediation manager. The networks come later; until one has loaded something every query answers
// "not ready", every show does nothing and no callback is ever called.
class AdsManager {
public:
    AdsManager(float interstitialMinimalDelay, int nativeMinimalShowRate, bool loadInterstitialAtInit,
               bool loadRewardedAtInit);

    engine::Event<> OnRewardedAdsLoaded;

    // Main thread, once a frame (the plugin calls it before anything else of its frame).
    void OnUpdate() {}

    bool IsInterstitialLoaded() const { return false; }
    bool IsRewardedVideoLoaded() const { return false; }
    bool IsRewardedVideoShowing() const { return false; }
    void DisableInterstitialAds() { interstitialsDisabled_ = true; }
    void LoadInterstitial() {}
    void ShowInterstitial(std::function<void()> /*onClose*/) {}
    void LoadRewarded() {}
    void ShowRewarded(std::function<void()> /*onWatchCompleted*/, std::function<void()> /*onClose*/) {}
    void ShowBanner(bool /*positionAtBottom*/) {}
    void HideBanner() {}
    float GetBannerHeightInPixels() const { return 0.0f; }

    float interstitialMinimalDelay() const { return interstitialMinimalDelay_; }
    bool interstitialsDisabled() const { return interstitialsDisabled_; }

private:
    float interstitialMinimalDelay_;
    int nativeMinimalShowRate_;
    bool loadInterstitialAtInit_;
    bool loadRewardedAtInit_;
    bool interstitialsDisabled_ = false;
};

}  // namespace Kestrova

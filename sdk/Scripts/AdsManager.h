#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Event.h"
#include "sdk/Scripts/KestrovaBannerWrapper.h"
#include "sdk/Scripts/KestrovaInterstitialWrapper.h"
#include "sdk/Scripts/KestrovaRewardedWrapper.h"

namespace Kestrova {

// The ad mediation manager: one wrapper per format over the configured networks. An interstitial is
// offered only when enough game time has passed since the last full-screen ad; a show is attempted only
// when something is loaded; every show that starts ends with its close callback, once, on the main thread,
// whether the ad closed, failed to show or fell silent (an interstitial that has reported nothing for
// InterstitialSilenceLimit real seconds, a rewarded video after ShowTimeLimit).
class AdsManager {
  public:
    AdsManager(float interstitialMinimalDelay, int nativeMinimalShowRate, bool loadInterstitial,
               bool loadRewarded);

    engine::Event<> OnRewardedAdsLoaded;
    // Real seconds after which a full-screen ad that never reported its end counts as closed.
    static inline double ShowTimeLimit = 120.0;
    // Real seconds an interstitial may stay silent (no end, no impression) before it counts as closed: the
    // game waits at time scale 0.01 with its sound off meanwhile.
    static inline double InterstitialSilenceLimit = 10.0;
    static void ResetForTests() {
        ShowTimeLimit = 120.0;
        InterstitialSilenceLimit = 10.0;
    }
    // The interstitial on screen said something (an impression); its silence counts from now.
    void NoteInterstitialReport();

    void SetValues(float interstitialMinimalDelay, int nativeMinimalShowRate, bool loadInterstitial,
                   bool loadRewarded, std::optional<std::vector<AdNetwork>> interstitialQueue = std::nullopt,
                   std::optional<std::vector<AdNetwork>> rewardedQueue = std::nullopt,
                   std::optional<std::vector<AdNetwork>> bannerQueue = std::nullopt);

    // Main thread, once a frame (the plugin calls it before anything else of its frame).
    void OnUpdate();

    [[nodiscard]] bool IsInterstitialLoaded() { return IsInterstitialLoadedMethod(); }
    [[nodiscard]] bool IsInterstitialLoadedMethod();
    [[nodiscard]] bool IsRewardedVideoLoaded() { return IsRewardedVideoLoadedMethod(); }
    [[nodiscard]] bool IsRewardedVideoLoadedMethod();
    [[nodiscard]] bool IsRewardedVideoShowing() const { return IsRewardedVideoShowingMethod(); }
    [[nodiscard]] bool IsRewardedVideoShowingMethod() const;
    // An interstitial is on screen (from its show until its close callback ran).
    [[nodiscard]] bool IsInterstitialShowing() const;

    void LoadInterstitial();
    void ShowInterstitial(std::function<void()> onClose);
    void LoadRewarded();
    void ShowRewarded(std::function<void()> onComplete, std::function<void()> onClose);
    void ShowBanner(bool positionAtBottom);
    void HideBanner();
    [[nodiscard]] float GetBannerHeightInPixels();
    // No interstitial is loaded, reported or shown for the rest of the process.
    void DisableInterstitialAds();

    [[nodiscard]] bool CheckInterstitialDelay() const;
    void SetInterstitialShownTime();

    [[nodiscard]] float interstitialMinimalDelay() const { return InterstitialMinimalDelay; }
    [[nodiscard]] bool interstitialsDisabled() const { return !_interstitial; }

  private:
    void OnRewardedAdsLoadedCallback() { OnRewardedAdsLoaded.Invoke(); }

    struct Once {
        bool fired = false;
        std::function<void()> action;
    };

    double _lastTimeInterstitialShown = 0.0;
    float InterstitialMinimalDelay = 30.0f;
    int NativeMinimalShowRate = 20;
    std::unique_ptr<KestrovaInterstitialWrapper> _interstitial;
    std::unique_ptr<KestrovaRewardedWrapper> _rewarded;
    std::unique_ptr<KestrovaBannerWrapper> _banner;
    // The interstitial on screen: its one-shot close and when it started (real time).
    std::shared_ptr<Once> interstitialShow_;
    double interstitialLastReport_ = 0.0;
};

}  // namespace Kestrova

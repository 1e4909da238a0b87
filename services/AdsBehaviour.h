#pragma once

#include <functional>
#include <memory>

#include "engine/Event.h"
#include "services/AdsPlacement.h"

// The game's single gatekeeper for advertising: its timers, the player's perks and progress, connectivity
// and the SDK's readiness decide whether an interstitial, a rewarded video or the banner may show. While a
// full-screen ad plays the game runs at time scale 0.01 with sound and music muted; every way a show ends
// (closed, failed to show, never answered) puts time scale 1 and the player's volumes back.
class AdsBehaviour {
  public:
    // Raised once per install, the first time the interstitial timer allows an ad.
    static inline engine::Event<> InterstitialShown;
    static inline engine::Event<bool> BannerActivityChangedEvent;
    // The player's volumes when the running ads began (for display; the mute never changes them).
    static inline float SavedSoundVolume = 0.0f;
    static inline float SavedMusicVolume = 0.0f;

    static void Init();
    static bool CanShowAdsByTimer();
    static bool isInterstitialConditionsAllow();
    static bool ShowInterstitial(const AdsPlacement& placement);
    static bool ShowInterstitialHard();
    static void StartTimer();
    static void StartTimerForReward();
    static bool CanShowRewardByTimer();
    // Timer, online, and a rewarded video loaded.
    static bool CanShowRewardVideo();
    // onWatchComplete (the reward) runs at most once per show; onClose may be empty.
    static void ShowRewardInterstitial(std::function<void()> onWatchComplete, std::function<void()> onClose,
                                       const AdsPlacement& placement);

    // The ad mute: a mixer setting held for the length of an ad, never written to the player's settings, and
    // nested (the sound comes back when the last holder lets go).
    static void SetSoundsOff();
    static void SetSoundsOn();
    [[nodiscard]] static bool IsAdMuted();
    static void SetGamePause(bool isPause);

    static void ShowBanner();
    static void HideBanner();
    [[nodiscard]] static bool IsBannerActive() { return isBannerActive; }
    [[nodiscard]] static float GetBannerHeightInPixels();
    [[nodiscard]] static bool IsBannerReady() { return GetBannerHeightInPixels() > 0.0f; }

    // Full-screen ads now on screen through this class.
    [[nodiscard]] static int ShowsRunning();

    // No show running, no mute held, no banner and no listeners, as in a fresh process (tests).
    static void ResetForTests();

  private:
    struct Show;
    static std::shared_ptr<Show> BeginShow();
    static void ReleaseSound(Show& show);
    static void EndShow(Show& show);

    static inline bool isBannerActive = false;
};

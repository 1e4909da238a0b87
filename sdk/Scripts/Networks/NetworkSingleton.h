#pragma once

#include <functional>

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Kestrova {

using NetworkAction = std::function<void()>;

// What a network can serve. A network answers for the capabilities it has; the dummy network answers the
// rest, so every query is false and every call a no-op.
class INetworkInterstitial {
  public:
    virtual ~INetworkInterstitial() = default;
    virtual void OnInitInterstitial() = 0;
    virtual void OnBeginLoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    // onClose runs once, in a later frame, when the ad closes or fails to show.
    virtual void ShowInterstitial(NetworkAction onClose) = 0;
    virtual bool IsInterstitialEnabled() = 0;
};

class INetworkRewarded {
  public:
    virtual ~INetworkRewarded() = default;
    virtual void OnInitRewarded(NetworkAction onComplete, NetworkAction onClose, NetworkAction onLoaded) = 0;
    virtual void OnBeginLoadRewarded() = 0;
    virtual bool IsRewardedReady() = 0;
    virtual void ShowRewarded() = 0;
    virtual bool IsRewardedEnabled() = 0;
};

class INetworkBanner {
  public:
    virtual ~INetworkBanner() = default;
    virtual void OnInitBanner() = 0;
    virtual void OnHideBanner() = 0;
    virtual void OnLoadBanner(bool positionAtBottom) = 0;
    virtual float GetBannerHeightInPixels() = 0;
};

// A native ad: an icon and a label drawn by the game itself. No format wrapper asks for it; the networks of
// the queue have no native ads, so the dummy network answers.
class INetworkNative {
  public:
    virtual ~INetworkNative() = default;
    virtual void OnInitNative() = 0;
    virtual void LoadNative() = 0;
    virtual bool IsSupported() = 0;
    virtual void OnUpdateNative() = 0;
    virtual bool IsNativeLoaded() = 0;
    // Fills the icon and the label with the loaded ad; the returned action is what a tap on them does
    // (empty when nothing was shown).
    virtual NetworkAction ShowNative(engine::ui::Image* icon, engine::ui::Text* label) = 0;
};

// Base of every network: hands out the capabilities it has, the dummy network for the others.
class NetworkSingleton {
  public:
    virtual ~NetworkSingleton() = default;
    virtual INetworkInterstitial* GetInterstitial();
    virtual INetworkRewarded* GetRewarded();
    virtual INetworkNative* GetNative();
    virtual INetworkBanner* GetBanner();
};

// Offers everything and does nothing; its callbacks are never called.
class DummyNetwork : public NetworkSingleton,
                     public INetworkInterstitial,
                     public INetworkRewarded,
                     public INetworkNative,
                     public INetworkBanner {
  public:
    INetworkInterstitial* GetInterstitial() override { return this; }
    INetworkRewarded* GetRewarded() override { return this; }
    INetworkNative* GetNative() override { return this; }
    INetworkBanner* GetBanner() override { return this; }

    void OnInitInterstitial() override {}
    void OnBeginLoadInterstitial() override {}
    bool IsInterstitialReady() override { return false; }
    void ShowInterstitial(NetworkAction) override {}
    bool IsInterstitialEnabled() override { return false; }
    void OnInitRewarded(NetworkAction, NetworkAction, NetworkAction) override {}
    void OnBeginLoadRewarded() override {}
    bool IsRewardedReady() override { return false; }
    void ShowRewarded() override {}
    bool IsRewardedEnabled() override { return false; }
    void OnInitNative() override {}
    void LoadNative() override {}
    bool IsSupported() override { return false; }
    void OnUpdateNative() override {}
    bool IsNativeLoaded() override { return false; }
    NetworkAction ShowNative(engine::ui::Image*, engine::ui::Text*) override { return {}; }
    void OnInitBanner() override {}
    void OnHideBanner() override {}
    void OnLoadBanner(bool) override {}
    float GetBannerHeightInPixels() override { return 0.0f; }
};

// The publisher's own interstitial slot: enabled, but it never has an ad, so it is never chosen to show.
class KestrovaNetwork : public NetworkSingleton, public INetworkInterstitial {
  public:
    INetworkInterstitial* GetInterstitial() override { return this; }
    void OnInitInterstitial() override { isInterstitialEnabled = true; }
    void OnBeginLoadInterstitial() override {}
    bool IsInterstitialReady() override { return false; }
    void ShowInterstitial(NetworkAction) override {}
    bool IsInterstitialEnabled() override { return isInterstitialEnabled; }

  private:
    bool isInterstitialEnabled = false;
};

}  // namespace Kestrova

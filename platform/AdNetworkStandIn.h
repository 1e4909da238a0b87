#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace platform {

enum class AdFormat { Interstitial = 0, Rewarded = 1, Banner = 2 };

// How the stand-in answers one format of one network. Times are unscaled seconds: a full-screen ad drops
// the game's time scale to 0.01, and the ad itself must not slow down with it.
struct AdBehaviour {
    double loadDelay = 0.0;        // from a load request to its answer
    bool failLoad = false;         // loads answer "no fill"
    bool failShow = false;         // a show answers "failed to show" instead of showing
    bool neverAnswer = false;      // a shown ad never reports its end
    double showSeconds = -1.0;     // how long the card stays; below 0: 0 headless, 5 in the window
    bool closeEarly = false;       // the player closes the card before its end (no reward)
    int64_t revenueMicros = 1500;  // the paid impression of each show (banners: of each load)
    std::string currency = "USD";
    std::string adapterClass;    // mediation adapter class name of the filled ad; "" for the network itself
    std::string impressionJson;  // raw impression text (networks that report revenue that way)
    // The banner's height in pixels; 0 or less: the anchored adaptive size for the full screen width,
    // chosen when the banner view is made (see AdaptiveBannerHeight).
    float bannerHeight = 0.0f;
};

// An anchored adaptive banner across the full width of a portrait phone: 56 px for every 360 px of width
// (56 dp on a 360 dp wide screen, at any pixel density).
inline constexpr float kAdaptiveBannerHeightPer360 = 56.0f;
[[nodiscard]] float AdaptiveBannerHeight(int screenWidthInPixels);

// One ad of the stand-in: loaded, shown once, then spent. Its handlers are called on the main thread from
// AdNetworkStandIn::UpdateAll.
class StandInAd {
  public:
    enum class State { Loading, Loaded, FailedToLoad, Showing, Closed, Destroyed };

    StandInAd(AdFormat format, std::string network, std::string adUnitId, bool nonPersonalized);
    ~StandInAd();

    AdFormat format;
    std::string network;
    std::string adUnitId;
    bool nonPersonalized = false;
    State state = State::Loading;
    std::string adapterClassName;

    std::function<void()> onLoaded;
    std::function<void(const std::string&)> onFailedToLoad;
    std::function<void(const std::string&)> onFailedToShow;
    std::function<void()> onReward;
    std::function<void()> onClosed;
    std::function<void(int64_t micros, const std::string& currency, int precision)> onPaid;
    std::function<void(const std::string& raw)> onImpression;

    [[nodiscard]] bool CanShow() const { return state == State::Loaded; }
    // Full-screen: puts the card up (or answers failed-to-show). Banner: makes the view visible.
    void Show();
    // Banner only.
    void Hide();
    [[nodiscard]] bool visible() const { return visible_; }
    [[nodiscard]] float heightInPixels() const;
    // The player presses the card's close button: before the end of the video no reward is given.
    void Close();
    // Drops the ad; no handler is called afterwards.
    void Destroy();

    // The card on screen while showing, or null.
    [[nodiscard]] engine::GameObject* card() const;

  private:
    friend class AdNetworkStandIn;
    void Advance(double now);
    // Whether Advance at `now` would change anything (an answer or an end is due).
    [[nodiscard]] bool Due(double now) const {
        if (state == State::Loading) return now >= answerAt_;
        if (state == State::Showing)
            return !behaviour_.neverAnswer && (now >= endAt_ || behaviour_.closeEarly);
        return false;
    }
    void Finish(bool rewarded);
    void PutUpCard();
    // A banner's strip along the bottom of the screen, as tall as the banner; it takes no touches.
    void PutUpBanner();
    void TakeDownCard();

    AdBehaviour behaviour_;
    float bannerHeight_ = 0.0f;  // pixels, fixed when a banner is made
    double answerAt_ = 0.0;
    double endAt_ = 0.0;
    bool visible_ = false;
    engine::Ref<engine::GameObject> card_;
};

// The desktop stand-in for an ad network's client ("admob", "yandex"): loads after a settable delay, can
// fail to load, fail to show or never answer, shows a full-screen card and reports paid impressions.
class AdNetworkStandIn {
  public:
    static AdNetworkStandIn& Get(const std::string& network);
    // Forgets every network's ads, behaviours and counts (tests).
    static void ResetAll();
    // Advances every network's loads and shows; the SDK's ad manager calls it once a frame.
    static void UpdateAll(double unscaledNow);
    // The window shows cards for a while; headless runs end them at once unless a behaviour says otherwise.
    static void SetWindowed(bool windowed);
    [[nodiscard]] static bool windowed();

    void SetBehaviour(AdFormat format, const AdBehaviour& behaviour);
    [[nodiscard]] AdBehaviour behaviour(AdFormat format) const;

    // Initialisation completes on the next update with one status per adapter.
    struct AdapterStatus {
        std::string className;
        std::string state;
        std::string description;
    };
    void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done);
    [[nodiscard]] bool initialized() const { return initialized_; }

    // Starts a load; the ad answers through its handlers (attach them right away).
    std::shared_ptr<StandInAd> Load(AdFormat format, const std::string& adUnitId, bool nonPersonalized);

    // Privacy flags handed to the mediation adapters, by "adapter.key".
    void SetConsentValue(const std::string& key, const std::string& value) { consent_[key] = value; }
    [[nodiscard]] std::string consentValue(const std::string& key) const;

    // What was asked (tests and the desktop log).
    [[nodiscard]] int loadRequests(AdFormat format) const;
    [[nodiscard]] int nonPersonalizedRequests(AdFormat format) const;
    [[nodiscard]] int shows(AdFormat format) const;
    // The full-screen ad on screen now, or null.
    [[nodiscard]] std::shared_ptr<StandInAd> showing() const;

  private:
    explicit AdNetworkStandIn(std::string name) : name_(std::move(name)) {}
    friend class StandInAd;

    std::string name_;
    std::map<AdFormat, AdBehaviour> behaviours_;
    std::map<AdFormat, int> loads_;
    std::map<AdFormat, int> npaLoads_;
    std::map<AdFormat, int> shows_;
    std::map<std::string, std::string> consent_;
    // Each ad made, with its address: while the ad lives, a frame asks its state without taking a reference.
    struct Held {
        std::weak_ptr<StandInAd> weak;
        const StandInAd* ad = nullptr;
    };
    std::vector<Held> ads_;
    std::function<void(const std::vector<AdapterStatus>&)> initDone_;
    bool initialized_ = false;
};

}  // namespace platform

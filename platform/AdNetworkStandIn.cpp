/*
 * Simulates ad networks inside the process, steered by settable behaviours. A caller gets a
 * network by name, calls Load and attaches handlers to the returned ad; UpdateAll then answers
 * loads and ends shows by moving each ad's state forward. The caller's shared pointer keeps an ad
 * alive, as the network holds only a weak reference and a bare address. Show and Close call their
 * handlers from inside the call, while load answers and timed endings come from UpdateAll. The
 * networks share one registry without a lock, so these calls belong on one thread.
 */
#include "platform/AdNetworkStandIn.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace platform {

namespace {

// A handler may destroy the ad it belongs to, which drops its handlers: the copy keeps the running one alive
// until it returns.
template <typename Handler, typename... Args>
void Call(const Handler& handler, Args&&... args) {
    if (!handler) return;
    Handler running = handler;
    running(std::forward<Args>(args)...);
}

struct Registry {
    // Held by pointer, so a network's address stays the same for `made` and for callers of Get
    // until ResetAll.
    std::map<std::string, std::unique_ptr<AdNetworkStandIn>> networks;
    // The same networks in the order they were made, for the frame's quick look.
    std::vector<const AdNetworkStandIn*> made;
    bool windowed = false;
    // The buffers of UpdateAll's snapshots, kept from frame to frame.
    std::vector<AdNetworkStandIn*> netsSnapshot;
    std::vector<std::shared_ptr<StandInAd>> adsSnapshot;
};

Registry& R() {
    static Registry registry;
    return registry;
}

constexpr double kWindowCardSeconds = 5.0;

const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::Banner:
            return "banner";
    }
    return "ad";
}

// Stretches a child between two anchors given as fractions of the parent; with zero offsets its
// edges sit exactly on them. Anchors {0.1, 0.4} and {0.9, 0.6} cover the middle 80% of the width
// and 20% of the height.
engine::GameObject* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 anchorMin,
                         engine::Vector2 anchorMax) {
    engine::GameObject* go = engine::GameObject::Create<engine::ui::RectTransform>(name, parent);
    auto* rect = static_cast<engine::ui::RectTransform*>(go->transform());
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetOffsetMin({0.0f, 0.0f});
    rect->SetOffsetMax({0.0f, 0.0f});
    return go;
}

}  // namespace

// ---- one ad ----

StandInAd::StandInAd(AdFormat format_, std::string network_, std::string adUnitId_, bool nonPersonalized_)
    : format(format_),
      network(std::move(network_)),
      adUnitId(std::move(adUnitId_)),
      nonPersonalized(nonPersonalized_) {}

// The card is kept across scene loads, so it would stay on screen if the ad went away without
// taking it down.
StandInAd::~StandInAd() {
    TakeDownCard();
}

float AdaptiveBannerHeight(int screenWidthInPixels) {
    // A negative width counts as 0. A width of 1080 gives 1080 * 56 / 360 = 168, and 1000 gives
    // 155.56, rounded to 156.
    return std::round(static_cast<float>(std::max(0, screenWidthInPixels)) * kAdaptiveBannerHeightPer360 /
                      360.0f);
}

float StandInAd::heightInPixels() const {
    return bannerHeight_;
}

engine::GameObject* StandInAd::card() const {
    return card_.get();
}

void StandInAd::Show() {
    if (format == AdFormat::Banner) {
        visible_ = true;
        // Hide destroys the strip, so a later Show builds a new one; a Show while one is up keeps
        // it.
        if (!card_) PutUpBanner();
        return;
    }
    // The first show leaves Loaded for good, so a second Show of the same ad ends here with a
    // failed-to-show answer.
    if (state != State::Loaded) {
        if (state != State::Destroyed) Call(onFailedToShow, "the ad is not ready to show");
        return;
    }
    // Counted before failShow is looked at: shows() includes attempts that fail by behaviour, but
    // neither those refused above nor banners.
    AdNetworkStandIn::Get(network).shows_[format]++;
    if (behaviour_.failShow) {
        state = State::Closed;
        Call(onFailedToShow, "the ad failed to show");
        return;
    }
    // The state changes before any handler runs, so a handler that asks the network for showing()
    // can find this ad.
    state = State::Showing;
    double seconds = behaviour_.showSeconds;
    // With the default of -1, a headless show ends at its own start time and the next update
    // finishes it; in the window, a show at 100 s ends at 105 s.
    if (seconds < 0.0) seconds = AdNetworkStandIn::windowed() ? kWindowCardSeconds : 0.0;
    endAt_ = engine::Time::unscaledTime() + seconds;
    PutUpCard();
    Call(onPaid, behaviour_.revenueMicros, behaviour_.currency, 3);
    if (onImpression && !behaviour_.impressionJson.empty()) onImpression(behaviour_.impressionJson);
}

void StandInAd::Hide() {
    visible_ = false;
    if (format == AdFormat::Banner) TakeDownCard();
}

void StandInAd::Close() {
    if (state != State::Showing) return;
    // An ad shown at 100 s for 5 seconds counts as watched when closed at 105 s but not at 104 s;
    // closeEarly rules it out at any time.
    const bool watched = engine::Time::unscaledTime() >= endAt_ && !behaviour_.closeEarly;
    Finish(watched);
}

void StandInAd::Destroy() {
    TakeDownCard();
    state = State::Destroyed;
    // Clearing the handlers also frees what they captured, which breaks the cycle when a handler
    // holds its own ad's shared pointer.
    onLoaded = nullptr;
    onFailedToLoad = nullptr;
    onFailedToShow = nullptr;
    onReward = nullptr;
    onClosed = nullptr;
    onPaid = nullptr;
    onImpression = nullptr;
}

void StandInAd::Finish(bool rewarded) {
    // Closed is set first, so a handler that calls Close again is turned away instead of ending
    // the ad twice.
    state = State::Closed;
    TakeDownCard();
    // Handlers may drop the last reference to this ad; keep it alive until they return.
    auto reward = onReward;
    auto closed = onClosed;
    // The reward is given before the close is reported, and no member is read once a handler has
    // run.
    if (rewarded && format == AdFormat::Rewarded && reward) reward();
    if (closed) closed();
}

void StandInAd::Advance(double now) {
    if (state == State::Loading && now >= answerAt_) {
        if (behaviour_.failLoad) {
            state = State::FailedToLoad;
            Call(onFailedToLoad, "No fill");
        } else {
            state = State::Loaded;
            // Set before onLoaded, so that handler can already read which adapter filled the ad.
            adapterClassName = behaviour_.adapterClass;
            if (format == AdFormat::Banner) {
                Call(onPaid, behaviour_.revenueMicros, behaviour_.currency, 3);
            }
            Call(onLoaded);
        }
        // An ad shown from inside onLoaded with a zero duration could otherwise also end in this
        // same update.
        return;
    }
    // With closeEarly the second branch ends the ad on the next update, without waiting for endAt_
    // and without a reward. neverAnswer blocks both branches, so such an ad stays up until it is
    // closed or destroyed.
    if (state == State::Showing && !behaviour_.neverAnswer && now >= endAt_) {
        Finish(!behaviour_.closeEarly);
    } else if (state == State::Showing && behaviour_.closeEarly && !behaviour_.neverAnswer) {
        Finish(false);
    }
}

void StandInAd::PutUpCard() {
    // A minimal full-screen card over everything, closed with its button.
    engine::GameObject* root = engine::GameObject::Create<engine::ui::RectTransform>("AdCard");
    engine::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<engine::ui::Canvas>();
    canvas->sortingOrder = 5000;
    engine::GameObject* shade = Rect("Shade", root->transform(), {0.0f, 0.0f}, {1.0f, 1.0f});
    shade->AddComponent<engine::ui::Image>()->color = {0.05f, 0.05f, 0.08f, 1.0f};
    engine::GameObject* label = Rect("Label", root->transform(), {0.1f, 0.4f}, {0.9f, 0.6f});
    auto* text = label->AddComponent<engine::ui::Text>();
    text->SetText("Advertisement\n" + network + " " + FormatName(format));
    text->fontSize = 28;
    text->alignment = engine::ui::TextAnchor::MiddleCenter;
    text->color = {1.0f, 1.0f, 1.0f, 1.0f};
    text->raycastTarget = false;
    engine::GameObject* close = Rect("CloseButton", root->transform(), {0.78f, 0.9f}, {0.97f, 0.97f});
    close->AddComponent<engine::ui::Image>()->color = {0.3f, 0.3f, 0.35f, 1.0f};
    auto* button = close->AddComponent<engine::ui::Button>();
    engine::GameObject* x = Rect("Text", close->transform(), {0.0f, 0.0f}, {1.0f, 1.0f});
    auto* xText = x->AddComponent<engine::ui::Text>();
    xText->SetText("X");
    xText->fontSize = 24;
    xText->alignment = engine::ui::TextAnchor::MiddleCenter;
    xText->color = {1.0f, 1.0f, 1.0f, 1.0f};
    // The letter must not take the press meant for the button beneath it.
    xText->raycastTarget = false;
    // The card belongs to the ad; the button finds the ad through the network's showing slot.
    const std::string net = network;
    button->onClick.AddListener([net] {
        if (auto ad = AdNetworkStandIn::Get(net).showing()) ad->Close();
    });
    card_ = root;
}

void StandInAd::PutUpBanner() {
    engine::GameObject* root = engine::GameObject::Create<engine::ui::RectTransform>("AdBanner");
    engine::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<engine::ui::Canvas>();
    // Lower than the card's 5000, so a full-screen ad covers the banner.
    canvas->sortingOrder = 4000;
    // The height becomes a fraction of the screen: 168 px of 2400 puts the top anchor at 0.07.
    // Taking the screen as at least 1 px avoids a division by zero.
    const float screen = static_cast<float>(std::max(1, engine::Screen::height()));
    const float top = std::clamp(bannerHeight_ / screen, 0.0f, 1.0f);
    engine::GameObject* strip = Rect("Strip", root->transform(), {0.0f, 0.0f}, {1.0f, top});
    auto* back = strip->AddComponent<engine::ui::Image>();
    back->color = {0.93f, 0.93f, 0.95f, 1.0f};
    back->raycastTarget = false;
    engine::GameObject* label = Rect("Label", strip->transform(), {0.05f, 0.1f}, {0.95f, 0.9f});
    auto* text = label->AddComponent<engine::ui::Text>();
    text->SetText("Advertisement \u00b7 " + network + " banner");
    text->fontSize = 14;
    text->alignment = engine::ui::TextAnchor::MiddleCenter;
    text->color = {0.35f, 0.35f, 0.4f, 1.0f};
    text->raycastTarget = false;
    card_ = root;
}

void StandInAd::TakeDownCard() {
    // Destroy and later the destructor both come here, so a call with an empty card_ must do
    // nothing.
    if (engine::GameObject* go = card_.get()) engine::Destroy(go);
    card_.reset();
}

// ---- the network ----

AdNetworkStandIn& AdNetworkStandIn::Get(const std::string& network) {
    auto& slot = R().networks[network];
    if (!slot) {
        // The constructor is private, which rules out std::make_unique.
        slot.reset(new AdNetworkStandIn(network));
        R().made.push_back(slot.get());
    }
    return *slot;
}

void AdNetworkStandIn::ResetAll() {
    for (auto& [name, net] : R().networks) {
        for (auto& held : net->ads_) {
            // Callers may hold their ads longer than the networks exist; destroying them takes the
            // cards down and silences their handlers.
            if (auto ad = held.weak.lock()) ad->Destroy();
        }
    }
    R().networks.clear();
    // `made` holds bare pointers to the networks just freed, so it must be emptied with the map.
    R().made.clear();
    R().windowed = false;
}

void AdNetworkStandIn::SetWindowed(bool windowed) {
    R().windowed = windowed;
}
bool AdNetworkStandIn::windowed() {
    return R().windowed;
}

void AdNetworkStandIn::UpdateAll(double unscaledNow) {
    Registry& registry = R();
    // Most frames nothing is due: no network waits for its start, every ad lives and none has an answer or
    // an end to give. Then the walk below would change nothing and call no handler.
    bool quiet = true;
    for (const AdNetworkStandIn* net : registry.made) {
        if (net->initDone_) quiet = false;
        for (const Held& held : net->ads_) {
            // Expiry is tested first, because held.ad dangles once the ad is gone. An expired
            // entry also makes the frame busy, so the walk below gets to remove it.
            if (held.weak.expired() || held.ad->Due(unscaledNow)) quiet = false;
        }
        if (!quiet) break;
    }
    if (quiet) return;
    // Handlers may load new ads or create networks: walk a snapshot. Its buffers are taken from the
    // registry and given back, so a call made from a handler has its own.
    std::vector<AdNetworkStandIn*> nets = std::move(registry.netsSnapshot);
    std::vector<std::shared_ptr<StandInAd>> live = std::move(registry.adsSnapshot);
    nets.clear();
    live.clear();
    for (auto& [name, net] : registry.networks) nets.push_back(net.get());
    for (AdNetworkStandIn* net : nets) {
        if (net->initDone_) {
            // The slot is emptied before the callback runs, so the callback may call Initialize
            // again and be answered on the next update.
            auto done = std::move(net->initDone_);
            net->initDone_ = nullptr;
            net->initialized_ = true;
            done({{"com.google.ads.mediation.admob.AdMobAdapter", "Ready", "the network's own demand"}});
        }
        for (auto& held : net->ads_) {
            // These strong references keep each ad alive through its Advance, even if a handler
            // drops the caller's last one.
            if (auto ad = held.weak.lock()) live.push_back(std::move(ad));
        }
        // Expired entries go before any Advance, since handlers may call Load and append to ads_.
        // An ad that Advance's handlers add to this network is not in `live` and waits for the
        // next update.
        net->ads_.erase(std::remove_if(net->ads_.begin(), net->ads_.end(),
                                       [](const Held& held) { return held.weak.expired(); }),
                        net->ads_.end());
        for (auto& ad : live) ad->Advance(unscaledNow);
        live.clear();
    }
    registry.netsSnapshot = std::move(nets);
    registry.adsSnapshot = std::move(live);
}

void AdNetworkStandIn::SetBehaviour(AdFormat format, const AdBehaviour& behaviour) {
    behaviours_[format] = behaviour;
}

AdBehaviour AdNetworkStandIn::behaviour(AdFormat format) const {
    const auto it = behaviours_.find(format);
    return it == behaviours_.end() ? AdBehaviour{} : it->second;
}

void AdNetworkStandIn::Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) {
    // A non-empty initDone_ is what marks a start as pending; with an empty callback initialized()
    // would never turn true.
    if (!done) done = [](const std::vector<AdapterStatus>&) {};
    initDone_ = std::move(done);
}

std::shared_ptr<StandInAd> AdNetworkStandIn::Load(AdFormat format, const std::string& adUnitId,
                                                  bool nonPersonalized) {
    auto ad = std::make_shared<StandInAd>(format, name_, adUnitId, nonPersonalized);
    // Copied at load time, so a later SetBehaviour affects only ads loaded after it.
    ad->behaviour_ = behaviour(format);
    if (format == AdFormat::Banner) {
        ad->bannerHeight_ = ad->behaviour_.bannerHeight > 0.0f
                                ? ad->behaviour_.bannerHeight
                                : AdaptiveBannerHeight(engine::Screen::width());
    }
    // Even a delay of 0 is answered by UpdateAll and never inside Load, which gives the caller
    // time to attach handlers. A negative delay counts as 0.
    ad->answerAt_ = engine::Time::unscaledTime() + std::max(0.0, ad->behaviour_.loadDelay);
    loads_[format]++;
    if (nonPersonalized) npaLoads_[format]++;
    ads_.push_back(Held{ad, ad.get()});
    return ad;
}

std::string AdNetworkStandIn::consentValue(const std::string& key) const {
    // A key that was never set reads the same as one set to an empty string.
    const auto it = consent_.find(key);
    return it == consent_.end() ? std::string() : it->second;
}

int AdNetworkStandIn::loadRequests(AdFormat format) const {
    const auto it = loads_.find(format);
    return it == loads_.end() ? 0 : it->second;
}
int AdNetworkStandIn::nonPersonalizedRequests(AdFormat format) const {
    const auto it = npaLoads_.find(format);
    return it == npaLoads_.end() ? 0 : it->second;
}
int AdNetworkStandIn::shows(AdFormat format) const {
    const auto it = shows_.find(format);
    return it == shows_.end() ? 0 : it->second;
}

std::shared_ptr<StandInAd> AdNetworkStandIn::showing() const {
    for (const auto& held : ads_) {
        // Banners never enter Showing, so only a full-screen ad can match; entries whose ad is
        // gone fail the lock and are passed over.
        if (auto ad = held.weak.lock(); ad && ad->state == StandInAd::State::Showing) return ad;
    }
    return nullptr;
}

}  // namespace platform

/*
 * Loads and shows full-screen ads through the platform client, holding one interstitial and one
 * rewarded ad at a time. OnInitInterstitial checks the country and fills both ad unit ids, so it
 * must run before either format can load. A load keeps the ad at once, plus a loader pointer until
 * the client answers. Closing or failing to show starts the next load, and a failed load is
 * retried after a delay. Impression text goes through ParseRevenue before the plugin hears of it.
 */
#include "sdk/Scripts/Networks/YandexNetwork.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/Text.h"
#include "sdk/GDPR/UserPrivacy.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/TokenInformation.h"

namespace Kestrova {

namespace {
constexpr const char* kName = "YandexNetwork";
void Later(float seconds, Action action) {
    KestrovaLocator::getPlugin()->ExecuteWithDelay(seconds, std::move(action));
}
}  // namespace

YandexNetwork::YandexNetwork() : client_(platform::AdNetworkStandIn::Get("yandex")) {}

YandexNetwork::~YandexNetwork() {
    *alive_ = false;
    if (interstitial) interstitial->Destroy();
    if (rewardedAd) rewardedAd->Destroy();
}

void YandexNetwork::OnInitInterstitial() {
    const UserPrivacy& privacy = KestrovaLocator::UserPrivacyData();
    const std::string country = privacy.country();
    engine::Debug::Log("Try init YandexAds for country " + country);
    // "RU" and "ru" both pass. For any other country, or none, the ids stay empty, which makes
    // both formats report themselves as not enabled and turns their loads into no-ops.
    if (country.empty() || engine::ToLower(country) != "ru") return;
    client_.SetConsentValue("yandex.user_consent", privacy.canShowPersonalizedAds() ? "true" : "false");
    interstitialAdUnitId = KestrovaIDChecker::GetTokenByType(TokenType::Yandex_interstitial);
    // The rewarded id is also set here, because OnInitRewarded only stores callbacks.
    rewardedAdUnitId = KestrovaIDChecker::GetTokenByType(TokenType::Yandex_rewarded);
    client_.SetConsentValue("mytarget.init", "true");
    engine::Debug::Log("myTarget initSdk OK");
    client_.SetConsentValue("mytarget.user_consent", privacy.canShowPersonalizedAds() ? "true" : "false");
    engine::Debug::Log("myTarget setUserConsent OK");
}

bool YandexNetwork::IsInterstitialReady() {
    // A non-null pointer is not enough: the ad is stored as soon as its load starts, so CanShow
    // has to confirm it.
    return !Disabled && !isInterstitialShowing && interstitial && interstitial->CanShow();
}

bool YandexNetwork::IsRewardedReady() {
    return !Disabled && !isRewardedShowing && rewardedAd && rewardedAd->CanShow();
}

void YandexNetwork::LoadInterstitial() {
    // The loader check keeps a second request from destroying an ad whose load is still out.
    if (Disabled || interstitialAdUnitId.empty() || IsInterstitialLoading()) return;
    // The showing flag is cleared only here, so readiness after a show depends on the next load
    // getting past the guard above.
    isInterstitialShowing = false;
    if (interstitial) {
        interstitial->Destroy();
        interstitial.reset();
    }
    auto ad = client_.Load(platform::AdFormat::Interstitial, interstitialAdUnitId, false);
    interstitialAdLoader = ad;
    engine::Debug::Log(std::string(kName) + " interstitial ads begin to load...");
    // The weak pointer expires when alive_ is released with this object. The callbacks test it
    // before touching a member, and holding it does not prolong the flag's life.
    std::weak_ptr<bool> alive = alive_;
    ad->onLoaded = [this, alive] {
        if (alive.expired()) return;
        interstitialAdLoader.reset();
        engine::Debug::Log(std::string(kName) + " interstitial loaded");
    };
    ad->onFailedToLoad = [this, alive](const std::string& message) {
        if (alive.expired()) return;
        interstitialAdLoader.reset();
        if (interstitial) interstitial->Destroy();
        interstitial.reset();
        engine::Debug::Log(std::string(kName) + " interstitial failed to load: " + message);
        Later(kRetryDelay, [this, alive] {
            // If another load began during the wait, interstitial is already set and this retry
            // gives way to it.
            if (!alive.expired() && !interstitial) LoadInterstitial();
        });
    };
    // Shared by closing and failing to show, so the game gets its close callback in both cases.
    auto ended = [this, alive] {
        if (alive.expired()) return;
        LoadInterstitial();
        // The callback belongs to a single show, so it is moved out and cleared; a later ad cannot
        // run it again.
        NetworkAction close = std::move(onInterstitialClose);
        onInterstitialClose = nullptr;
        if (close) Later(0.0f, std::move(close));
    };
    ad->onClosed = ended;
    ad->onFailedToShow = [ended](const std::string&) { ended(); };
    ad->onImpression = [this, alive](const std::string& raw) {
        if (!alive.expired()) TrackAdRevenue(raw, "af_interstitial");
    };
    interstitial = std::move(ad);
}

void YandexNetwork::ShowInterstitial(NetworkAction onClose_) {
    // A refused show drops onClose_ without calling it, so callers should check
    // IsInterstitialReady first.
    if (Disabled || !interstitial || !interstitial->CanShow() || isInterstitialShowing ||
        interstitialAdUnitId.empty())
        return;
    onInterstitialClose = std::move(onClose_);
    isInterstitialShowing = true;
    interstitial->Show();
}

void YandexNetwork::OnInitRewarded(NetworkAction onComplete_, NetworkAction onClose_,
                                   NetworkAction onRewardedLoaded_) {
    // These three serve every rewarded ad, so later code copies them instead of moving them out as
    // the interstitial does with its close callback.
    onComplete = std::move(onComplete_);
    onClose = std::move(onClose_);
    onRewardedLoaded = std::move(onRewardedLoaded_);
}

void YandexNetwork::LoadRewarded() {
    if (Disabled || rewardedAdUnitId.empty() || IsRewardedLoading()) return;
    isRewardedShowing = false;
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
    auto ad = client_.Load(platform::AdFormat::Rewarded, rewardedAdUnitId, false);
    rewardedAdLoader = ad;
    engine::Debug::Log(std::string(kName) + " rewarded ads begin to load...");
    std::weak_ptr<bool> alive = alive_;
    ad->onLoaded = [this, alive] {
        if (alive.expired()) return;
        rewardedAdLoader.reset();
        engine::Debug::Log(std::string(kName) + " rewarded loaded");
        if (onRewardedLoaded) {
            // The callback is copied into the delayed work, and alive is tested again when it runs
            // because this object may go away in between.
            Later(0.0f, [alive, callback = onRewardedLoaded] {
                if (!alive.expired()) callback();
            });
        }
    };
    ad->onFailedToLoad = [this, alive](const std::string& message) {
        if (alive.expired()) return;
        rewardedAdLoader.reset();
        if (rewardedAd) rewardedAd->Destroy();
        rewardedAd.reset();
        engine::Debug::Log(std::string(kName) + " rewarded failed to load: " + message);
        Later(kRetryDelay, [this, alive] {
            if (!alive.expired() && !rewardedAd) LoadRewarded();
        });
    };
    // The reward is granted directly from the ad's callback, while the loaded and close callbacks
    // go through Later.
    ad->onReward = [this, alive] {
        if (!alive.expired() && onComplete) onComplete();
    };
    auto ended = [this, alive] {
        if (alive.expired()) return;
        LoadRewarded();
        if (onClose) {
            Later(0.0f, [alive, callback = onClose] {
                if (!alive.expired()) callback();
            });
        }
    };
    ad->onClosed = ended;
    ad->onFailedToShow = [ended](const std::string&) { ended(); };
    ad->onImpression = [this, alive](const std::string& raw) {
        if (!alive.expired()) TrackAdRevenue(raw, "af_rewarded");
    };
    rewardedAd = std::move(ad);
}

void YandexNetwork::ShowRewarded() {
    if (Disabled || !rewardedAd || !rewardedAd->CanShow() || isRewardedShowing || rewardedAdUnitId.empty())
        return;
    // Set before Show so that IsRewardedReady is already false while the ad is opening.
    isRewardedShowing = true;
    rewardedAd->Show();
}

std::optional<double> YandexNetwork::ParseRevenue(const std::string& impressionData) {
    // With exceptions turned off, malformed text gives a discarded value, which fails the object
    // test below and ends as nullopt.
    const auto json = nlohmann::json::parse(impressionData, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto it = json.find("revenueUSD");
    if (it == json.end()) return std::nullopt;
    if (it->is_number()) return it->get<double>();
    if (!it->is_string()) return std::nullopt;
    const std::string text(engine::Trim(it->get<std::string>()));
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "0.0125" gives 0.0125, while "0.0125 USD" stops at the
    // space and is rejected, as is an empty text.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A revenue of 1.0 is reported, while 0 and 1.5 are logged and dropped. The test is written as a
// negated range so that NaN, which fails both comparisons, is dropped too.
void YandexNetwork::TrackAdRevenue(const std::string& impressionData, const std::string& type) {
    if (impressionData.empty()) return;
    const std::optional<double> revenue = ParseRevenue(impressionData);
    // The network reports dollars per impression; anything outside (0, 1] is a reporting error, not money.
    if (!revenue || !(*revenue > 0.0 && *revenue <= 1.0)) {
        engine::Debug::LogWarning(std::string(kName) + " impression revenue not reported: " + impressionData);
        return;
    }
    const double value = *revenue;
    // Captures copies and nothing of this object, so the report needs no alive check.
    Later(0.0f, [type, value] {
        KestrovaLocator::getPlugin()->CallOnImpressionDataUpdate(type, "yandex", value, "USD", type, "");
    });
}

}  // namespace Kestrova

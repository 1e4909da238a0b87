/*
 * Loads, shows and reports interstitial, rewarded and banner ads through one platform client.
 * OnInitInterstitial reads the ids, hands over consent and starts the client; begin-load calls
 * made before it is ready only set a flag, and the initialise callback then sends the requests. A
 * closed or failed interstitial or rewarded ad leads to a new request, while banners retry at
 * growing intervals. The ad callbacks hold a weak reference to alive_ and return early once this
 * object is gone, since the client and delayed plugin actions can outlast it.
 */
#include "sdk/Scripts/Networks/AdmobNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Debug.h"
#include "engine/Text.h"
#include "sdk/GDPR/UserPrivacy.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/Networks/YandexNetwork.h"
#include "sdk/Scripts/TokenInformation.h"

namespace Kestrova {

namespace {
constexpr const char* kName = "AdmobNetwork";

std::string Token(TokenType main, TokenType fallback) {
    // The main token wins and the second is asked only when it is empty. If both are empty the
    // result is empty, which the callers treat as a format that is switched off.
    std::string id = KestrovaIDChecker::GetTokenByType(main);
    return id.empty() ? KestrovaIDChecker::GetTokenByType(fallback) : id;
}

void Later(float seconds, Action action) {
    KestrovaLocator::getPlugin()->ExecuteWithDelay(seconds, std::move(action));
}

std::string FormatValue(double value) {
    char buffer[64];
    // Six significant digits without trailing zeros: 0.0125 prints as "0.0125", while 1234567
    // becomes "1.23457e+06".
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

std::string AdapterOf(const std::shared_ptr<platform::StandInAd>& ad) {
    try {
        return AdmobNetwork::GetAdapterName(ad ? ad->adapterClassName : std::string());
    } catch (...) {
        return "admob";
    }
}
}  // namespace

AdmobNetwork::AdmobNetwork() : client_(platform::AdNetworkStandIn::Get("admob")) {}

AdmobNetwork::~AdmobNetwork() {
    *alive_ = false;
    // The loop goes over the addresses of the three members, so any slot that was never filled is
    // simply skipped.
    for (auto* ad : {&admobInterstitial, &admobRewarded, &admobBanner}) {
        if (*ad) (*ad)->Destroy();
    }
}

bool AdmobNetwork::AllowPersonalized() {
    return KestrovaLocator::UserPrivacyData().canShowPersonalizedAds();
}

std::string AdmobNetwork::GetAdapterName(const std::string& admobAdapter) {
    // Lower-casing first makes the fragments match any spelling of the class name. The first match
    // wins, so the order decides when a name holds two of them. A class name containing
    // "IronSource" gives "ironsource"; an empty or unknown one counts as AdMob's own.
    const std::string name = engine::ToLower(admobAdapter);
    if (name.empty()) return "admob";
    const auto has = [&name](const char* part) { return name.find(part) != std::string::npos; };
    if (has("adcolony")) return "adcolony";
    if (has("vungle")) return "vungle";
    if (has("corvel")) return "corvel";
    if (has("iron")) return "ironsource";
    if (has("face") || has("meta")) return "facebook";
    if (has("tapjoy")) return "tapjoy";
    if (has("applov")) return "applovin";
    if (has("pangl")) return "pangle";
    if (has("com.mbrg.adapter")) return "mintegral";
    return "admob";
}

float AdmobNetwork::BannerRetryDelay(int failures) {
    // Each failure doubles the wait: 0 failures give the first delay, 3 give eight times that. The
    // exponent is held between 0 and 10 to keep the product bounded, and the longest delay caps
    // the result.
    const double delay = kBannerFirstRetry * std::pow(2.0, std::clamp(failures, 0, 10));
    return static_cast<float>(std::min<double>(delay, kBannerLongestRetry));
}

// ---- start ----

void AdmobNetwork::OnInitInterstitial() {
    // Rewarded ads are set up here as well: both ids and both enabled flags are assigned, whereas
    // OnInitRewarded only stores callbacks. Consent has to be handed over before InitAdmob, so
    // that the adapters have it when the client starts them.
    interstitialId = Token(TokenType::AdMob_Interstitial_Main, TokenType::AdMob_Interstitial);
    rewardedId = Token(TokenType::AdMob_Rewarded_Main, TokenType::AdMob_Rewarded);
    isInterstitialEnabled = !interstitialId.empty();
    isRewardedEnabled = !rewardedId.empty();
    HandConsentToAdapters();
    InitAdmob();
}

void AdmobNetwork::HandConsentToAdapters() {
    // The adapters receive these values once per object. The ad requests don't depend on them
    // alone, as each one asks AllowPersonalized again.
    if (isConsentHandedOver) return;
    isConsentHandedOver = true;
    const bool allowed = AllowPersonalized();
    const bool inEu = KestrovaLocator::UserPrivacyData().isEuUser();
    const std::string yes = allowed ? "true" : "false";
    const std::string no = allowed ? "false" : "true";
    client_.SetConsentValue("ironsource.consent", yes);
    client_.SetConsentValue("ironsource.do_not_sell", no);
    // This key runs opposite to its neighbours: "0" is sent when personalised ads are allowed and
    // "1" when they are not.
    client_.SetConsentValue("liftoff.consent_status", allowed ? "0" : "1");
    client_.SetConsentValue("liftoff.consent_message_version", "1.0");
    client_.SetConsentValue("applovin.has_user_consent", yes);
    client_.SetConsentValue("applovin.do_not_sell", no);
    client_.SetConsentValue("metadata.gdpr.consent", yes);
    client_.SetConsentValue("metadata.privacy.consent", yes);
    client_.SetConsentValue("pangle.gdpr_consent", yes);
    client_.SetConsentValue("pangle.do_not_sell", no);
    client_.SetConsentValue("adcolony.gdpr_required", inEu ? "true" : "false");
    client_.SetConsentValue("adcolony.gdpr_consent_string", allowed ? "1" : "0");
    client_.SetConsentValue("adcolony.ccpa_required", inEu ? "true" : "false");
    client_.SetConsentValue("adcolony.ccpa_consent_string", allowed ? "1" : "0");
    client_.SetConsentValue("mintegral.do_not_track", no);
    client_.SetConsentValue("mintegral.consent_status", allowed ? "1" : "0");
    engine::Debug::Log("Mintegral setHasUserConsent OK");
}

void AdmobNetwork::InitAdmob() {
    if (isAdmobInited) return;
    if (client_.initialized()) {
        // The client started earlier in this process (the ad set-up was restarted).
        isAdmobInited = true;
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    client_.Initialize([this, alive](const std::vector<platform::AdNetworkStandIn::AdapterStatus>& statuses) {
        // The expired test must come first, because lock() on an expired pointer yields null. The
        // second test covers a callback arriving while the destructor is still running.
        if (alive.expired() || !*alive.lock()) return;
        for (const auto& s : statuses) {
            engine::Debug::Log("Inited adapter: " + s.className + " = " + s.state + " / " + s.description);
        }
        isAdmobInited = true;
        // Catches up on begin-load calls that arrived before the client was ready and could only
        // set their flag.
        if (isInterstitialRequired) RequestInterstitial();
        if (isRewardedRequired) RequestAdmobRewarded();
    });
}

// ---- interstitial ----

void AdmobNetwork::OnBeginLoadInterstitial() {
    // Only the first call starts the chain; afterwards closes and failures keep requesting by
    // themselves.
    if (isInterstitialRequired) return;
    isInterstitialRequired = true;
    if (isAdmobInited) RequestInterstitial();
}

bool AdmobNetwork::IsInterstitialReady() {
    return isInterstitialEnabled && admobInterstitial && admobInterstitial->CanShow();
}

void AdmobNetwork::RequestInterstitial() {
    // The loading flag allows one request at a time. It is cleared when the load succeeds or
    // fails, so a second call in between does nothing.
    if (!isInterstitialEnabled || isInterstitialLoading) return;
    if (admobInterstitial) {
        admobInterstitial->Destroy();
        admobInterstitial.reset();
    }
    const bool npa = !AllowPersonalized();
    if (npa) engine::Debug::Log("Request non-personalized interstitial");
    auto ad = client_.Load(platform::AdFormat::Interstitial, interstitialId, npa);
    isInterstitialLoading = true;
    engine::Debug::Log(std::string(kName) + " interstitial ads begin to load...");
    std::weak_ptr<bool> alive = alive_;
    // The ad stores its own callbacks, so capturing the shared pointer in them would form a cycle
    // and keep the ad alive for good; the raw pointer avoids that.
    platform::StandInAd* raw = ad.get();
    ad->onFailedToLoad = [this, alive](const std::string& error) {
        if (alive.expired()) return;
        isInterstitialLoading = false;
        engine::Debug::Log(std::string(kName) + " interstitial failed to load: " + error);
        Later(kRetryDelay, [this, alive] {
            if (alive.expired()) return;
            // A request destroys the ad currently held, so the retry first makes sure that no
            // usable one has arrived during the wait.
            if (!IsInterstitialReady()) RequestInterstitial();
        });
    };
    ad->onLoaded = [this, alive, raw] {
        if (alive.expired()) return;
        isInterstitialLoading = false;
        // Reads the member rather than the captured ad, so the ad has to be stored there before
        // its load completes; with an empty member the name falls back to "admob".
        LastInterstitialAdapterName = AdapterOf(admobInterstitial);
        engine::Debug::Log(std::string(kName) + " (" + LastInterstitialAdapterName + ") interstitial loaded");
        // A loaded interstitial or rewarded ad sets this shared flag, and none of the methods here
        // clears it again.
        YandexNetwork::Disabled = true;
        raw->onPaid = [this, alive](int64_t micros, const std::string& currency, int precision) {
            if (!alive.expired())
                HandlePaidEvent(micros, currency, precision, "af_interstitial", LastInterstitialAdapterName);
        };
    };
    // A show that fails counts as a close: the next ad is requested and the caller hears the end.
    auto closed = [this, alive] {
        if (alive.expired()) return;
        RequestInterstitial();
        // Taken out and cleared before it is scheduled, so one ShowInterstitial call yields at
        // most one close callback, and a close handler that starts another show can't have its new
        // callback wiped.
        NetworkAction close = std::move(onInterstitialClose);
        onInterstitialClose = nullptr;
        if (close) Later(0.0f, std::move(close));
    };
    ad->onClosed = closed;
    ad->onFailedToShow = [closed](const std::string& error) {
        engine::Debug::LogWarning(std::string(kName) + " interstitial failed to show: " + error);
        closed();
    };
    admobInterstitial = std::move(ad);
}

void AdmobNetwork::ShowInterstitial(NetworkAction onClose_) {
    onInterstitialClose = std::move(onClose_);
    if (IsInterstitialReady()) admobInterstitial->Show();
}

// ---- rewarded ----

void AdmobNetwork::OnInitRewarded(NetworkAction onComplete_, NetworkAction onClose_,
                                  NetworkAction onRewardedLoaded_) {
    // Unlike the interstitial's close callback, these three stay in place and serve every later
    // rewarded ad, which is why the handlers copy them instead of moving them.
    onComplete = std::move(onComplete_);
    onClose = std::move(onClose_);
    onRewardedLoaded = std::move(onRewardedLoaded_);
}

void AdmobNetwork::OnBeginLoadRewarded() {
    if (isRewardedRequired) return;
    isRewardedRequired = true;
    if (isAdmobInited) RequestAdmobRewarded();
}

bool AdmobNetwork::IsRewardedReady() {
    return isRewardedEnabled && admobRewarded && admobRewarded->CanShow();
}

void AdmobNetwork::RequestAdmobRewarded() {
    if (!isRewardedEnabled || isRewardedLoading) return;
    if (admobRewarded) {
        admobRewarded->Destroy();
        admobRewarded.reset();
    }
    const bool npa = !AllowPersonalized();
    if (npa) engine::Debug::Log("Request non-personalized ads");
    auto ad = client_.Load(platform::AdFormat::Rewarded, rewardedId, npa);
    isRewardedLoading = true;
    engine::Debug::Log(std::string(kName) + " rewarded ads begin to load...");
    std::weak_ptr<bool> alive = alive_;
    platform::StandInAd* raw = ad.get();
    ad->onFailedToLoad = [this, alive](const std::string& error) {
        if (alive.expired()) return;
        isRewardedLoading = false;
        engine::Debug::Log(std::string(kName) + " rewarded ads failed to load: " + error);
        Later(kRetryDelay, [this, alive] {
            if (alive.expired()) return;
            // Skips the request if a usable ad has turned up meanwhile, because requesting would
            // destroy it.
            if (!IsRewardedReady()) RequestAdmobRewarded();
        });
    };
    ad->onLoaded = [this, alive, raw] {
        if (alive.expired()) return;
        isRewardedLoading = false;
        LastRewardedAdapterName = AdapterOf(admobRewarded);
        engine::Debug::Log(std::string(kName) + " (" + LastRewardedAdapterName + ") rewarded loaded");
        YandexNetwork::Disabled = true;
        raw->onPaid = [this, alive](int64_t micros, const std::string& currency, int precision) {
            if (!alive.expired())
                HandlePaidEvent(micros, currency, precision, "af_rewarded", LastRewardedAdapterName);
        };
        if (onRewardedLoaded) {
            // The callback is copied into the delayed action, so replacing it through
            // OnInitRewarded in the meantime doesn't affect this notice.
            Later(0.0f, [alive, callback = onRewardedLoaded] {
                if (!alive.expired()) callback();
            });
        }
    };
    ad->onReward = [this, alive] {
        if (alive.expired()) return;
        engine::Debug::Log(std::string(kName) + " (" + rewardedAdapter + ") reward collected");
        // The reward is granted only here and directly, not through a delayed action. Closing
        // alone runs onClose, so an ad that is dismissed early or fails to show ends without
        // onComplete.
        if (onComplete) onComplete();
    };
    auto closed = [this, alive] {
        if (alive.expired()) return;
        engine::Debug::Log(std::string(kName) + " (" + rewardedAdapter + ") reward closed");
        rewardedAdapter.clear();
        if (onClose) {
            Later(0.0f, [alive, callback = onClose] {
                if (!alive.expired()) callback();
            });
        }
        // The replacement is requested a second after the close, and only if this object still
        // exists by then.
        Later(1.0f, [this, alive] {
            if (!alive.expired()) RequestAdmobRewarded();
        });
    };
    ad->onClosed = closed;
    ad->onFailedToShow = [closed](const std::string& error) {
        engine::Debug::LogWarning(std::string(kName) + " rewarded failed to show: " + error);
        closed();
    };
    admobRewarded = std::move(ad);
}

void AdmobNetwork::ShowRewarded() {
    if (!IsRewardedReady()) return;
    // Kept apart from LastRewardedAdapterName so that the reward and close messages name the ad
    // actually on screen; the close handler clears it.
    rewardedAdapter = AdapterOf(admobRewarded);
    engine::Debug::Log(std::string(kName) + " (" + rewardedAdapter + ") reward show");
    admobRewarded->Show();
}

// ---- paid impressions ----

void AdmobNetwork::HandlePaidEvent(int64_t micros, const std::string& currency, int precision,
                                   const std::string& type, const std::string& network) {
    const std::string name = network.empty() ? "admob" : network;
    // Amounts arrive in millionths of a currency unit: 12500 micros become 0.0125.
    const double value = static_cast<double>(micros) / 1000000.0;
    const std::string data = "Precision: " + std::to_string(precision) + ", Value: $" + FormatValue(value) +
                             " (" + std::to_string(micros) + " micros), Currency: " + currency;
    // Types other than interstitial and banner are reported with the rewarded unit's id.
    std::string adUnitId = type == "af_interstitial" ? interstitialId
                           : type == "af_banner"     ? bannerId
                                                     : rewardedId;
    // Everything is captured by value and this is left out, so the report still goes out if the
    // network object is destroyed first. The plugin is told before the listeners, and an exception
    // from a listener is logged instead of escaping into the code that runs delayed actions.
    Later(0.0f, [type, name, value, currency, data, micros, adUnitId] {
        KestrovaLocator::getPlugin()->CallOnImpressionDataUpdate(type, "admob-" + name, value, currency, type,
                                                                 data);
        try {
            if (!OnPaidEvent.Empty()) OnPaidEvent.Invoke(type, micros, name, adUnitId);
        } catch (...) {
            engine::Debug::LogWarning("A paid-impression listener failed");
        }
    });
}

// ---- banner ----

void AdmobNetwork::OnInitBanner() {
    // Once a banner exists its id stays fixed, so repeated initialisation changes nothing.
    if (admobBanner) return;
    bannerId = Token(TokenType::AdMob_Banner_Main, TokenType::AdMob_Banner);
}

void AdmobNetwork::OnLoadBanner(bool positionAtBottom) {
    if (bannerId.empty()) return;
    showBanner = true;
    bannerAtBottom = positionAtBottom;
    // A banner that hasn't failed is reused. If it is still loading, setting showBanner is enough,
    // because its load callback shows it. After a failure a new one is created at once only when
    // no retry is waiting, which prevents two banners from being requested for the same slot.
    if (admobBanner && admobBanner->state != platform::StandInAd::State::FailedToLoad) {
        if (admobBanner->CanShow()) admobBanner->Show();
        return;
    }
    if (!bannerRetryPending) CreateBanner(positionAtBottom);
}

void AdmobNetwork::CreateBanner(bool positionAtBottom) {
    if (admobBanner) admobBanner->Destroy();
    const bool npa = !AllowPersonalized();
    if (npa) engine::Debug::Log("Request non-personalized ads");
    auto ad = client_.Load(platform::AdFormat::Banner, bannerId, npa);
    std::weak_ptr<bool> alive = alive_;
    platform::StandInAd* raw = ad.get();
    ad->onLoaded = [this, alive, raw] {
        if (alive.expired()) return;
        bannerFailures = 0;
        engine::Debug::Log(std::string(kName) + " banner loaded");
        // OnHideBanner may have been called during the load. The banner is then kept but hidden,
        // ready for the next OnLoadBanner to show it without another request.
        if (showBanner) {
            raw->Show();
            OnBannerShown.Invoke();
        } else {
            showBanner = false;
            raw->Hide();
        }
    };
    ad->onFailedToLoad = [this, alive](const std::string& error) {
        if (alive.expired()) return;
        engine::Debug::Log(std::string(kName) + " banner failed to load: " + error);
        // A banner that never loads would leave the bottom strip empty for good: try again, less and less
        // often.
        const float delay = BannerRetryDelay(bannerFailures++);
        bannerRetryPending = true;
        Later(delay, [this, alive] {
            if (alive.expired()) return;
            bannerRetryPending = false;
            // If the banner was hidden during the wait, retrying stops here. The pending flag is
            // already down, so the next OnLoadBanner can create one straight away, and the retry
            // uses the position asked for last.
            if (showBanner) CreateBanner(bannerAtBottom);
        });
    };
    ad->onPaid = [this, alive](int64_t micros, const std::string& currency, int precision) {
        // The empty network name makes HandlePaidEvent report the banner as "admob".
        if (!alive.expired()) HandlePaidEvent(micros, currency, precision, "af_banner", "");
    };
    engine::Debug::Log(std::string(kName) + " banner ads (bottom=" + (positionAtBottom ? "True" : "False") +
                       ") begin to load...");
    admobBanner = std::move(ad);
}

void AdmobNetwork::OnHideBanner() {
    showBanner = false;
    if (admobBanner) admobBanner->Hide();
}

float AdmobNetwork::GetBannerHeightInPixels() {
    // Zero tells the caller that no space is needed, which covers both a missing banner and one
    // still loading or failed.
    return admobBanner && admobBanner->state == platform::StandInAd::State::Loaded
               ? admobBanner->heightInPixels()
               : 0.0f;
}

}  // namespace Kestrova

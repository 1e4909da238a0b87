/*
 * Builds one wrapper each for interstitial, rewarded and banner ads and puts the game's load, show
 * and state calls through to them. SetValues creates the wrappers, and the other methods check the
 * pointer first, so a missing format counts as not loaded. An interstitial on screen is tracked by
 * a shared one-shot record: either the network's close or the silence check in OnUpdate marks it
 * fired. Spacing between ads runs on game time, while the silence check runs on unscaled time, so
 * a slowed game does not stretch it.
 */
#include "sdk/Scripts/AdsManager.h"

#include "engine/Debug.h"
#include "engine/Time.h"
#include "platform/AdNetworkStandIn.h"
#include "sdk/Scripts/SettingsSDK.h"

namespace Kestrova {

AdsManager::AdsManager(float interstitialMinimalDelay, int nativeMinimalShowRate, bool loadInterstitial,
                       bool loadRewarded) {
    SetValues(interstitialMinimalDelay, nativeMinimalShowRate, loadInterstitial, loadRewarded);
}

void AdsManager::SetValues(float interstitialMinimalDelay, int nativeMinimalShowRate, bool loadInterstitial,
                           bool loadRewarded, std::optional<std::vector<AdNetwork>> interstitialQueue,
                           std::optional<std::vector<AdNetwork>> rewardedQueue,
                           std::optional<std::vector<AdNetwork>> bannerQueue) {
    InterstitialMinimalDelay = interstitialMinimalDelay;
    NativeMinimalShowRate = nativeMinimalShowRate;
    // A queue that was not passed comes from the settings. One passed but empty still has a value,
    // so it is used as it is.
    if (!interstitialQueue)
        interstitialQueue = SettingsSDK::GetAdsNetworksQueue(SettingsSDK::AdTypes::Interstitial);
    if (!rewardedQueue) rewardedQueue = SettingsSDK::GetAdsNetworksQueue(SettingsSDK::AdTypes::Rewarded);
    if (!bannerQueue) bannerQueue = SettingsSDK::GetAdsNetworksQueue(SettingsSDK::AdTypes::Banner);
    _interstitial = std::make_unique<KestrovaInterstitialWrapper>(*interstitialQueue);
    if (loadInterstitial) {
        _interstitial->Load();
    } else {
        engine::Debug::Log("!!! Skip loading interstitials");
    }
    _rewarded =
        std::make_unique<KestrovaRewardedWrapper>(*rewardedQueue, [this] { OnRewardedAdsLoadedCallback(); });
    _rewarded->showTimeLimit = ShowTimeLimit;
    if (loadRewarded) {
        _rewarded->Load();
    } else {
        engine::Debug::Log("!!! Skip loading rewarded");
    }
    _banner = std::make_unique<KestrovaBannerWrapper>(*bannerQueue);
}

void AdsManager::OnUpdate() {
    const double now = engine::Time::unscaledTime();
    // The networks go first, so a close reported during this call is seen below as fired and not
    // taken for silence.
    platform::AdNetworkStandIn::UpdateAll(now);
    if (interstitialShow_) {
        if (interstitialShow_->fired) {
            interstitialShow_.reset();
        } else if (now - interstitialLastReport_ > InterstitialSilenceLimit) {
            engine::Debug::LogWarning("The interstitial has said nothing for too long; it counts as closed");
            // The record leaves the member and is marked fired before the action runs. The action
            // may then start another interstitial without its record being overwritten, and a late
            // close from the network finds fired set and does nothing.
            auto show = std::move(interstitialShow_);
            show->fired = true;
            if (show->action) show->action();
        }
    }
    if (_rewarded) {
        _rewarded->showTimeLimit = ShowTimeLimit;
        _rewarded->OnUpdate(now);
    }
}

// A last-shown time below 0.5 counts as no ad shown yet, so the first ad need not wait. After that
// the wait must be exceeded: with a delay of 30 and an ad at 100, the answer is false at 130 and
// true just after.
bool AdsManager::CheckInterstitialDelay() const {
    return _lastTimeInterstitialShown < 0.5 ||
           _lastTimeInterstitialShown < engine::Time::time() - static_cast<double>(InterstitialMinimalDelay);
}

void AdsManager::SetInterstitialShownTime() {
    _lastTimeInterstitialShown = engine::Time::time();
}

bool AdsManager::IsInterstitialLoadedMethod() {
    return _interstitial && !IsInterstitialShowing() && _interstitial->IsLoaded() && CheckInterstitialDelay();
}

bool AdsManager::IsRewardedVideoLoadedMethod() {
    return _rewarded && _rewarded->IsLoaded();
}
bool AdsManager::IsRewardedVideoShowingMethod() const {
    return _rewarded && _rewarded->IsShowing();
}
bool AdsManager::IsInterstitialShowing() const {
    return interstitialShow_ && !interstitialShow_->fired;
}

void AdsManager::LoadInterstitial() {
    if (_interstitial && !_interstitial->IsLoaded()) _interstitial->Load();
}

void AdsManager::ShowInterstitial(std::function<void()> onClose) {
    if (!IsInterstitialLoadedMethod()) return;
    auto once = std::make_shared<Once>();
    once->action = std::move(onClose);
    // The network may report the end, fail to show, or report twice: the caller hears it once.
    auto close = [once] {
        if (once->fired) return;
        once->fired = true;
        // The action is moved out and the member emptied before the call, so whatever it captured
        // is released when this close returns, even if the record lives on.
        auto action = std::move(once->action);
        once->action = nullptr;
        if (action) action();
    };
    if (!_interstitial->Show(close)) return;
    // Recorded only after Show accepted the ad. If the close already ran inside Show, fired is
    // set, so the ad does not count as showing and the next OnUpdate drops the record.
    interstitialShow_ = once;
    interstitialLastReport_ = engine::Time::unscaledTime();
    SetInterstitialShownTime();
}

void AdsManager::NoteInterstitialReport() {
    if (IsInterstitialShowing()) interstitialLastReport_ = engine::Time::unscaledTime();
}

void AdsManager::LoadRewarded() {
    if (_rewarded && !_rewarded->IsLoaded()) _rewarded->Load();
}

void AdsManager::ShowRewarded(std::function<void()> onComplete, std::function<void()> onClose) {
    if (!_rewarded || !_rewarded->IsLoaded()) return;
    // A rewarded video restarts the interstitial delay too, so an interstitial cannot follow
    // straight after it.
    if (_rewarded->Show(std::move(onComplete), std::move(onClose))) SetInterstitialShownTime();
}

void AdsManager::ShowBanner(bool positionAtBottom) {
    if (_banner) _banner->Show(positionAtBottom);
}
void AdsManager::HideBanner() {
    if (_banner) _banner->Hide();
}
float AdsManager::GetBannerHeightInPixels() {
    return _banner ? _banner->GetBannerHeightInPixels() : 0.0f;
}

void AdsManager::DisableInterstitialAds() {
    _interstitial.reset();
}

}  // namespace Kestrova

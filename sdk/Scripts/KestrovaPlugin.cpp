/*
 * Runs the SDK's start-up as a chain and then serves as the facade that passes game calls on to
 * the ad manager, the analytics manager and the native SDK. Awake starts the consent flow, its
 * close event leads to Init, and Init starts the native SDK and queues analytics, the social wait
 * and ads on pendingExecutions. Update moves the queued work on each frame. The managers appear at
 * different moments, so calls forwarded to them check the pointer and do nothing, or give a
 * neutral value, until then.
 */
#include "sdk/Scripts/KestrovaPlugin.h"

#include <exception>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "platform/SocialClient.h"
#include "sdk/Analytics/AnalyticsManager.h"
#include "sdk/GDPR/UserPrivacy.h"
#include "sdk/Scripts/AdsManager.h"
#include "sdk/Scripts/CurrencyConverter.h"
#include "sdk/Scripts/KestrovaAds.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/Networks/NetworksFactory.h"

namespace Kestrova {

namespace {
constexpr double kSocialWaitSeconds = 5.0;
constexpr float kAnalyticsDelay = 1.0f;
constexpr float kSocialWaitDelay = 1.5f;
}  // namespace

KestrovaPlugin::KestrovaPlugin() = default;

// Repeats the clean-up of OnDestroy for an object that goes without it; both steps do nothing when
// another plugin is the live one.
KestrovaPlugin::~KestrovaPlugin() {
    if (_instance == this) _instance = nullptr;
    KestrovaLocator::Forget(this);
}

void KestrovaPlugin::Awake() {
    if (_instance == nullptr) {
        _instance = this;
    } else if (_instance != this) {
        // The SDK scene was loaded again: the first plugin stays.
        engine::Destroy(gameObject());
        return;
    }
    // Keeps a second Awake on the same object from subscribing and starting consent twice.
    if (_preInited) return;
    _preInited = true;
    engine::DontDestroyOnLoad(gameObject());
    analyticsManager_ = gameObject()->GetOrAddComponent<Analytics::AnalyticsManager>();
    // Subscribed before the consent flow starts, so an answer that came back at once would still
    // be heard.
    OnGdprDialogClosed.Add(this, &KestrovaPlugin::InitAndLoadNextScene);
    // Fills the locator's cache here on the main thread; _instance is already set, so an empty
    // cache takes this plugin without a scene search.
    KestrovaLocator::getPlugin();
    KestrovaLocator::UserPrivacyData().Init([this] { OnPolicyCheckerClosed(); }, 0);
}

void KestrovaPlugin::OnPolicyCheckerClosed() {
    OnGdprDialogClosed.Invoke();
}

bool KestrovaPlugin::personalized() const {
    const KestrovaConsentDialogData* answers = KestrovaLocator::UserPrivacyData().answers();
    // No answers yet counts as not personalized.
    return answers && answers->ShowPersonalized;
}

void KestrovaPlugin::InitAndLoadNextScene() {
    const KestrovaConsentDialogData* answers = KestrovaLocator::UserPrivacyData().answers();
    const bool underLaw = answers && answers->UnderLaw;
    engine::Debug::Log(std::string("User consent: under GDPR=") + (underLaw ? "True" : "False") +
                       ", Pers=" + (personalized() ? "True" : "False"));
    Init([] { LoadSceneOnInited(); });
    // _inited turns true only when InitAds runs, AdsInitDelay after this, so it is this removal
    // that keeps a second dialog close in between from queueing the whole start again.
    OnGdprDialogClosed.Remove(this, &KestrovaPlugin::InitAndLoadNextScene);
}

void KestrovaPlugin::Init(Action onInited) {
    if (_inited) return;
    kestrovaAds = gameObject()->GetOrAddComponent<KestrovaAds>();
    // A native start that fails is logged inside; start-up goes on either way.
    try {
        kestrovaAds->InitForce(personalized());
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Native SDK start failed: ") + e.what());
    }
    // The rates request reaches the publisher's server, so it waits for the player's consent.
    CurrencyConverter::Init();
    // With the default values analytics starts at about 1 s, the social wait at 1.5 s and ads at 5
    // s, counted from here; a slow social client can hold the next scene until about 6.5 s, after
    // ads have started.
    ExecuteWithDelay(kAnalyticsDelay, [this] { InitAnalytics(); });
    ExecuteWithDelay(kSocialWaitDelay,
                     [this, onInited = std::move(onInited)] { StartFacebookWait(onInited); });
    ExecuteWithDelay(AdsInitDelay, [this] { InitAds(); });
}

void KestrovaPlugin::InitAnalytics() {
    // Consent is read when the delay ends, not when it was queued.
    if (analyticsManager_) analyticsManager_->SetValues(personalized());
}

void KestrovaPlugin::StartFacebookWait(Action onInited) {
    engine::Debug::Log("Waiting for the social client");
    facebookWait_.active = true;
    facebookWait_.startFrame = engine::Time::frameCount();
    facebookWait_.summed = 0.0;
    facebookWait_.onInited = std::move(onInited);
}

// Ends the wait when the client is ready or the summed frame times reach 5 s. With startFrame 100,
// frame 100 returns at once, frame 101 tests readiness without adding time, and frame 102 is the
// first to add its deltaTime; at 0.5 s a frame the sum reaches 5.0 in frame 111.
void KestrovaPlugin::StepFacebookWait() {
    if (!facebookWait_.active) return;
    const int64_t frame = engine::Time::frameCount();
    if (frame <= facebookWait_.startFrame) return;  // the wait's first frame only passes
    if (frame > facebookWait_.startFrame + 1) facebookWait_.summed += engine::Time::deltaTime();
    const bool ready = platform::SocialClient::IsInitialized();
    if (!ready && facebookWait_.summed < kSocialWaitSeconds) return;
    if (!ready) engine::Debug::LogWarning("The social client did not get ready in time; going on without it");
    // State is cleared before the callback runs, so a wait begun from inside it is not wiped, and
    // onInited cannot run twice.
    facebookWait_.active = false;
    Action onInited = std::move(facebookWait_.onInited);
    facebookWait_.onInited = nullptr;
    if (onInited) onInited();
    OnSdkInited.Invoke();
}

void KestrovaPlugin::InitAds() {
    if (_inited) return;
    engine::Debug::Log("Init SDK with ADS!");
    adsManager_ = std::make_unique<AdsManager>(InterstitialMinimalDelay, NativeMinimalShowRate,
                                               LoadInterstitialAtInit, LoadRewardedAtInit);
    adsManager_->OnRewardedAdsLoaded.Add(this, &KestrovaPlugin::OnRewardedAdsLoadedCallback);
    _inited = true;
}

void KestrovaPlugin::RestartAds() {
    if (!_inited || !adsManager_) return;
    adsManager_->OnRewardedAdsLoaded.Remove(this, &KestrovaPlugin::OnRewardedAdsLoadedCallback);
    // The format wrappers keep raw pointers to objects from NetworksFactory, so the manager goes
    // before the factory is reset.
    adsManager_.reset();
    NetworksFactory::Reset();
    // Without this InitAds would return at its guard.
    _inited = false;
    InitAds();
}

void KestrovaPlugin::OnRewardedAdsLoadedCallback() {
    OnRewardedAdsLoaded.Invoke();
}

void KestrovaPlugin::LoadSceneOnInited() {
    const int index = engine::SceneManager::GetActiveScene().buildIndex;
    const int count = engine::SceneManager::sceneCountInBuildSettings();
    // With 3 scenes, active index 0 loads scene 1, while index 2 gives 3 < 3, which is false, so
    // it stays.
    if (index + 1 < count) {
        engine::SceneManager::LoadScene(index + 1);
    } else {
        engine::Debug::Log("The SDK scene is the last one in the build; no scene to load next");
    }
}

void KestrovaPlugin::Update() {
    if (adsManager_) adsManager_->OnUpdate();
    OnUpdateEvent.Invoke();
    const double now = engine::Time::unscaledTime();
    const int64_t frame = engine::Time::frameCount();
    pendingExecutions.RunDue(now, frame);
    pendingExecutions.Drain(now, frame);
    // A social wait started by a due action above is stepped in this same frame, where it only
    // passes.
    StepFacebookWait();
}

void KestrovaPlugin::OnDestroy() {
    OnGdprDialogClosed.Remove(this, &KestrovaPlugin::InitAndLoadNextScene);
    OnImpressionTrackedEvent.Clear();
    if (adsManager_)
        adsManager_->OnRewardedAdsLoaded.Remove(this, &KestrovaPlugin::OnRewardedAdsLoadedCallback);
    if (_instance == this) _instance = nullptr;
    KestrovaLocator::Forget(this);
}

void KestrovaPlugin::ExecuteWithDelay(float delay, Action callback) {
    pendingExecutions.Add(delay, std::move(callback));
}

void KestrovaPlugin::ExecuteWithDelayOnMainThread(float seconds, Action action) {
    pendingExecutions.Add(seconds, std::move(action));
    // ExecuteWithDelay leaves new entries to the next Update; draining here lets the wait count
    // from now.
    pendingExecutions.Drain(engine::Time::unscaledTime(), engine::Time::frameCount());
}

bool KestrovaPlugin::IsInterstitialLoaded() {
    return adsManager_ && adsManager_->IsInterstitialLoaded();
}
bool KestrovaPlugin::IsRewardedVideoLoaded() {
    return adsManager_ && adsManager_->IsRewardedVideoLoaded();
}
bool KestrovaPlugin::IsRewardedVideoShowing() {
    return adsManager_ && adsManager_->IsRewardedVideoShowing();
}

void KestrovaPlugin::DisableAds() {
    if (!_inited || !adsManager_) return;
    // Interstitials and the banner stop; rewarded video is left alone.
    adsManager_->DisableInterstitialAds();
    adsManager_->HideBanner();
}

void KestrovaPlugin::ResetConsent() {
    KestrovaLocator::UserPrivacyData().ResetConsent();
}

void KestrovaPlugin::RequestForgetUser() {
    SendEvent("forget_request", AnalyticsNetwork::Kestrova);
    ResetConsent();
}

void KestrovaPlugin::LoadInterstitial() {
    if (adsManager_) adsManager_->LoadInterstitial();
}
void KestrovaPlugin::ShowInterstitial(Action onClose) {
    // Before the ad manager exists the request is dropped and onClose is not called.
    if (adsManager_) adsManager_->ShowInterstitial(std::move(onClose));
}
void KestrovaPlugin::LoadRewarded() {
    if (adsManager_) adsManager_->LoadRewarded();
}
void KestrovaPlugin::ShowRewardedVideoAd(Action onWatchCompleted, Action onClose) {
    if (adsManager_) adsManager_->ShowRewarded(std::move(onWatchCompleted), std::move(onClose));
}
void KestrovaPlugin::ShowBanner(bool positionAtBottom) {
    if (adsManager_) adsManager_->ShowBanner(positionAtBottom);
}
void KestrovaPlugin::HideBanner() {
    if (adsManager_) adsManager_->HideBanner();
}
float KestrovaPlugin::GetBannerHeightInPixels() {
    return adsManager_ ? adsManager_->GetBannerHeightInPixels() : 0.0f;
}

void KestrovaPlugin::SetUserProperties(const AnalyticsDictionary& dict, AnalyticsNetwork targetNetwork) {
    if (analyticsManager_) analyticsManager_->SetUserProperties(dict, targetNetwork);
}
void KestrovaPlugin::SetUserProperty(const std::string& title, const nlohmann::ordered_json& value,
                                     AnalyticsNetwork targetNetwork) {
    if (analyticsManager_) analyticsManager_->SetUserProperty(title, value, targetNetwork);
}
void KestrovaPlugin::SetCustomerUserID(const std::string& id, AnalyticsNetwork targetNetwork) {
    if (analyticsManager_) analyticsManager_->SetCustomerUserID(id, targetNetwork);
}
void KestrovaPlugin::IncreaseSessionId() {
    if (analyticsManager_) analyticsManager_->IncreaseSessionId();
}

void KestrovaPlugin::DeliverEvent(const std::string& name, const AnalyticsDictionary* dict,
                                  const std::vector<AnalyticsNetwork>& targetNetworks, bool /*single*/,
                                  bool forced) {
    if (analyticsManager_) analyticsManager_->SendEvent(name, dict, targetNetworks, forced);
}

void KestrovaPlugin::CallOnImpressionDataUpdate(const std::string& adUnitFormat,
                                                const std::string& networkName, double revenue,
                                                const std::string& currency, const std::string& title,
                                                const std::string& fullJson) {
    // Noted even without an analytics manager; the event and the revenue report below need one.
    if (adsManager_ && adUnitFormat == "af_interstitial") adsManager_->NoteInterstitialReport();
    if (!analyticsManager_) return;
    OnImpressionTrackedEvent.Invoke(adUnitFormat, networkName, revenue, currency, title, fullJson);
    analyticsManager_->ImpressionLevelTrackRevenue(networkName, revenue, currency, title, "impression");
}

std::string KestrovaPlugin::GetUserIds() {
    return kestrovaAds ? kestrovaAds->GetUserIds() : std::string();
}
std::string KestrovaPlugin::GetReferrer() {
    return kestrovaAds ? kestrovaAds->GetReferrer() : std::string();
}
int64_t KestrovaPlugin::GetReferrerInstallTime() {
    return kestrovaAds ? kestrovaAds->GetReferrerInstallTime() : 0;
}

}  // namespace Kestrova

/*
 * Decides whether ads may show and brackets the shows opened by BeginShow with a mute, a
 * near-stopped clock and analytics. BeginShow returns a shared Show record that the SDK callbacks
 * capture, and EndShow closes it; the record's flags make repeated callbacks harmless. The mute
 * depth and the count of running shows are file-wide, so overlapping shows restore volume and time
 * scale only when the last one lets go.
 */
#include "services/AdsBehaviour.h"

#include "core/CustomePlayerSettings.h"
#include "core/InternetConnection.h"
#include "data/config/Constants.h"
#include "data/config/Key.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/save/PlayerSettingsWrapper.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/config/RemoteConfig.h"
#include "engine/AudioListener.h"
#include "engine/Preferences.h"
#include "engine/Time.h"
#include "sdk/Scripts/IKestrova.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "services/Analitics.h"
#include "services/AnaliticsSettings.h"

// State of one show: soundHeld means it still owns one level of the mute, ended blocks a second
// ending, and paid blocks a second reward.
struct AdsBehaviour::Show {
    bool soundHeld = false;
    bool ended = false;
    bool paid = false;
};

namespace {
constexpr float kAdTimeScale = 0.01f;
int muteDepth = 0;
float savedMaster = 1.0f;
int showsRunning = 0;

Kestrova::IKestrova* Sdk() {
    return Kestrova::KestrovaLocator::getPlugin();
}

void RestartIdleTimer() {
    if (AnaliticsSettings* settings = AnaliticsSettings::instance) settings->RestartEventTimer();
}
}  // namespace

void AdsBehaviour::ResetForTests() {
    InterstitialShown.Clear();
    BannerActivityChangedEvent.Clear();
    SavedSoundVolume = 0.0f;
    SavedMusicVolume = 0.0f;
    isBannerActive = false;
    muteDepth = 0;
    savedMaster = 1.0f;
    showsRunning = 0;
}

void AdsBehaviour::Init() {
    // Only a missing timer is created, so a start time already kept survives another Init.
    if (!MyTimer::HasCustomeTimer(Key::Timer.showads))
        MyTimer::StartCustomeTimerWithDateTime(Key::Timer.showads, MyTimer::DateTime::MinValue());
    if (!MyTimer::HasCustomeTimer(Key::Timer.showRewardAds))
        MyTimer::StartCustomeTimerWithDateTime(Key::Timer.showRewardAds, MyTimer::DateTime::MinValue());
}

bool AdsBehaviour::CanShowAdsByTimer() {
    // The delay must be exceeded, not just reached: with a delay of 60, a reading of 60 still
    // refuses and 61 passes.
    if (MyTimer::GetCustomeTimeInSeconds(Key::Timer.showads) <= Data::Constants::InterstitialDelayTime())
        return false;
    if (engine::Preferences::GetInt("ShowInterstitial", 0) > 0) return true;
    // The stored flag is set before the event is raised, so a listener that calls back into this
    // check does not raise it again.
    engine::Preferences::SetInt("ShowInterstitial", 1);
    InterstitialShown.Invoke();
    return true;
}

bool AdsBehaviour::isInterstitialConditionsAllow() {
    // The timer check comes first, and because it can raise InterstitialShown, that event may fire
    // even when a later condition refuses the ad.
    if (!CanShowAdsByTimer()) return false;
    if (auto* settings = PlayerData::PlayerSettingsWrapper(); settings && settings->IsInterstitialBlocked())
        return false;
    if (!InternetConnection::IsConnectedNow()) return false;
    if (!Sdk()->IsInterstitialLoaded()) return false;
    auto* progress = PlayerData::ProgressWrapper();
    // Without progress the defaults 0 and 1 fail the final test unless int_level_start is 0 or
    // less. With int_level_start 5, level 3 passes only from prestige 2 on.
    const int level = progress ? progress->Level() : 0;
    const int prestige = progress ? progress->PrestigeIndex() : 1;
    return level >= RemoteConfig::RemoteConfig::GetValue("int_level_start") || prestige > 1;
}

std::shared_ptr<AdsBehaviour::Show> AdsBehaviour::BeginShow() {
    auto show = std::make_shared<Show>();
    SetSoundsOff();
    show->soundHeld = true;
    ++showsRunning;
    engine::Time::SetTimeScale(kAdTimeScale);
    return show;
}

void AdsBehaviour::ReleaseSound(Show& show) {
    // Releasing once per show matters: a second SetSoundsOn would take away the hold of another
    // show still running.
    if (!show.soundHeld) return;
    show.soundHeld = false;
    SetSoundsOn();
}

void AdsBehaviour::EndShow(Show& show) {
    if (show.ended) return;
    show.ended = true;
    ReleaseSound(show);
    if (showsRunning > 0) --showsRunning;
    if (showsRunning == 0) engine::Time::SetTimeScale(1.0f);
}

int AdsBehaviour::ShowsRunning() {
    return showsRunning;
}

bool AdsBehaviour::ShowInterstitial(const AdsPlacement& placement) {
    if (!isInterstitialConditionsAllow()) return false;
    StartTimer();
    std::shared_ptr<Show> show = BeginShow();
    Analitics::InterstitialAdStarted(placement);
    Analitics::SetRevenueParameterInterstitial(placement);
    Sdk()->ShowInterstitial([show, placement] {
        if (show->ended) return;
        EndShow(*show);
        Analitics::InterstitialAdFinished(placement);
        RestartIdleTimer();
    });
    return true;
}

// Checks only that an ad is loaded, and takes no Show, so this class leaves sound, time scale,
// analytics and ShowsRunning untouched.
bool AdsBehaviour::ShowInterstitialHard() {
    if (!Sdk()->IsInterstitialLoaded()) return false;
    StartTimer();
    Sdk()->ShowInterstitial(nullptr);
    return true;
}

void AdsBehaviour::StartTimer() {
    MyTimer::HardStartCustomeTimer(Key::Timer.showads);
}
void AdsBehaviour::StartTimerForReward() {
    MyTimer::HardStartCustomeTimer(Key::Timer.showRewardAds);
}

bool AdsBehaviour::CanShowRewardByTimer() {
    return MyTimer::GetCustomeTimeInSeconds(Key::Timer.showRewardAds) > 5;
}

bool AdsBehaviour::CanShowRewardVideo() {
    return CanShowRewardByTimer() && InternetConnection::IsConnectedNow() && Sdk()->IsRewardedVideoLoaded();
}

void AdsBehaviour::ShowRewardInterstitial(std::function<void()> onWatchComplete,
                                          std::function<void()> onClose, const AdsPlacement& placement) {
    // Must be read before the request below, because afterwards the SDK's showing flag could
    // belong to either show.
    const bool anotherRunning = Sdk()->IsRewardedVideoShowing();
    std::shared_ptr<Show> show = BeginShow();
    Analitics::RewardedAdStarted(placement);
    Analitics::SetRevenueRewardedParameter(placement);
    auto closed = [show, onClose, placement] {
        if (show->ended) return;
        EndShow(*show);
        if (onClose) onClose();
        Analitics::RewardedAdSClosed(placement);
        RestartIdleTimer();
    };
    Sdk()->ShowRewardedVideoAd(
        [show, onWatchComplete, placement] {
            // The reward counts only while the show is open and unpaid. Both delays restart here,
            // and the sound returns now, so the later EndShow finds soundHeld false and releases
            // nothing.
            if (show->paid || show->ended) return;
            show->paid = true;
            StartTimer();
            StartTimerForReward();
            ReleaseSound(*show);
            Analitics::RewardedAdFinished(placement);
            if (onWatchComplete) onWatchComplete();
        },
        closed);
    // Nothing loaded, a show already running, or no SDK: no callback will ever come, so the show ends here.
    if (anotherRunning || !Sdk()->IsRewardedVideoShowing()) closed();
}

void AdsBehaviour::SetSoundsOff() {
    // Only the first holder saves the volumes. At master 0.8, a first call stores 0.8 and mutes; a
    // nested one only raises the depth to 2, since saving again would record 0 and lose the real
    // volume.
    if (muteDepth++ > 0) return;
    SavedSoundVolume = CustomePlayerSettings::GetSoundVolume();
    SavedMusicVolume = CustomePlayerSettings::GetMusicVolume();
    savedMaster = engine::AudioListener::volume;
    engine::AudioListener::volume = 0.0f;
}

void AdsBehaviour::SetSoundsOn() {
    if (muteDepth == 0) return;
    if (--muteDepth > 0) return;
    engine::AudioListener::volume = savedMaster;
}

bool AdsBehaviour::IsAdMuted() {
    return muteDepth > 0;
}

void AdsBehaviour::SetGamePause(bool isPause) {
    engine::Time::SetTimeScale(isPause ? kAdTimeScale : 1.0f);
}

void AdsBehaviour::ShowBanner() {
    // Until the SDK's ads are ready nothing changes, so listeners are not told of a banner that
    // was never requested.
    if (!Sdk()->IsAdsInited()) return;
    Sdk()->ShowBanner(true);
    isBannerActive = true;
    BannerActivityChangedEvent.Invoke(true);
}

void AdsBehaviour::HideBanner() {
    Sdk()->HideBanner();
    isBannerActive = false;
    BannerActivityChangedEvent.Invoke(false);
}

float AdsBehaviour::GetBannerHeightInPixels() {
    return Sdk()->GetBannerHeightInPixels();
}

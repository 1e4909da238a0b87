/*
 * Keeps two derived switches, blocked interstitials and free rewards, in step with three sources:
 * the subscription and two no-ads perks. Each setter ignores an unchanged value, stores its flag,
 * recomputes what depends on it and only then raises its event, so listeners find settled
 * settings.
 */
#include "data/PlayerSettingsWrapper.h"

#include "engine/Debug.h"

// The strongest source wins. With NoAds and NoAds2 both on, both switches are true; turning NoAds
// off then leaves interstitials blocked but ends free rewards.
void PlayerSettingsWrapper::ApplyPerkSwitches() {
    auto& d = *playerSettingsData;
    if (d.isSubscriptionActive || d.NoAds) {
        d.IsInterstitialBlocked = true;
        d.IsFreeReward = true;
    } else if (d.NoAds2) {
        d.IsInterstitialBlocked = true;
        d.IsFreeReward = false;
    } else {
        d.IsInterstitialBlocked = false;
        d.IsFreeReward = false;
    }
}

void PlayerSettingsWrapper::SetAdsEnable(bool value) {
    const bool noAds = !value;
    if (playerSettingsData->NoAds == noAds) return;
    playerSettingsData->NoAds = noAds;
    // Switching this perk off must not take away what VIP or the other perk still pays for.
    ApplyPerkSwitches();
    if (!value) NoAdsSuccess.Invoke();
}

// IsFreeReward is left alone because this perk never grants it.
void PlayerSettingsWrapper::SetAds2Enable(bool value) {
    const bool noAds2 = !value;
    if (playerSettingsData->NoAds2 == noAds2) return;
    playerSettingsData->NoAds2 = noAds2;
    // Switched off, interstitials stay blocked while VIP or the first perk is on.
    playerSettingsData->IsInterstitialBlocked =
        noAds2 || playerSettingsData->isSubscriptionActive || playerSettingsData->NoAds;
    if (!value) NoAds2Success.Invoke();
}

void PlayerSettingsWrapper::SubscriptionEnable(bool value) {
    if (playerSettingsData->isSubscriptionActive == value) return;
    playerSettingsData->isSubscriptionActive = value;
    ApplyPerkSwitches();
    ChangeSubscriptionState.Invoke(value);
    engine::Debug::Log(std::string("ChangeSubscriptionState = ") + (value ? "True" : "False"));
}

// HadPurchases and Language survive a reset, and no event is raised.
void PlayerSettingsWrapper::SetDefaut(bool isClear) {
    if (!isClear) return;
    auto& d = *playerSettingsData;
    d.NoAds = false;
    d.NoAds2 = false;
    d.IsInterstitialBlocked = false;
    d.IsFreeReward = false;
    d.isSubscriptionActive = false;
    d.MusicVolume = 1;
    d.SoundVolume = 1;
    d.Vibration = true;
}


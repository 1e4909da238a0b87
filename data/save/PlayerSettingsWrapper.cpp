/*
 * Derives the ad switches from the saved perks and hands the saved language to the localizator.
 * The state lives in the settings record the wrapper points to, so a change shows in the live save
 * at once but is not written to storage here. The perk setters share one order: leave when nothing
 * changes, store the flag, work out the switches again, then raise the event, so that listeners
 * already find the new state. SetLocalizatorLanguage reads through Language(), which calls
 * InitLanguage the first time, using a flag kept in the info data.
 */
#include "data/save/PlayerSettingsWrapper.h"

#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "engine/Debug.h"

// Works the two switches out from the three perk flags, whatever they held before, so it can be
// called again without harm. The plain setters of the flags do not come here; a caller that uses
// them has to keep the switches in step.
void PlayerSettingsWrapper::ApplyPerkSwitches() {
    auto& d = *playerSettingsData;
    // VIP and the first perk are tested before the second because they grant more: with both NoAds
    // and NoAds2 on, the free reward must stay on.
    if (d.isSubscriptionActive || d.NoAds) {
        d.IsInterstitialBlocked = true;
        d.IsFreeReward = true;
    } else if (d.NoAds2) {
        // The second perk alone blocks interstitials without the free reward. If NoAds is switched
        // off while NoAds2 is on, the code lands here: the block stays and the free reward goes.
        d.IsInterstitialBlocked = true;
        d.IsFreeReward = false;
    } else {
        d.IsInterstitialBlocked = false;
        d.IsFreeReward = false;
    }
}

void PlayerSettingsWrapper::SetAdsEnable(bool value) {
    // The argument speaks of ads and the record of their absence, so the value is inverted:
    // SetAdsEnable(false) stores NoAds = true.
    const bool noAds = !value;
    // A repeated call ends here, so NoAdsSuccess is raised once for each real switch to no ads.
    if (playerSettingsData->NoAds == noAds) return;
    playerSettingsData->NoAds = noAds;
    // Switching this perk off must not take away what VIP or the other perk still pays for.
    ApplyPerkSwitches();
    if (!value) NoAdsSuccess.Invoke();
}

// Sets the interstitial block directly and leaves IsFreeReward alone, because the second perk has
// no say in the free reward.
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
    // Without this test a repeated report of the same state would raise ChangeSubscriptionState
    // again.
    if (playerSettingsData->isSubscriptionActive == value) return;
    playerSettingsData->isSubscriptionActive = value;
    ApplyPerkSwitches();
    ChangeSubscriptionState.Invoke(value);
    engine::Debug::Log(std::string("ChangeSubscriptionState = ") + (value ? "True" : "False"));
}

void PlayerSettingsWrapper::SetDefaut(bool isClear) {
    // A prestige reset leaves the settings as they are, so perks and volumes survive it.
    if (!isClear) return;
    auto& d = *playerSettingsData;
    d.NoAds = false;
    d.NoAds2 = false;
    // The switches are cleared together with the perks they derive from, which gives the same
    // result as ApplyPerkSwitches with no perk on. No event is raised.
    d.IsInterstitialBlocked = false;
    d.IsFreeReward = false;
    d.isSubscriptionActive = false;
    d.MusicVolume = 1;
    d.SoundVolume = 1;
    d.Vibration = true;
}

Data::TypeLanguage PlayerSettingsWrapper::Language() {
    auto* info = PlayerData::InfoWrapper();
    // Without the info wrapper the stored language is returned and the device is not asked.
    // Storing a language through the setter does not mark it as inited, so the first read has to
    // come before a player's choice is stored, or the device language replaces it.
    if (info && !info->IsLanguageInited()) {
        info->IsLanguageInited(true);
        InitLanguage();
    }
    return playerSettingsData->Language;
}

// Changes the record alone; the texts follow when SetLocalizatorLanguage runs.
void PlayerSettingsWrapper::InitLanguage() {
    using Data::TypeLanguage;
    using Kestrova::Localization::SystemLanguage;
    switch (Kestrova::Localization::Localizator::Language()) {
        case SystemLanguage::Danish:
            playerSettingsData->Language = TypeLanguage::danish;
            break;
        case SystemLanguage::French:
            playerSettingsData->Language = TypeLanguage::french;
            break;
        case SystemLanguage::Italian:
            playerSettingsData->Language = TypeLanguage::italian;
            break;
        case SystemLanguage::Korean:
            playerSettingsData->Language = TypeLanguage::korean;
            break;
        case SystemLanguage::Russian:
            playerSettingsData->Language = TypeLanguage::russian;
            break;
        case SystemLanguage::Spanish:
            playerSettingsData->Language = TypeLanguage::spanish;
            break;
        // The game is written in Portuguese too: a Portuguese device (Portugal or Brazil) starts in it.
        case SystemLanguage::Portuguese:
            playerSettingsData->Language = TypeLanguage::portugese;
            break;
        default:
            playerSettingsData->Language = TypeLanguage::english;
            break;
    }
}

void PlayerSettingsWrapper::SetLocalizatorLanguage() {
    using Kestrova::Localization::Localizator;
    // Through Language(): at the first start of a saved game that takes the device's language.
    switch (Language()) {
        case Data::TypeLanguage::russian:
            Localizator::LocalizatorSetRussian();
            engine::Debug::Log("LocalizatorSetRussian");
            return;
        case Data::TypeLanguage::italian:
            Localizator::LocalizatorSetItalian();
            engine::Debug::Log("LocalizatorSetItalian");
            return;
        case Data::TypeLanguage::spanish:
            Localizator::LocalizatorSetSpanish();
            engine::Debug::Log("LocalizatorSetSpanish");
            return;
        case Data::TypeLanguage::french:
            Localizator::LocalizatorSetFrench();
            engine::Debug::Log("LocalizatorSetFrench");
            return;
        case Data::TypeLanguage::korean:
            Localizator::LocalizatorSetKorean();
            engine::Debug::Log("LocalizatorSetKorean");
            return;
        case Data::TypeLanguage::danish:
            Localizator::LocalizatorSetDanish();
            engine::Debug::Log("LocalizatorSetDanish");
            return;
        // A player who chose Portuguese keeps it across restarts.
        case Data::TypeLanguage::portugese:
            Localizator::LocalizatorSetPortugese();
            engine::Debug::Log("LocalizatorSetPortugese");
            return;
        // Takes English and also a stored value that has no case above, so the texts end up in
        // some language either way.
        default:
            Localizator::LocalizatorSetEnglish();
            engine::Debug::Log("LocalizatorSetEnglish");
            return;
    }
}

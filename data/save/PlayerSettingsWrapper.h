#pragma once

#include "data/save/SaveData.h"
#include "engine/Event.h"

// The saved settings: the perks that packs grant, the ad switches they drive, volumes, vibration, language.
class PlayerSettingsWrapper {
  public:
    engine::Event<> NoAdsSuccess;
    engine::Event<> NoAds2Success;
    engine::Event<bool> ChangeSubscriptionState;

    explicit PlayerSettingsWrapper(PlayerSaveData::SaveData::PlayerSettingsData& data)
        : playerSettingsData(&data) {}

    bool NoAds() const { return playerSettingsData->NoAds; }
    void NoAds(bool v) { playerSettingsData->NoAds = v; }
    bool NoAds2() const { return playerSettingsData->NoAds2; }
    void NoAds2(bool v) { playerSettingsData->NoAds2 = v; }
    bool IsInterstitialBlocked() const { return playerSettingsData->IsInterstitialBlocked; }
    void IsInterstitialBlocked(bool v) { playerSettingsData->IsInterstitialBlocked = v; }
    bool IsFreeReward() const { return playerSettingsData->IsFreeReward; }
    void IsFreeReward(bool v) { playerSettingsData->IsFreeReward = v; }
    bool HadPurchases() const { return playerSettingsData->HadPurchases; }
    void HadPurchases(bool v) { playerSettingsData->HadPurchases = v; }
    bool IsSubscriptionActive() const { return playerSettingsData->isSubscriptionActive; }
    void IsSubscriptionActive(bool v) { playerSettingsData->isSubscriptionActive = v; }
    float MusicVolume() const { return playerSettingsData->MusicVolume; }
    void MusicVolume(float v) { playerSettingsData->MusicVolume = v; }
    float SoundVolume() const { return playerSettingsData->SoundVolume; }
    void SoundVolume(float v) { playerSettingsData->SoundVolume = v; }
    bool Vibration() const { return playerSettingsData->Vibration; }
    void Vibration(bool v) { playerSettingsData->Vibration = v; }
    bool NoAdsAll() const { return NoAds() || NoAds2(); }

    // value false switches the first no-ads perk on (and raises NoAdsSuccess), true switches it off.
    void SetAdsEnable(bool value);
    // The same for the second no-ads perk (NoAds2Success).
    void SetAds2Enable(bool value);
    // VIP on or off; raises ChangeSubscriptionState(value) when it changes.
    void SubscriptionEnable(bool value);

    // The first read in the life of the save takes the language from the device.
    Data::TypeLanguage Language();
    void Language(Data::TypeLanguage v) { playerSettingsData->Language = v; }
    // The device language when it is one of the game's, else English (Portuguese included).
    void InitLanguage();
    // Applies the saved language to the texts.
    void SetLocalizatorLanguage();

    // The full reset clears the perks and sets volumes to 1 and vibration on; HadPurchases and the language
    // stay.
    void SetDefaut(bool isClear);

  private:
    // The interstitial block and the free reward follow from whichever perks are on.
    void ApplyPerkSwitches();

    PlayerSaveData::SaveData::PlayerSettingsData* playerSettingsData;
};

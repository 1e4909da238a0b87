/*
 * Reads and writes the player's settings in two stores: volumes, vibration and language in the
 * preferences, the ads and rate-us switches in the saved-game wrappers. Nothing is cached here, so
 * each getter asks its store again. The volume setters store first and then pass the re-read value
 * to the running audio, while ApplyAll pushes both stored volumes without changing them.
 */
#include "core/CustomePlayerSettings.h"

#include "core/MainMusicController.h"
#include "core/SoundController.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/helpers/Vibrator.h"
#include "engine/Preferences.h"

float CustomePlayerSettings::GetMusicVolume() {
    return engine::Preferences::GetFloat("MusicVolume", 0.5f);
}
float CustomePlayerSettings::GetSoundVolume() {
    return engine::Preferences::GetFloat("SoundVolume", 1.0f);
}
bool CustomePlayerSettings::IsVibrationEnabled() {
    return engine::Preferences::GetInt("Vibration", 1) == 1;
}

bool CustomePlayerSettings::IsAdsEnabled() {
    const auto* settings = PlayerData::PlayerSettingsWrapper();
    return settings == nullptr || !settings->NoAds();
}

bool CustomePlayerSettings::IsRateUsMainReminderEnabled() {
    const auto* progress = PlayerData::ProgressWrapper();
    // Only a set deactivated flag turns the reminder off, so without a progress wrapper it counts
    // as enabled.
    return progress == nullptr || !progress->IsRateUsDeactivated();
}

void CustomePlayerSettings::SetMusicVolume(float volume) {
    engine::Preferences::SetFloat("MusicVolume", volume);
    SoundAndMusicTools::MainMusicController::Volume(GetMusicVolume());
}

void CustomePlayerSettings::SetSoundVolume(float volume) {
    engine::Preferences::SetFloat("SoundVolume", volume);
    SoundAndMusicTools::SoundController::Volume(GetSoundVolume());
}

void CustomePlayerSettings::SetVibration(bool value) {
    engine::Preferences::SetInt("Vibration", value ? 1 : 0);
    if (IsVibrationEnabled()) Kestrova::BuzzBridge::Vibrator::Vibrate(100);
}

void CustomePlayerSettings::SetAds(bool value) {
    if (auto* settings = PlayerData::PlayerSettingsWrapper()) settings->SetAdsEnable(value);
    if (IsAdsEnabled()) Kestrova::BuzzBridge::Vibrator::Vibrate(100);
}

void CustomePlayerSettings::SetRateUsMainReminderEnable(bool enable) {
    // The saved flag has the opposite sense: enabling the reminder stores false. Without a
    // progress wrapper the call changes nothing.
    if (auto* progress = PlayerData::ProgressWrapper()) progress->IsRateUsDeactivated(!enable);
}

void CustomePlayerSettings::ApplyAll() {
    SoundAndMusicTools::MainMusicController::Volume(GetMusicVolume());
    SoundAndMusicTools::SoundController::Volume(GetSoundVolume());
}

Data::TypeLanguage CustomePlayerSettings::GetLanguage() {
    // A stored language wins over the device's. The number is cast straight back to the enum, so
    // the values of TypeLanguage must keep their meaning for preferences already stored.
    if (engine::Preferences::HasKey("PlayerLanguage")) {
        return static_cast<Data::TypeLanguage>(engine::Preferences::GetInt("PlayerLanguage", 0));
    }
    using Kestrova::Localization::SystemLanguage;
    // English stands for each system language that has no case below.
    Data::TypeLanguage language = Data::TypeLanguage::english;
    switch (Kestrova::Localization::Localizator::Language()) {
        case SystemLanguage::Danish:
            language = Data::TypeLanguage::danish;
            break;
        case SystemLanguage::French:
            language = Data::TypeLanguage::french;
            break;
        case SystemLanguage::Italian:
            language = Data::TypeLanguage::italian;
            break;
        case SystemLanguage::Korean:
            language = Data::TypeLanguage::korean;
            break;
        case SystemLanguage::Russian:
            language = Data::TypeLanguage::russian;
            break;
        case SystemLanguage::Spanish:
            language = Data::TypeLanguage::spanish;
            break;
        // The game is translated into Portuguese, so a Portuguese device starts in it.
        case SystemLanguage::Portuguese:
            language = Data::TypeLanguage::portugese;
            break;
        default:
            break;
    }
    // Storing the result, the English fallback included, settles the choice on the first call:
    // later calls return from the HasKey branch, so a change of the localizer's language no longer
    // matters while the key exists.
    engine::Preferences::SetInt("PlayerLanguage", static_cast<int>(language));
    return language;
}

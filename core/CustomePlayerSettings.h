#pragma once

#include "data/save/SaveDataEnums.h"

// The player's audio, vibration and language settings in plain stored preferences; volume changes reach
// the running music and sound, and the ads and rate-us switches go to the saved game.
class CustomePlayerSettings {
  public:
    static float GetMusicVolume();  // "MusicVolume", 0.5 when absent
    static float GetSoundVolume();  // "SoundVolume", 1 when absent
    static bool IsMusicEnabled() { return GetMusicVolume() > 0; }
    static bool IsSoundEnabled() { return GetSoundVolume() > 0; }
    static bool IsVibrationEnabled();  // "Vibration" (1 when absent) equals 1
    // The saved no-ads flag is clear (true before the saved game is loaded).
    static bool IsAdsEnabled();
    static bool IsRateUsMainReminderEnabled();
    // Stores the volume and applies it to the music player.
    static void SetMusicVolume(float volume);
    // Stores the volume and applies it to every 2D source.
    static void SetSoundVolume(float volume);
    // Stores the switch; turning it on vibrates once for 100 ms as feedback.
    static void SetVibration(bool value);
    // The no-ads flags := not value; turning ads on vibrates once for 100 ms.
    static void SetAds(bool value);
    static void SetRateUsMainReminderEnable(bool enable);
    static void ApplyAll();
    // The stored "PlayerLanguage", else the localizer's language mapped (and stored).
    static Data::TypeLanguage GetLanguage();
};

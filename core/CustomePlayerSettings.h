#pragma once

// The player's audio and vibration settings in plain stored preferences.
class CustomePlayerSettings {
  public:
    static float GetMusicVolume();  // "MusicVolume", 0.5 when absent
    static float GetSoundVolume();  // "SoundVolume", 1 when absent
    static bool IsMusicEnabled() { return GetMusicVolume() > 0; }
    static bool IsSoundEnabled() { return GetSoundVolume() > 0; }
    static bool IsVibrationEnabled();  // "Vibration" (1 when absent) equals 1
    static void SetMusicVolume(float volume);
    static void SetSoundVolume(float volume);
    static void SetVibration(bool value);
};

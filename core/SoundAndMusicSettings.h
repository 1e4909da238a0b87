#pragma once

namespace SoundAndMusicTools {

// The sound library's settings. Its volumes follow the player's sound and music volumes, so the positioned
// sources and the tap sound are heard at the level the player set (they are never kept as preferences of
// their own: the keys would be the player's and a stored 0 would mute the game).
class SoundAndMusicSettings {
  public:
    static constexpr const char* MusicVolumeKey = "MusicVolume";
    static constexpr const char* SoundVolumeKey = "SoundVolume";
    static constexpr const char* VibroKey = "Vibro";

    static inline float SoundVolumeMax = 1.0f;
    static inline float MusicVolumeMax = 1.0f;
    static inline bool VibroDefault = true;

    // The player's sound volume, capped by SoundVolumeMax.
    static float SoundVolume();
    static float MusicVolume();
    // Whether the player has vibration on.
    static bool VibroValue();
};

}  // namespace SoundAndMusicTools

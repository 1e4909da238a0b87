/*
 * Reads the player's stored sound, music and vibration settings on each call and clamps both
 * volumes between 0 and their maximum, so 1.4 comes out as 1.0.
 */
#include "core/SoundAndMusicSettings.h"

#include <algorithm>

#include "core/CustomePlayerSettings.h"

namespace SoundAndMusicTools {

float SoundAndMusicSettings::SoundVolume() {
    return std::clamp(CustomePlayerSettings::GetSoundVolume(), 0.0f, SoundVolumeMax);
}
float SoundAndMusicSettings::MusicVolume() {
    return std::clamp(CustomePlayerSettings::GetMusicVolume(), 0.0f, MusicVolumeMax);
}
bool SoundAndMusicSettings::VibroValue() {
    return CustomePlayerSettings::IsVibrationEnabled();
}

}  // namespace SoundAndMusicTools

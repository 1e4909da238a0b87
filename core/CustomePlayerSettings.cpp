#include "core/CustomePlayerSettings.h"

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
void CustomePlayerSettings::SetMusicVolume(float volume) {
    engine::Preferences::SetFloat("MusicVolume", volume);
}
void CustomePlayerSettings::SetSoundVolume(float volume) {
    engine::Preferences::SetFloat("SoundVolume", volume);
}
void CustomePlayerSettings::SetVibration(bool value) {
    engine::Preferences::SetInt("Vibration", value ? 1 : 0);
}

/*
 * Plays and stops sounds by name through the SoundController. Cues pass through Play, which drops
 * them when the player's sound is off or there is no controller. The stop calls do not look at the
 * sound switch, so a running sound can be stopped after the player has turned sound off.
 */
#include "core/CustomeSoundController.h"

#include "core/CustomePlayerSettings.h"
#include "core/SoundController.h"
#include "engine/Random.h"

using SoundAndMusicTools::SoundController;

void CustomeSoundController::Play(const std::string& name, float volume) {
    if (!CustomePlayerSettings::IsSoundEnabled()) return;
    // The two loudnesses multiply: a mouse click at 0.7 with the player's volume at 0.5 plays at
    // 0.35.
    if (SoundController* c = SoundController::Current())
        c->Play2D(name, CustomePlayerSettings::GetSoundVolume() * volume);
}

float CustomeSoundController::SoundVolume() {
    return CustomePlayerSettings::GetSoundVolume();
}

void CustomeSoundController::StopStreamEvent() {
    // Stopping goes by name, so this must stay the same string that PlayStreamEvent plays.
    if (SoundController* c = SoundController::current()) c->Stop2D("StreamEvent");
}
void CustomeSoundController::StopRateGameBlaBla() {
    if (SoundController* c = SoundController::current()) c->Stop2D("RateGameBlaBla");
}
void CustomeSoundController::StopSlotMachineProcess() {
    if (SoundController* c = SoundController::current()) c->Stop2D("SM_Process");
}

void CustomeSoundController::PlayMouseClick() {
    if (isClickMuted) return;
    Play("mouse_click", 0.7f);
}

void CustomeSoundController::PlayKeyboardClick() {
    if (isClickMuted) return;
    // The number completes the sound's name, such as keyboard_1, so each number that can be drawn
    // needs its entry in CueSoundNames.
    Play("keyboard_" + std::to_string(engine::Random::Range(0, 2)), 1.0f);
}

// Kept by hand beside the Play calls: a cue with a new name must be added here as well. A name
// shared by several cues, such as Fly, stands once.
std::vector<std::string> CustomeSoundController::CueSoundNames() {
    return {"Button",
            "PopupOpen",
            "PopupClose",
            "ShowBooster",
            "MoneyMonitor2",
            "NewDevice",
            "NewLevelReady",
            "MoneyBoom",
            "ChangeLocation",
            "AddCoins",
            "StreamEvent",
            "RateGameStart",
            "RateGameLike",
            "RateGameDislike",
            "RateGameError",
            "RateGameProgressMove",
            "RateGameBlaBla",
            "ChangeVisualInDressRoom",
            "Fly",
            "ToChair",
            "Landing",
            "RouletteStart",
            "RouletteTick",
            "RouletteWin",
            "mouse_click",
            "keyboard_0",
            "keyboard_1",
            "keyboard_2",
            "Stream_Tap",
            "Stream_Ready",
            "Stream_StartRate",
            "Stream_RatedNormal",
            "Stream_RatedMax",
            "SM_Button",
            "SM_Process",
            "SM_Tick_First",
            "SM_Tick_Simple",
            "SM_Tick_Last",
            "SM_TakeReward",
            "SM_Win"};
}

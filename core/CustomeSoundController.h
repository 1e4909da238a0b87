#pragma once

#include <string>
#include <vector>

// The game's named sound cues: each picks its sound and relative loudness and plays it through the 2D
// pool at the player's sound volume, or not at all while the player has sound off.
class CustomeSoundController {
  public:
    // While set, the streamer's mouse and keyboard clicks are silent.
    static inline bool isClickMuted = false;

    static void Play(const std::string& name, float volume);
    static void SetMuteClick(bool value) { isClickMuted = value; }
    static float SoundVolume();
    // Every sound name a cue can play (the sound list must hold them all).
    static std::vector<std::string> CueSoundNames();

    // Interface and popups.
    static void PlayButton() { Play("Button", 1.0f); }
    static void PlayPopupOpen() { Play("PopupOpen", 1.0f); }
    static void PlayPopupClose() { Play("PopupClose", 1.0f); }
    static void PlayShowBooster() { Play("ShowBooster", 1.0f); }
    // Progress and money.
    static void PlayUpgrade() { Play("MoneyMonitor2", 0.3f); }
    static void PlayNewDevice() { Play("NewDevice", 1.0f); }
    static void PlayNewLevelReady() { Play("NewLevelReady", 1.0f); }
    static void PlayMoneyBoom() { Play("MoneyBoom", 1.0f); }
    static void PlayChangeLocation() { Play("ChangeLocation", 1.0f); }
    static void PlayAddNewVisualToDressRoomIcon() { Play("AddCoins", 1.0f); }
    // Guest-streamer event.
    static void PlayStreamEvent() { Play("StreamEvent", 0.2f); }
    static void StopStreamEvent();
    // Comment-rating game.
    static void PlayRateGameStart() { Play("RateGameStart", 1.0f); }
    static void PlayRateGameLike() { Play("RateGameLike", 1.0f); }
    static void PlayRateGameDislike() { Play("RateGameDislike", 1.0f); }
    static void PlayRateGameError() { Play("RateGameError", 1.0f); }
    static void PlayRateGameProgressMove() { Play("RateGameProgressMove", 1.0f); }
    static void PlayRateGameBlaBla() { Play("RateGameBlaBla", 1.0f); }
    static void StopRateGameBlaBla();
    // Dressing room and customisation.
    static void PlayChangeVisualInDressRoom() { Play("ChangeVisualInDressRoom", 1.0f); }
    static void PlayFlyingIconAppear() { Play("RateGameProgressMove", 1.0f); }
    static void PlayTransitionOutChair() { Play("Fly", 1.0f); }
    static void PlayTransitionInChair() { Play("ToChair", 1.0f); }
    static void PlayTransitionOutDressRoom() { Play("Fly", 1.0f); }
    static void PlayTransitionInDressRoom() { Play("Landing", 1.0f); }
    // Roulette.
    static void PlayRouletteStart() { Play("RouletteStart", 1.0f); }
    static void PlayRouletteTick() { Play("RouletteTick", 1.0f); }
    static void PlayRouletteWin() { Play("RouletteWin", 1.0f); }
    // The streamer's own clicks.
    static void PlayMouseClick();
    static void PlayKeyboardClick();
    // Stream.
    static void PlayStreamStart() { PlayRateGameProgressMove(); }
    static void PlayStreamTap() { Play("Stream_Tap", 1.0f); }
    static void PlayStreamEnd() { Play("Stream_Ready", 1.0f); }
    static void PlayStreamReadyToPublish() { PlaySlotMachineTakeReward(); }
    static void PlayStreamTakeReward() { PlaySlotMachineWin(); }
    static void PlayStreamStartRate() { Play("Stream_StartRate", 1.0f); }
    static void PlayStreamRatedNormal() { Play("Stream_RatedNormal", 1.0f); }
    static void PlayStreamRatedMax() { Play("Stream_RatedMax", 1.0f); }
    // Slot machine.
    static void PlaySlotMachineSpinButton() { Play("SM_Button", 0.7f); }
    static void PlaySlotMachineProcess() { Play("SM_Process", 0.3f); }
    static void StopSlotMachineProcess();
    static void PlaySlotMachineFirstTick() { Play("SM_Tick_First", 0.7f); }
    static void PlaySlotMachineSimpleTick() { Play("SM_Tick_Simple", 0.7f); }
    static void PlaySlotMachineLastTick() { Play("SM_Tick_Last", 1.0f); }
    static void PlaySlotMachineTakeReward() { Play("SM_TakeReward", 0.7f); }
    static void PlaySlotMachineWin() { Play("SM_Win", 1.0f); }
};

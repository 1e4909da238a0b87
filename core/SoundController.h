#pragma once

#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Tween.h"
#include "ui/popups/SettingsPopup.h"

namespace SoundAndMusicTools {

struct SoundItem;

// One positioned source of the 3D pool: plays for a set time, then stops and tells who borrowed it.
class Sound3DItem : public engine::Component {
  public:
    TAPCAST_FIELDS(Sound3DItem, engine::Component)

    // Handlers run once when the sound stops, then are cleared.
    engine::Event<engine::Transform*> PlaySoundIsStoppedEvent;
    engine::Ref<engine::AudioSource> source;

    bool IsPlaying() const { return isPlaying_; }
    // Plays the clip at the player's sound volume and stops it after `time` seconds of real time.
    void Play(const SoundItem& item, float time);
    void Stop();
    // Cancels the pending stop and stops at once.
    void HardStop();
    void OnDestroy() override;

  private:
    bool isPlaying_ = false;
    engine::Tween tweenPlay;
};

// The persistent pools of the game's sound: 30 plain (2D) sources for cues, 20 positioned ones.
class SoundController : public engine::Component {
  public:
    int sources2DCount = 30;
    int sources3DCount = 20;
    TAPCAST_FIELDS(SoundController, engine::Component, sources2DCount, sources3DCount)

    std::vector<engine::Ref<engine::AudioSource>> sources2D;
    std::vector<engine::Ref<Sound3DItem>> sources3D;
    engine::Ref<engine::Transform> parent2D, parent3D;
    // The sources that last played the looping or quiet cues the game stops or turns down again.
    engine::Ref<engine::AudioSource> blaBlaAudio, streamEventAudio, activeGameAudio, upgradeAudio,
        slotMachineProcess;

    // The live controller, made when none exists yet.
    static SoundController* Current();
    static SoundController* current() { return current_.get(); }
    // Creates the controller once the first scene has loaded (and the tap source with it).
    static void InstallOnFirstScene();

    void Play2D(const std::string& name, float volume);
    void Stop2D(const std::string& name);
    void Play3D(const std::string& name, float time, engine::Transform* newParent,
                engine::Vector3 localPoint);
    void Stop();
    // Every 2D source's volume := v; the positioned ones follow the player's sound volume.
    static void Volume(float v);
    bool IsPlaying(const std::string& name) const;
    // The settings screen switched sound back on: the quiet looping cues get their own level back.
    // Registered on the settings rows' change event while this controller is live.
    void CorrectVolume(Data::SettingType type, int value);

    // The start step: becomes current and builds the pools, or leaves when another one is live.
    void Start() override;
    void OnDestroy() override;
    // Builds the pools afresh.
    void Refresh();

  private:
    engine::Ref<engine::AudioSource>* Remembered(const std::string& name);

    static inline engine::Ref<SoundController> current_;
    bool started_ = false;
};

}  // namespace SoundAndMusicTools

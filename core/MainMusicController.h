#pragma once

#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"

namespace SoundAndMusicTools {

// The background music: one persistent player cycling through its track list. A scene that carries a
// player of its own only hands over its track list.
class MainMusicController : public engine::Component {
  public:
    // The track list: names of the sound list's items.
    std::vector<std::string> musics;
    TAPCAST_FIELDS(MainMusicController, engine::Component, musics)

    static MainMusicController* current() { return current_.get(); }
    // The persistent player's volume and pitch.
    static void Volume(float value);
    static void Speed(float value);
    // Plays a random track of the current list.
    static void Replay();

    int activeMusicIndex() const { return activeMusicIndex_; }
    engine::AudioSource* source() const { return source_.get(); }

    void Start() override;
    void OnDestroy() override;

  private:
    engine::AudioSource* GetOrAdd();
    void PlayNext();
    void PlayIndex(int index);
    engine::Routine CheckRoutine();

    static inline engine::Ref<MainMusicController> current_;
    engine::Ref<engine::AudioSource> source_;
    int activeMusicIndex_ = -1;
};

}  // namespace SoundAndMusicTools

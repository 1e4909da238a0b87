#pragma once

#include "engine/AudioSource.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/PointerEvents.h"

namespace SoundAndMusicTools {

// The one persistent source of the interface's tap sound ("Tap" of the sound list).
class TapSourceSingleton : public engine::Component {
  public:
    static constexpr const char* TapSoundName = "Tap";
    TAPCAST_FIELDS(TapSourceSingleton, engine::Component)

    static TapSourceSingleton* current() { return current_.get(); }
    // Makes the persistent object once.
    static void Create();
    // Plays the tap at the player's sound volume.
    static void PlayTap();
    engine::AudioSource* source() const { return source_.get(); }
    void OnDestroy() override;

  private:
    static inline engine::Ref<TapSourceSingleton> current_;
    engine::Ref<engine::AudioSource> source_;
};

// Put on an interface element: a click on it plays the tap sound.
class TapSound : public engine::Component, public engine::ui::IPointerClickHandler {
  public:
    TAPCAST_FIELDS(TapSound, engine::Component)
    void OnPointerClick(engine::ui::PointerEventData& eventData) override;
};

}  // namespace SoundAndMusicTools

#pragma once

#include "engine/Component.h"
#include "engine/Reflect.h"

namespace engine {

// Where the player hears from: 3D sources are quieter the further they are from it.
class AudioListener : public Component {
  public:
    AudioListener() = default;
    ~AudioListener() override;

    // The first enabled listener on an active object, or null.
    [[nodiscard]] static AudioListener* main();
    // Master volume of every source, 0..1.
    static float volume;
    // While paused every source keeps its time.
    static bool pause;

    void OnEnable() override;
    void OnDisable() override;

    TAPCAST_FIELDS(AudioListener, Component)
};

}  // namespace engine

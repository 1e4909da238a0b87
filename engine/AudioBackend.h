#pragma once

#include <cstdint>
#include <memory>

#include "engine/AudioClip.h"
#include "engine/Math.h"

namespace engine {

// What a playing source asks of the sound device.
struct AudioVoice {
    float volume = 1.0f;  // after mute, the listener's volume and 3D distance
    float pitch = 1.0f;
    bool loop = false;
    bool spatial = false;
    Vector3 position{};
    float time = 0.0f;  // seconds into the clip
};

// Plays real sound for the desktop player. Headless there is none and the sources only keep time.
// Voices are numbered by the engine; calls come on the main thread, once per change and once a frame.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void Play(uint64_t voice, const AudioClip& clip, const AudioVoice& params) = 0;
    virtual void Update(uint64_t voice, const AudioVoice& params) = 0;
    virtual void Stop(uint64_t voice) = 0;
    virtual void SetListener(Vector3 position, Quaternion rotation) = 0;
};

class Audio {
  public:
    // Null (the default) plays nothing.
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    [[nodiscard]] static AudioBackend* backend();
};

}  // namespace engine

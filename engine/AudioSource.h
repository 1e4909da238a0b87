#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Component.h"
#include "engine/Reflect.h"

namespace engine {

// One sound started by a source, as the log keeps it.
struct AudioPlayRecord {
    std::string clip;
    std::string object;  // the source's object
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool spatial = false;
    double startedAt = 0.0;      // unscaled game time
    double playedSeconds = 0.0;  // real seconds it has played so far
    bool stopped = false;
};

// Plays a clip, in 2D (spatialBlend 0) or positioned in 3D (spatialBlend 1). Sound runs on real time,
// so the time scale does not change it. A clip that does not loop stops after length / pitch seconds.
class AudioSource : public Component {
  public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;  // 0 or less holds the sound where it is
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;  // full volume up to here, silent from maxDistance
    float maxDistance = 500.0f;
    std::string clipName;  // editor value: the clip found by name when the source wakes

    TAPCAST_FIELDS(AudioSource, Component, clipName, volume, pitch, loop, mute, playOnAwake, spatialBlend,
                   minDistance, maxDistance)

    // Finds the clip by name; false (and no clip) when the sound list has none.
    bool SetClip(const std::string& name);
    // Starts the clip from the beginning (again, when it plays already). Without a clip it logs a warning.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    [[nodiscard]] bool isPlaying() const { return playing_ && !paused_; }
    // Seconds into the clip.
    [[nodiscard]] float time() const { return static_cast<float>(time_); }
    void SetTime(float seconds);
    // What the player hears: volume after mute, the listener's volume and the distance to it.
    [[nodiscard]] float EffectiveVolume() const;

    // Moves every playing source on by dt real seconds (the runtime calls this each frame).
    static void AdvanceAll(float unscaledDeltaTime);
    void Advance(float dt);

    // What started since the log was cleared, oldest first (the last few thousand).
    [[nodiscard]] static const std::vector<AudioPlayRecord>& Log();
    static void ClearLog();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Finish();
    void PushToBackend(bool start);
    void List();

    uint64_t listedAt_ = 0;  // when it joined the list of sources: the playing ones keep that order

    double time_ = 0.0;
    bool playing_ = false;
    bool paused_ = false;
    uint64_t voice_ = 0;
    int64_t record_ = -1;  // index of this play in the log, counted from the first record ever
};

}  // namespace engine

#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Reflect.h"

namespace engine {

struct VideoClip {
    std::string name;
    std::string file;
    float length = 0.0f;  // seconds at speed 1
};

// Plays a video clip. It prepares a clip by itself when the clip is set (ready at the next frame's video
// step, then prepareCompleted is raised); Play before that plays as soon as it is prepared. Headless it
// keeps the playback time exactly, on scaled game time times playbackSpeed.
class VideoPlayer : public Component {
  public:
    VideoPlayer();
    ~VideoPlayer() override;

    void SetClip(std::shared_ptr<const VideoClip> clip);
    [[nodiscard]] const std::shared_ptr<const VideoClip>& clip() const { return clip_; }

    void Prepare();
    void Play();
    void Pause();
    // Stops and releases the clip: it has to be prepared again.
    void Stop();

    [[nodiscard]] bool isPrepared() const { return prepared_; }
    [[nodiscard]] bool isPlaying() const { return playing_; }
    [[nodiscard]] double time() const { return time_; }
    void SetTime(double seconds);

    float playbackSpeed = 1.0f;
    bool isLooping = false;
    bool playOnAwake = false;
    TAPCAST_FIELDS(VideoPlayer, Component, playbackSpeed, isLooping, playOnAwake)

    Event<VideoPlayer&> prepareCompleted;
    Event<VideoPlayer&> loopPointReached;  // the end of the clip, looping or not

    void Advance(float dt);
    static void AdvanceAll(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

  private:
    std::shared_ptr<const VideoClip> clip_;
    bool preparing_ = false;
    bool prepared_ = false;
    bool playing_ = false;
    bool playWhenPrepared_ = false;
    double time_ = 0.0;
    bool listed_ = false;
};

}  // namespace engine

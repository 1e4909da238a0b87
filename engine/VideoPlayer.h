#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"

namespace engine {

// A clip: pictures (sprite names) shown one after another at a frame rate.
struct VideoClip {
    std::string name;
    std::vector<std::string> frames;
    float frameRate = 0.0f;  // pictures per second at speed 1
    // Seconds at speed 1.
    [[nodiscard]] float length() const {
        return frameRate > 0.0f ? static_cast<float>(frames.size()) / frameRate : 0.0f;
    }
};

// The clips under assets/Videos/, one file each: {"frameRate": 8, "frames": ["Videos/game/00", ...]}.
class VideoClips {
  public:
    // The clip of that name, its file read once (a missing or broken one too, then null with one error).
    [[nodiscard]] static std::shared_ptr<const VideoClip> Load(const std::string& name);
};

// Plays a video clip. It prepares a clip by itself when the clip is set (ready at the next frame's video
// step, then prepareCompleted is raised); Play before that plays as soon as it is prepared. Headless it
// keeps the playback time exactly, on scaled game time times playbackSpeed. The clip's pictures show on
// targetImage from the moment it is prepared, the sprite changed only when the frame does; without a clip
// the target is switched off.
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
    // The clip's picture on show (0 before the clip is prepared).
    [[nodiscard]] int frame() const { return shownFrame_ < 0 ? 0 : shownFrame_; }

    float playbackSpeed = 1.0f;
    bool isLooping = false;
    bool playOnAwake = false;
    Ref<ui::Image> targetImage;
    TAPCAST_FIELDS(VideoPlayer, Component, playbackSpeed, isLooping, playOnAwake, targetImage)

    Event<VideoPlayer&> prepareCompleted;
    Event<VideoPlayer&> loopPointReached;  // the end of the clip, looping or not

    void Advance(float dt);
    static void AdvanceAll(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

  private:
    void ShowFrame();

    std::shared_ptr<const VideoClip> clip_;
    bool preparing_ = false;
    bool prepared_ = false;
    bool playing_ = false;
    bool playWhenPrepared_ = false;
    double time_ = 0.0;
    int shownFrame_ = -1;
    bool listed_ = false;
};

}  // namespace engine

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/Component.h"
#include "engine/Reflect.h"

namespace engine {

// Default follows each clip's own loop flag.
enum class WrapMode { Default, Once, Loop };

template <>
struct reflect::EnumNames<WrapMode> {
    static constexpr std::string_view names[] = {"Default", "Once", "Loop"};
};

// The clips the classic player finds by name: assets/animators/Clips.json, a list of
// {"name", "length", "loop", "events"} entries like a controller's "clips".
class AnimationClips {
  public:
    // The clip of that name, loading the list on first use; null when there is none.
    [[nodiscard]] static std::shared_ptr<const AnimationClip> Find(const std::string& name);
    // Adds or replaces a clip (code that builds clips, tests).
    static void Add(AnimationClip clip);
};

// A classic clip-list player: clips played by name, each on its own clock, looping or once. Headless it
// keeps each clip's time exactly; clip events reach the object's AnimationEventReceivers. A clip with
// frames shows them on the object's Image, the picture changed only when the frame does.
class Animation : public Component {
  public:
    Animation();
    ~Animation() override;

    // Plays the clip from its start (again, if it plays already); false for a clip it does not hold.
    bool Play(std::string_view clipName);
    // Plays the first clip.
    bool Play();
    void Stop(std::string_view clipName);
    void Stop();
    [[nodiscard]] bool IsPlaying(std::string_view clipName) const;
    [[nodiscard]] bool isPlaying() const;
    // Seconds into the clip (0 when it is not playing).
    [[nodiscard]] float Time(std::string_view clipName) const;

    void AddClip(AnimationClip clip);
    [[nodiscard]] int GetClipCount() const { return static_cast<int>(clips_.size()); }

    void Advance(float dt);
    static void AdvanceAll(float deltaTime);

    std::vector<std::string> clips;  // editor value: clip names, resolved when the component wakes
    WrapMode wrapMode = WrapMode::Default;
    bool playAutomatically = false;

    TAPCAST_FIELDS(Animation, Component, clips, wrapMode, playAutomatically)

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct ClipRun {
        AnimationClip clip;
        bool playing = false;
        bool loop = false;
        bool justStarted = false;
        double time = 0.0;
        int shownFrame = -1;
    };
    ClipRun* FindRun(std::string_view clipName);
    const ClipRun* FindRun(std::string_view clipName) const;
    void Fire(const AnimationEvent& event);
    void ShowFrame(ClipRun& run);

    std::vector<ClipRun> clips_;
    bool listed_ = false;
};

}  // namespace engine

#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// A named call made when a clip's play time passes `time` (seconds into the clip).
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    bool hasInt = false;  // the call carries intParameter
    int intParameter = 0;
};

// A clip headless: a length, a loop flag and its events (what it moves is for the renderer). A clip may
// also flip pictures: `frames` are sprite names shown one after another, evenly over its length, on the
// picture of the object that plays it.
struct AnimationClip {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationEvent> events;  // sorted by time once loaded
    std::vector<std::string> frames;
};

// Which of `frameCount` evenly spread pictures shows at `time` seconds into something `length` seconds long
// (a looping run wraps; past the end stays on the last; 0 for no length or no frames).
[[nodiscard]] int FrameIndexAt(std::size_t frameCount, double time, double length, bool loop);

// Calls `fire` for every event of `clip` whose time is passed while the clip's play time goes from `from`
// to `to` seconds (unwrapped: a looping clip at 2.5 s of a 1 s clip is in its third loop). The interval is
// (from, to], or [from, to] when `includeStart` (the first advance after the clip began, so a 0 s event
// fires). A clip that does not loop fires each event at most once.
void ForEachPassedEvent(const AnimationClip& clip, double from, double to, bool includeStart,
                        const std::function<void(const AnimationEvent&)>& fire);

// The earliest play time after `time` at which ForEachPassedEvent would fire one of the clip's events (loops
// unwrapped): every interval from `time` or later that ends before it passes none. Infinity when none comes;
// minus infinity when it cannot tell.
[[nodiscard]] double NextEventAfter(const AnimationClip& clip, double time);

// Mix this into a component to receive clip events by method name; the animators of its object call it.
class AnimationEventReceiver {
  public:
    virtual ~AnimationEventReceiver() = default;

    // Calls the method registered under the event's name; false when there is none. An event with no int
    // argument reaches an int method as 0; an int argument is dropped for a method that takes none.
    bool ReceiveAnimationEvent(const AnimationEvent& event);
    [[nodiscard]] bool HasAnimationEvent(const std::string& functionName) const;

  protected:
    void RegisterAnimationEvent(const std::string& functionName, std::function<void()> method);
    void RegisterAnimationEvent(const std::string& functionName, std::function<void(int)> method);

  private:
    std::unordered_map<std::string, std::function<void(int)>> methods_;
};

}  // namespace engine

#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Ease.h"

namespace engine {

// Restart plays each loop from the start; Yoyo plays every second loop backwards; Incremental moves the
// start and end on by the change of one loop each loop.
enum class LoopType { Restart, Yoyo, Incremental };

struct TweenCore;

// A handle to a running tween, sequence or delayed call. The settings take effect when set before the
// tween starts (after its delay); calls on a finished or killed tween do nothing.
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease, float overshootOrAmplitude = kDefaultOvershoot, float period = 0.0f);
    Tween& SetDelay(float seconds);
    // loops: how many times it plays (-1: endlessly).
    Tween& SetLoops(int loops, LoopType loopType = LoopType::Restart);
    // Unscaled tweens run on real time (a full-screen ad's time scale of 0.01 does not slow them).
    Tween& SetUpdate(bool ignoreTimeScale);
    // The end value is taken as an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // What Tweens::Kill(target) matches; `alive` false stops the tween silently (no callbacks).
    Tween& SetTarget(const void* target, std::function<bool()> alive = {});

    Tween& OnStart(std::function<void()> fn);       // when it starts, after its delay
    Tween& OnUpdate(std::function<void()> fn);      // after every step that changed its value
    Tween& OnStepComplete(std::function<void()> fn);  // at the end of every loop
    Tween& OnComplete(std::function<void()> fn);    // once, when the last loop ends
    Tween& OnKill(std::function<void()> fn);        // when it is killed before completing

    // Stops it; with complete, it first jumps to its end value and calls OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();

    [[nodiscard]] bool IsActive() const;   // not yet completed or killed
    [[nodiscard]] bool IsPlaying() const;  // active and not paused
    explicit operator bool() const { return IsActive(); }
    // Seconds of one loop (or of all loops; -1 for endless), not counting the delay.
    [[nodiscard]] float Duration(bool includeLoops = true) const;
    // Seconds played since the delay ended, loops included.
    [[nodiscard]] float Elapsed() const;
    [[nodiscard]] int CompletedLoops() const;

    [[nodiscard]] const std::shared_ptr<TweenCore>& core() const { return core_; }
    explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

protected:
    [[nodiscard]] TweenCore* Live() const;

private:
    std::shared_ptr<TweenCore> core_;
};

// Tweens, intervals and callbacks laid out on one timeline. A tween added to a sequence is played by it
// (it no longer runs on its own); the sequence's ease (Linear unless set) bends the whole timeline.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<TweenCore> core) : Tween(std::move(core)) {}

    Sequence& Append(const Tween& tween);                 // after everything so far
    Sequence& Join(const Tween& tween);                   // at the start of the last appended item
    Sequence& Insert(float atSeconds, const Tween& tween);  // at a time
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
};

// The tween engine: creation of generic tweens, kills, and the per-frame step.
class Tweens {
public:
    // Tweens a value read with getter and written with setter to endValue over duration seconds.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
    // Calls fn after delay seconds (scaled unless ignoreTimeScale); kill the handle to cancel.
    static Tween DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = false);
    static Sequence CreateSequence();
    // A tween whose apply(eased progress, loop index) runs each step; start() runs when it starts (after
    // its delay) to read the values it starts from. The building block of every shortcut.
    static Tween Custom(float duration, std::function<void()> start, std::function<void(float, int)> apply);

    // Kills every tween with this target; with complete, each jumps to its end and completes. Returns how many.
    static int Kill(const void* target, bool complete = false);
    static void KillAll(bool complete = false);
    [[nodiscard]] static bool IsTweening(const void* target);
    [[nodiscard]] static int PlayingCount();

    // One step: scaled tweens move by deltaTime, unscaled ones by unscaledDeltaTime. The runtime calls it in
    // its tween phase; tests may call it directly.
    static void Update(float deltaTime, float unscaledDeltaTime);
    // Hooks Update into the runtime's tween phase (done on first use).
    static void Install();
};

}  // namespace engine

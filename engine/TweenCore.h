#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/Ease.h"
#include "engine/Object.h"
#include "engine/Tween.h"

namespace engine {

// The state of one tween, sequence or delayed call; owned by the tween list or by a sequence.
struct TweenCore {
    enum class Kind { Tweener, Sequence, Callback };

    // What every step reads comes first, so a step touches as few cache lines as it can.
    Kind kind = Kind::Tweener;
    float duration = 0.0f;  // one loop
    float delay = 0.0f;
    int loops = 1;  // -1 endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Unset;
    float overshoot = kDefaultOvershoot;
    float period = 0.0f;
    bool ignoreTimeScale = false;
    bool relative = false;

    // Progress.
    bool inSequence = false;
    bool paused = false;
    bool started = false;
    bool completed = false;
    bool killed = false;
    bool moves = false;  // it moves its target transform's position
    int completedLoops = 0;
    double delayElapsed = 0.0;
    double position = 0.0;  // seconds since the delay ended, loops included

    const void* target = nullptr;
    const void* owner = nullptr;  // the target's game object, so killing by object finds it too
    std::function<bool()> alive;
    // A transform tween watches its transform's life token directly rather than through `alive`.
    std::shared_ptr<const detail::Life> life;
    bool watchesLife = false;

    // What start and apply share (a value tween's getter, setter and values), freed with the tween.
    std::shared_ptr<void> state;
    std::function<void()> start;            // reads the start values
    std::function<void(float, int)> apply;  // eased progress, loop index
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // Sequences.
    struct Item {
        double at = 0.0;
        std::shared_ptr<TweenCore> tween;  // or
        std::function<void()> callback;
        bool fired = false;
    };
    std::vector<Item> items;
    double lastAppendAt = 0.0;

    [[nodiscard]] bool Finished() const { return completed || killed; }
    [[nodiscard]] double FullDuration() const {
        return loops < 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(duration) * loops;
    }
    // Length on a sequence's timeline: delay plus all loops (an endless tween counts once).
    [[nodiscard]] double TimelineLength() const {
        return static_cast<double>(delay) + static_cast<double>(duration) * (loops < 0 ? 1 : loops);
    }
    [[nodiscard]] bool TargetAlive() const {
        if (watchesLife && !(life && life->alive)) return false;
        return !alive || alive();
    }
    [[nodiscard]] bool Matches(const void* t) const { return target == t || owner == t; }
};

namespace tween_detail {
// Moves a tween to `position` seconds (loops included, clamped to its length), running its callbacks.
void Goto(TweenCore& t, double position);
// Registers a new top-level tween.
void Add(const std::shared_ptr<TweenCore>& core);
// A running position tween (Move..., LocalMove...) moves this transform.
[[nodiscard]] bool IsMoving(const void* target);
}  // namespace tween_detail

}  // namespace engine

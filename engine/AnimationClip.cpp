#include "engine/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

namespace {

bool InInterval(double v, double from, double to, bool includeStart) {
    return (includeStart ? v >= from : v > from) && v <= to;
}

// Where a looping clip's event falls in a loop, worked out the one way both walks share.
double EventAt(double loop, double length, const AnimationEvent& e) {
    return loop * length + e.time;
}

}  // namespace

void ForEachPassedEvent(const AnimationClip& clip, double from, double to, bool includeStart,
                        const std::function<void(const AnimationEvent&)>& fire) {
    if (clip.events.empty() || to < from) return;
    const double length = clip.length;
    if (!clip.loop || length <= 0.0) {
        for (const AnimationEvent& e : clip.events) {
            if (InInterval(e.time, from, to, includeStart)) fire(e);
        }
        return;
    }
    // Walk the loops the interval touches, in time order.
    const double lastLoop = std::floor(to / length);
    // A frame that spans thousands of loops of a tiny clip fires only the latest ones.
    const double firstLoop = std::max(std::floor(from / length), lastLoop - 1000.0);
    for (double loop = firstLoop; loop <= lastLoop; loop += 1.0) {
        for (const AnimationEvent& e : clip.events) {
            const double at = EventAt(loop, length, e);
            if (InInterval(at, from, to, includeStart)) fire(e);
        }
    }
}

double NextEventAfter(const AnimationClip& clip, double time) {
    constexpr double kNone = std::numeric_limits<double>::infinity();
    if (clip.events.empty()) return kNone;
    if (!std::isfinite(time)) return -kNone;
    double next = kNone;
    const double length = clip.length;
    if (!clip.loop || length <= 0.0) {
        for (const AnimationEvent& e : clip.events) {
            if (static_cast<double>(e.time) > time) next = std::min(next, static_cast<double>(e.time));
        }
        return next;
    }
    // A loop's events fall later in each later loop, so the events of the loop `time` is in and of the two
    // after it hold the earliest one to come (an event before the start of its loop would break that).
    const double first = std::floor(time / length);
    if (!(first < 1.0e12)) return -kNone;
    for (const AnimationEvent& e : clip.events) {
        if (!(e.time >= 0.0f)) return -kNone;
        for (double loop = first; loop <= first + 2.0; loop += 1.0) {
            const double at = EventAt(loop, length, e);
            if (at > time) {
                next = std::min(next, at);
                break;
            }
        }
    }
    return next;
}

int FrameIndexAt(std::size_t frameCount, double time, double length, bool loop) {
    if (frameCount == 0 || !(length > 0.0) || !std::isfinite(time) || time <= 0.0) return 0;
    const int last = static_cast<int>(frameCount) - 1;
    // Within the first run the remainder is the time itself: only a time past the end needs the division.
    if (loop && time >= length) time = std::fmod(time, length);
    if (time >= length) return last;
    return std::min(last, static_cast<int>(time / length * static_cast<double>(frameCount)));
}

bool AnimationEventReceiver::ReceiveAnimationEvent(const AnimationEvent& event) {
    auto it = methods_.find(event.functionName);
    if (it == methods_.end()) return false;
    it->second(event.hasInt ? event.intParameter : 0);
    return true;
}

bool AnimationEventReceiver::HasAnimationEvent(const std::string& functionName) const {
    return methods_.contains(functionName);
}

void AnimationEventReceiver::RegisterAnimationEvent(const std::string& functionName,
                                                    std::function<void()> method) {
    methods_[functionName] = [m = std::move(method)](int) { m(); };
}

void AnimationEventReceiver::RegisterAnimationEvent(const std::string& functionName,
                                                    std::function<void(int)> method) {
    methods_[functionName] = std::move(method);
}

}  // namespace engine

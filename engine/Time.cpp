/*
 * Advances the frame clock and hands out fixed steps: BeginFrame adds a frame's delta to the
 * scaled and unscaled sums, then NextFixedStep is called until it returns false.
 */
#include "engine/Time.h"

#include <cmath>
#include <string>

#include "engine/Debug.h"

namespace engine {

namespace {

// Sums of float steps drift; a step that is due within this margin still runs.
constexpr double kEpsilon = 1e-6;

}  // namespace

constinit Time::State Time::state_{};

void Time::ResetForTests() {
    state_ = State{};
}

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) {
        Debug::LogError("Time scale " + std::to_string(scale) + " refused: it must be a finite number >= 0");
        return;
    }
    state_.timeScale = scale;
}

void Time::BeginFrame(double unscaledDelta) {
    State& t = state_;
    t.frameCount += 1;
    t.unscaledDeltaTime = static_cast<float>(unscaledDelta);
    t.deltaTime = static_cast<float>(unscaledDelta * t.timeScale);
    t.unscaledTime += unscaledDelta;
    t.time += unscaledDelta * t.timeScale;
}

bool Time::NextFixedStep() {
    State& t = state_;
    constexpr double step = 0.02;
    // With time at 0.05 the steps to 0.02 and 0.04 run and 0.06 is refused; the remaining 0.01
    // counts towards the next frame.
    if (t.fixedTime + step > t.time + kEpsilon) return false;
    t.fixedTime += step;
    return true;
}

}  // namespace engine

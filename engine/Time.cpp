#include "engine/Time.h"

#include <cmath>
#include <string>

#include "engine/Debug.h"

namespace engine {

namespace {

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    float timeScale = 1.0f;
    int64_t frameCount = 0;
    bool inFixed = false;
};

TimeState& T() {
    static TimeState state;
    return state;
}

// Sums of float steps drift; a step that is due within this margin still runs.
constexpr double kEpsilon = 1e-6;

}  // namespace

void Time::ResetForTests() {
    T() = TimeState{};
}

float Time::deltaTime() {
    return T().inFixed ? kFixedDeltaTime : T().deltaTime;
}
float Time::unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
double Time::time() {
    return T().inFixed ? T().fixedTime : T().time;
}
double Time::unscaledTime() {
    return T().unscaledTime;
}
double Time::realtimeSinceStartup() {
    return T().unscaledTime;
}
double Time::fixedTime() {
    return T().fixedTime;
}
float Time::timeScale() {
    return T().timeScale;
}
int64_t Time::frameCount() {
    return T().frameCount;
}

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) {
        Debug::LogError("Time scale " + std::to_string(scale) + " refused: it must be a finite number >= 0");
        return;
    }
    T().timeScale = scale;
}

void Time::BeginFrame(double unscaledDelta) {
    TimeState& t = T();
    t.frameCount += 1;
    t.unscaledDeltaTime = static_cast<float>(unscaledDelta);
    t.deltaTime = static_cast<float>(unscaledDelta * t.timeScale);
    t.unscaledTime += unscaledDelta;
    t.time += unscaledDelta * t.timeScale;
}

bool Time::NextFixedStep() {
    TimeState& t = T();
    constexpr double step = 0.02;
    if (t.fixedTime + step > t.time + kEpsilon) return false;
    t.fixedTime += step;
    return true;
}

void Time::SetInFixedStep(bool inFixed) {
    T().inFixed = inFixed;
}

}  // namespace engine

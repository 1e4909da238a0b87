#pragma once

#include <cstdint>

namespace engine {

// The frame clock. Scaled values follow timeScale (ads drop it to 0.01); unscaled ones do not.
// The runtime advances it once per frame; headless runs advance it exactly by Step's delta.
// The readings are inline: every system and many components read them each frame.
class Time {
  public:
    // Seconds of this frame, scaled; during FixedUpdate it reads fixedDeltaTime.
    static float deltaTime() { return state_.inFixed ? kFixedDeltaTime : state_.deltaTime; }
    static float unscaledDeltaTime() { return state_.unscaledDeltaTime; }
    // Scaled seconds since start-up (during FixedUpdate: fixedTime).
    static double time() { return state_.inFixed ? state_.fixedTime : state_.time; }
    static double unscaledTime() { return state_.unscaledTime; }
    // Seconds since start-up on the frame clock, unaffected by the time scale.
    static double realtimeSinceStartup() { return state_.unscaledTime; }
    // The sum of the fixed steps run so far.
    static double fixedTime() { return state_.fixedTime; }
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    static float timeScale() { return state_.timeScale; }
    // Negative or non-finite scales are refused with an error; 0 stops scaled time (and fixed steps).
    static void SetTimeScale(float scale);
    // Frames begun since start-up (the first frame is 1).
    static int64_t frameCount() { return state_.frameCount; }

    static constexpr float kFixedDeltaTime = 0.02f;

  private:
    friend class Runtime;
    static void ResetForTests();
    static void BeginFrame(double unscaledDelta);
    static bool NextFixedStep();
    static void SetInFixedStep(bool inFixed) { state_.inFixed = inFixed; }

    struct State {
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        double time = 0.0;
        double unscaledTime = 0.0;
        double fixedTime = 0.0;
        float timeScale = 1.0f;
        int64_t frameCount = 0;
        bool inFixed = false;
    };
    static State state_;
};

}  // namespace engine

#pragma once

#include <cstdint>

namespace engine {

// The frame clock. Scaled values follow timeScale (ads drop it to 0.01); unscaled ones do not.
// The runtime advances it once per frame; headless runs advance it exactly by Step's delta.
class Time {
  public:
    // Seconds of this frame, scaled; during FixedUpdate it reads fixedDeltaTime.
    static float deltaTime();
    static float unscaledDeltaTime();
    // Scaled seconds since start-up (during FixedUpdate: fixedTime).
    static double time();
    static double unscaledTime();
    // Seconds since start-up on the frame clock, unaffected by the time scale.
    static double realtimeSinceStartup();
    // The sum of the fixed steps run so far.
    static double fixedTime();
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    static float timeScale();
    // Negative or non-finite scales are refused with an error; 0 stops scaled time (and fixed steps).
    static void SetTimeScale(float scale);
    // Frames begun since start-up (the first frame is 1).
    static int64_t frameCount();

    static constexpr float kFixedDeltaTime = 0.02f;

  private:
    friend class Runtime;
    static void ResetForTests();
    static void BeginFrame(double unscaledDelta);
    static bool NextFixedStep();
    static void SetInFixedStep(bool inFixed);
};

}  // namespace engine

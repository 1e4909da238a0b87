#pragma once

// Answers the platform's low-memory warning with three clean-up steps a quarter of a second apart (the
// unused assets, the heap, the Android runtime), run on the main thread through the SDK facade. Warnings
// within a second of game time of the last one are ignored. Lives for the process.
class LowMemoryManager {
  public:
    static constexpr float kStepDelay = 0.25f;
    static constexpr int kSteps = 3;
    static constexpr double kQuietSeconds = 1.0;

    static inline double lastTime = -1.0;
    static inline int index = 0;

    // Once, from the loading scene: listens to the platform's warning.
    static void Init();
    static void LowMemory();
    // The next clean-up step; a call after the last step only counts.
    static void Clear();
    static void GCCollectCorvel();
    static void GCCollectAndroid();
    static void ResetForTests();

  private:
    static inline bool inited_ = false;
};

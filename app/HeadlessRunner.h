#pragma once

#include <cstdint>
#include <string>

#include "app/CommandLine.h"

namespace app {

struct RunSummary {
    int64_t frames = 0;
    double gameSeconds = 0.0;  // unscaled frame time run
    double wallSeconds = 0.0;
};

// Presses the screen centre in one frame and releases it in the next, K times a game second (60 frames each).
class Tapper {
  public:
    explicit Tapper(double tapsPerSecond) : perFrame_(tapsPerSecond / 60.0) {}
    // Queues this frame's press or release, if any; call before each frame.
    void BeforeFrame();

  private:
    double perFrame_ = 0.0;
    double owed_ = 0.0;
    bool down_ = false;
};

// Runs the engine's frame loop at 60 frames per game second as fast as the machine allows: applies
// the data folder and seed, opens the preference store there, registers the game's scenes, loads build index
// 0 if there is one, runs until the given seconds have passed, the game quits, or SIGINT/SIGTERM arrives, and
// quits cleanly (OnApplicationQuit, preferences saved).
RunSummary RunHeadless(const Options& options);
// "status: soft 120, level 1, viewers 30, subscribers 2, frame 600"; empty before the save is loaded.
std::string FormatStatus(int64_t frame);
// "tapcast: 120 frames, 2.000 game seconds, 0.004 wall seconds"
std::string FormatSummary(const RunSummary& summary);

}  // namespace app

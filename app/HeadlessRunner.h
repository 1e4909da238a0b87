#pragma once

#include <cstdint>
#include <string>

#include "app/CommandLine.h"

namespace app {

struct RunSummary {
    int64_t frames = 0;
    double gameSeconds = 0.0;  // unscaled frame time run
    double wallSeconds = 0.0;
    // Non-zero when the run failed: 1 the game could not start (its assets are missing), 3 the start-up
    // ended in the report scene (the saved game could not be loaded). error says why.
    int exitCode = 0;
    std::string error;
};

// Runs the engine's frame loop at 60 frames per game second as fast as the machine allows: applies
// the data folder and seed, opens the preference store there, registers the game's scenes, loads build index
// 0 if there is one, runs until the given seconds have passed, the game quits, or SIGINT/SIGTERM arrives, and
// quits cleanly (OnApplicationQuit, preferences saved and closed). A start-up that ends in the report scene
// stops the run at once: nobody is there to send the report.
RunSummary RunHeadless(const Options& options);
// "status: soft 120, level 1, viewers 30, subscribers 2, frame 600"; empty before the save is loaded.
std::string FormatStatus(int64_t frame);
// "tapcast: 120 frames, 2.000 game seconds, 0.004 wall seconds"
std::string FormatSummary(const RunSummary& summary);

}  // namespace app

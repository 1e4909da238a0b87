#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/DeviceClock.h"

namespace app {

struct RunSummary {
    int64_t frames = 0;
    double gameSeconds = 0.0;  // unscaled frame time run
    double wallSeconds = 0.0;
    // The wall time the frames took (their steps only, not the waits for the network at start-up).
    double slowestFrameMs = 0.0;
    int64_t slowestFrame = 0;  // its frame number
    double medianFrameMs = 0.0;
    // When the game clock first took a server answer: its frame (0: never) and the wall seconds from the
    // first frame's start.
    int64_t serverTimeFrame = 0;
    double serverTimeWallSeconds = 0.0;
    // Non-zero when the run failed: 1 the game could not start (its assets are missing), 3 the start-up
    // ended in the report scene (the saved game could not be loaded). error says why.
    int exitCode = 0;
    std::string error;
};

// What a script does around the frames: before is asked before every frame and ends the run by returning
// false; after runs after every frame.
struct FrameHooks {
    std::function<bool()> before;
    std::function<void()> after;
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
// quits cleanly (OnApplicationQuit, preferences saved and closed). A start-up that ends in the report scene
// stops the run at once: nobody is there to send the report.
// With hooks (a script) the run ends when the hooks say so, and no status line is printed on its own. With
// --consent the consent dialogs are answered; without it (and without a script) a dialog that waits for the
// player is named once.
RunSummary RunHeadless(const Options& options, const FrameHooks& hooks = {});
// Whether a run's clock moves with its frames: when --clock-start sets it or the game's own time service
// (or nobody) tells the time; a run that asks another time server keeps the machine's clock.
bool ClockFollowsFramesIn(const Options& options);
// Where a run's clock starts: --clock-start's second, or nullopt for the machine's clock now.
std::optional<engine::DeviceClock::TimePoint> StartOfClock(const Options& options);
// "status: soft 120, level 1, viewers 30, subscribers 2, frame 600"; empty before the save is loaded.
std::string FormatStatus(int64_t frame);
// "tapcast: 120 frames, 2.000 game seconds, 0.004 wall seconds"
std::string FormatSummary(const RunSummary& summary);
// "tapcast: slowest frame 2.41 ms (frame 428), median 0.012 ms, server time at frame 431 (0.48 s)"
std::string FormatFrameStats(const RunSummary& summary);
// Collects frame wall times for --stats.
class FrameTimes {
  public:
    void Add(int64_t frame, double milliseconds);
    void Fill(RunSummary& summary);

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    int64_t serverTimeFrame_ = 0;
    double serverTimeWallSeconds_ = 0.0;
    std::vector<float> milliseconds_;
    double slowest_ = 0.0;
    int64_t slowestFrame_ = 0;
};

}  // namespace app

#include "app/HeadlessRunner.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>

#include "app/GameBoot.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/UiDump.h"

namespace app {

namespace {

std::atomic<bool> g_stop{false};

extern "C" void OnStopSignal(int) {
    g_stop.store(true);
}

constexpr double kFrame = 1.0 / 60.0;

}  // namespace

RunSummary RunHeadless(const Options& options) {
    const auto wallStart = std::chrono::steady_clock::now();
    if (options.dataDir) engine::Application::SetPersistentDataPath(*options.dataDir);
    if (options.seed) engine::Random::Seed(*options.seed);
    // The game keeps working on an unusable store (in memory); saving then reports the failure.
    std::string prefsError;
    if (!engine::Preferences::OpenDefault(&prefsError)) {
        engine::Debug::LogError("The preference store couldn't be opened: " + prefsError);
    }

    g_stop.store(false);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    struct sigaction oldInt {
    }, oldTerm{};
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);

    RegisterGameScenes();
    if (engine::SceneManager::sceneCountInBuildSettings() > 0) engine::SceneManager::LoadScene(0);

    RunSummary summary;
    // Whole frames, so "--seconds 2" is exactly 120 frames.
    const int64_t frameLimit = options.seconds ? static_cast<int64_t>(std::llround(*options.seconds * 60.0))
                                               : (options.dumpUi ? 1 : -1);
    while (!engine::Runtime::hasQuit() && !g_stop.load() && (frameLimit < 0 || summary.frames < frameLimit)) {
        engine::Runtime::Step(kFrame);
        ++summary.frames;
    }
    if (options.dumpUi) std::fputs(engine::ui::DumpUi().c_str(), stdout);
    engine::Runtime::Quit();

    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    summary.gameSeconds = static_cast<double>(summary.frames) * kFrame;
    summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return summary;
}

std::string FormatSummary(const RunSummary& s) {
    char line[160];
    std::snprintf(line, sizeof line, "tapcast: %lld frames, %.3f game seconds, %.3f wall seconds",
                  static_cast<long long>(s.frames), s.gameSeconds, s.wallSeconds);
    return line;
}

}  // namespace app

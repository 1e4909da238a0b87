// The running location scene, headless: one frame (goal: median under 50 us), one one-second tick with
// its income and money-box restart (goal: under 200 us), and one game hour of the whole game from the
// first scene (goal: under 5 wall seconds).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/GameBoot.h"
#include "app/HeadlessRunner.h"
#include "bench/support/QuietHeadlessRun.h"
#include "core/Metronome.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Application.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"

namespace {

std::string TempDir(const char* tag) {
    const auto dir = std::filesystem::temp_directory_path() /
                     (std::string("tapcast-bench-") + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A location scene with a loaded save, past its start, once per process.
void EnsureLocationScene() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    const std::string dir = TempDir("scene");
    engine::Application::SetPersistentDataPath(dir);
    std::string error;
    (void)engine::Preferences::Open(dir + "/prefs.sqlite", &error);
    RegisterGameScenes();
    (void)PlayerData::Load();
    PlayerData::ProgressWrapper()->IsSelectCharacterActive(false);
    engine::SceneManager::LoadScene("Location0");
    engine::Runtime::Run(2.0);
}

void BM_LocationFrame(benchmark::State& state) {
    EnsureLocationScene();
    for (auto _ : state) engine::Runtime::Step(1.0 / 60.0);
}
BENCHMARK(BM_LocationFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Tick(benchmark::State& state) {
    EnsureLocationScene();
    for (auto _ : state) {
        Metronome::HalfTactPassedEvent.Invoke();
        Metronome::TactPassedEvent.Invoke();
    }
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Last: it quits the runtime when the hour is over.
void BM_HeadlessHour(benchmark::State& state) {
    app::Options options;
    options.headless = true;
    options.seconds = 3600.0;
    options.dataDir = TempDir("hour");
    options.tapsPerSecond = 4.0;
    for (auto _ : state) {
        const app::RunSummary summary = benchsupport::RunHeadlessQuietly(options);
        state.counters["wall_s"] = summary.wallSeconds;
    }
}
BENCHMARK(BM_HeadlessHour)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

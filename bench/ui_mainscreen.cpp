// The main screen over the running location scene, headless: one frame with the heads-up display, the camera
// and the tap intensity (goal: median under 15 us), one tick that pays income and refreshes the display
// (goal: under 50 us), a tap's hit test with every popup loaded (goal: under 10 us), the monkey's listing of
// what it can press, and one game hour of play at 5 taps a second (goal: under 5 wall seconds).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/GameBoot.h"
#include "app/HeadlessRunner.h"
#include "app/UiProbe.h"
#include "bench/support/QuietHeadlessRun.h"
#include "core/Metronome.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/ObjectStore.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "ui/UIController.h"

namespace {

std::string TempDir(const char* tag) {
    const auto dir = std::filesystem::temp_directory_path() /
                     (std::string("tapcast-bench-ui-") + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A location scene with its main screen and a loaded save, past its start, once per process.
void EnsureMainScreen() {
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
    if (UIController::instance == nullptr) std::fputs("the main screen did not come up\n", stderr);
}

void BM_MainScreenFrame(benchmark::State& state) {
    EnsureMainScreen();
    for (auto _ : state) engine::Runtime::Step(1.0 / 60.0);
}
BENCHMARK(BM_MainScreenFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A tap's hit test on the main screen with every popup of the scene loaded (hidden until shown): the
// layouts brought up to date as a press does, then the front-to-back walk to the graphic that takes it
// (goal: under 10 us).
void BM_TapHitTest(benchmark::State& state) {
    EnsureMainScreen();
    const engine::Vector2 centre{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
    for (auto _ : state) {
        engine::ui::Canvas::ForceUpdateCanvases();
        benchmark::DoNotOptimize(engine::ui::EventSystem::Raycast(centre));
    }
}
BENCHMARK(BM_TapHitTest)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What the monkey can press on the main screen with every popup loaded: the layouts brought up to date, each
// widget's screen rect and one hit test for all their centres (the tree listed once, as it stays the same).
void BM_MonkeyListing(benchmark::State& state) {
    EnsureMainScreen();
    app::PressableWidgets widgets([](const engine::GameObject&) { return false; });
    for (auto _ : state) benchmark::DoNotOptimize(widgets.Now());
}
BENCHMARK(BM_MonkeyListing)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The listing after the tree changed, as it mostly is in play (a popup opened, a label switched on): every
// list is made again.
void BM_MonkeyListingAfterAChange(benchmark::State& state) {
    EnsureMainScreen();
    app::PressableWidgets widgets([](const engine::GameObject&) { return false; });
    for (auto _ : state) {
        engine::ObjectStore::TouchHierarchy();
        benchmark::DoNotOptimize(widgets.Now());
    }
}
BENCHMARK(BM_MonkeyListingAfterAChange)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The tick pays income, which changes the soft balance, which refreshes every label and the level bar.
void BM_TickWithDisplay(benchmark::State& state) {
    EnsureMainScreen();
    for (auto _ : state) {
        Metronome::HalfTactPassedEvent.Invoke();
        Metronome::TactPassedEvent.Invoke();
    }
}
BENCHMARK(BM_TickWithDisplay)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Last: it quits the runtime when the hour is over.
void BM_HourAtFiveTapsASecond(benchmark::State& state) {
    app::Options options;
    options.headless = true;
    options.seconds = 3600.0;
    options.dataDir = TempDir("hour");
    options.tapsPerSecond = 5.0;
    for (auto _ : state) {
        const app::RunSummary summary = benchsupport::RunHeadlessQuietly(options);
        state.counters["wall_s"] = summary.wallSeconds;
    }
}
BENCHMARK(BM_HourAtFiveTapsASecond)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

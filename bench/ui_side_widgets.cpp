// The main screen's side widgets over the running location scene, headless. Goal: a frame with the three
// boosters in, their rings running on their timers, next to the store links and the audience labels, stays
// under 60 us; the bare main screen is measured beside it for comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/GameBoot.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Application.h"
#include "engine/DeviceClock.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "ui/UIController.h"
#include "ui/widgets/UIBoosterButton.h"

namespace {

// A location scene with its main screen and a loaded save, past its start, once per process. The device
// clock stands still, so no offer runs out while it is measured.
void EnsureMainScreen() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    const auto dir =
        std::filesystem::temp_directory_path() / ("tapcast-bench-side-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    std::string error;
    (void)engine::Preferences::Open((dir / "prefs.sqlite").string(), &error);
    engine::DeviceClock::SetForTests(
        std::chrono::time_point_cast<std::chrono::microseconds>(engine::DeviceClock::UtcNow()));
    RegisterGameScenes();
    (void)PlayerData::Load();
    PlayerData::ProgressWrapper()->IsSelectCharacterActive(false);
    engine::SceneManager::LoadScene("Location0");
    engine::Runtime::Run(2.0);
    if (UIController::instance == nullptr) std::fputs("the main screen did not come up\n", stderr);
}

void BM_MainScreenFrameBoostersHidden(benchmark::State& state) {
    EnsureMainScreen();
    UIController::instance->HideAllBoosterButtons();
    engine::Runtime::Run(0.5);
    for (auto _ : state) engine::Runtime::Step(1.0 / 60.0);
}
BENCHMARK(BM_MainScreenFrameBoostersHidden)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_MainScreenFrameWithBoosters(benchmark::State& state) {
    EnsureMainScreen();
    UIController* ui = UIController::instance;
    ui->ShowSubscriberButton();
    ui->ShowSponsorButton();
    ui->ShowAdOfferButton();
    engine::Runtime::Run(0.5);
    int shown = 0;
    for (const auto& booster : ui->boosterButtons) shown += booster && booster->isTimerActive ? 1 : 0;
    if (shown != 3) state.SkipWithError("the boosters did not come in");
    for (auto _ : state) engine::Runtime::Step(1.0 / 60.0);
    ui->HideAllBoosterButtons();
    engine::Runtime::Run(0.5);
}
BENCHMARK(BM_MainScreenFrameWithBoosters)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

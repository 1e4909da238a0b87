// A location change from the tap to the new scene's first frame, without the curtain's own 3 s wait
// (goal: under 50 ms of work): the teardown and the curtain at the tap, then the save, the background
// load and the new scene's start once the wait is over.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameBoot.h"
#include "core/MainController.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "progression/locations/LocationList.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The garage of a player at level 30 (the room and the amateur studio are open), once per process.
void EnsureLocationScene() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    const auto dir =
        std::filesystem::temp_directory_path() / ("tapcast-bench-move-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    std::string error;
    (void)engine::Preferences::Open((dir / "prefs.sqlite").string(), &error);
    RegisterGameScenes();
    (void)PlayerData::Load();
    auto* progress = PlayerData::ProgressWrapper();
    progress->IsFirstSession(false);
    progress->IsSelectCharacterActive(false);
    progress->AddLevel(30 - progress->Level());
    engine::SceneManager::LoadScene("Location0");
    engine::Runtime::Run(2.0);
}

bool NewSceneRunning(int oldHandle) {
    if (engine::SceneManager::GetActiveScene().handle == oldHandle) return false;
    auto* main = engine::GameObject::FindObjectOfType<MainController>();
    return main != nullptr && main->isInited();
}

void BM_LocationChangeWithoutTheWait(benchmark::State& state) {
    EnsureLocationScene();
    int target = 1;
    for (auto _ : state) {
        const int oldHandle = engine::SceneManager::GetActiveScene().handle;
        if (!LocationList::Move(target)) {
            state.SkipWithError("the move was refused");
            break;
        }
        state.PauseTiming();
        // The curtain's wait, less the frame in which it ends.
        for (double waited = 0; waited < 3.0 - 1.5 * kFrame; waited += kFrame) engine::Runtime::Step(kFrame);
        state.ResumeTiming();
        for (int frame = 0; frame < 60 && !NewSceneRunning(oldHandle); ++frame) engine::Runtime::Step(kFrame);
        engine::Runtime::Step(kFrame);  // the new scene's first frame
        if (!NewSceneRunning(oldHandle)) {
            state.SkipWithError("the new scene never started");
            break;
        }
        target = target == 1 ? 2 : 1;
    }
}
BENCHMARK(BM_LocationChangeWithoutTheWait)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

}  // namespace

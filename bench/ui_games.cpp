// The slot machine screen, headless. Goal: a frame with the screen open and its reels spinning under
// 60 us (the reels, the swinging arrow, the lamps and the screen's own handlers together).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameBoot.h"
#include "data/save/PlayerData.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "progression/slots/SlotMachineController.h"
#include "ui/popups/SlotMachinePopup.h"
#include "ui/popups/UIPopupController.h"

namespace {

void BM_FrameWithSlotMachineScreenSpinning(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("tapcast-bench-games-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    std::string error;
    (void)engine::Preferences::Open((dir / "prefs.sqlite").string(), &error);
    RegisterGameComponents();
    (void)PlayerData::Load();
    engine::Random::Seed(1);

    auto* machineObject = engine::GameObject::Create("SlotMachine");
    auto* machine = machineObject->AddComponent<SlotMachineController>();
    machine->Init();
    auto* registry = engine::Instantiate("Popups/PopupLayer")->GetComponent<UIPopupController>();
    registry->Init();
    if (registry->ShowPopupByType(PopupType::SlotMachinePopup) == nullptr) {
        state.SkipWithError("the slot machine screen did not open");
        return;
    }
    engine::Runtime::Run(1.0);
    int spinningFrames = 0;
    for (auto _ : state) {
        // A new spin as soon as the last one has stopped, so every measured frame turns reels.
        if (machine->slotMachine->IsReady())
            (void)machine->slotMachine->Spin(machine->GetCombinationInfoList(false));
        engine::Runtime::Step(1.0 / 60.0);
        if (machine->slotMachine->IsSpinning()) ++spinningFrames;
    }
    state.counters["spinning_share"] =
        benchmark::Counter(static_cast<double>(spinningFrames) / static_cast<double>(state.iterations()));
    engine::DestroyImmediate(registry->gameObject());
    engine::DestroyImmediate(machineObject);
    engine::Preferences::Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FrameWithSlotMachineScreenSpinning)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

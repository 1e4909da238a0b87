// The slot machine's costs. Goals: one combination draw under 5 us; a headless frame with the reels
// spinning under 60 us.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "progression/slots/CombinationSelector.h"
#include "progression/slots/SlotMachine.h"

namespace {

using namespace Kestrova::SlotMachine;

// The ordinary outcomes of the shipped result table, on three reels.
std::vector<CombinationInfo> Outcomes() {
    return {{0, 40, {0, 0, 1}, {0}, false},
            {1, 15, {1, 1, 1}, {1}, false},
            {2, 20, {2, 2, 2}, {2}, false},
            {3, 15, {3, 3, 3}, {3}, false},
            {5, 10, {0, 2, 3}, {5}, false}};
}

void BM_CombinationDraw(benchmark::State& state) {
    engine::Random::Seed(1);
    const auto list = Outcomes();
    for (auto _ : state) benchmark::DoNotOptimize(CombinationSelector::Select(list));
}
BENCHMARK(BM_CombinationDraw);

void BM_FrameWithReelsSpinning(benchmark::State& state) {
    engine::Random::Seed(1);
    SlotMachineInfo info;
    info.cellsSettings_.CellSize = {90, 90};
    info.cellsSettings_.Spacing = 10;
    info.cellsSettings_.VisibleCellsCount = 3;
    info.cellsSettings_.UseDeform = true;
    info.cellsSettings_.ease = Ease::EaseInSine;
    for (int id = 0; id < 5; ++id)
        info.cellsSettings_.SpriteKit.push_back({id, "symbol_" + std::to_string(id)});
    info.slotsInfo_ = {{1.2f, 0.0f, -12.0f, true}, {1.2f, 0.25f, 0.0f, false}, {1.2f, 0.25f, 12.0f, false}};
    engine::GameObject* object = engine::GameObject::Create("Machine");
    auto* machine = object->AddComponent<SlotMachine>();
    machine->Init(info, 12.0f, SpinDirection::Down);
    const auto list = Outcomes();
    for (auto _ : state) {
        // A new spin as soon as the last one has shown its result, so every measured frame turns reels.
        if (machine->IsReady()) (void)machine->Spin(list);
        engine::Runtime::Step(1.0 / 60.0);
    }
    engine::DestroyImmediate(object);
}
BENCHMARK(BM_FrameWithReelsSpinning);

}  // namespace

// The object tree's own costs, as a popup and a location meet them: a tree of 40 (or 400) rows of 10 items
// (two components on each item besides its Transform) switched off and on again, every component's OnDisable
// and OnEnable running; and the same tree made, woken, started in a frame and destroyed. The large tree no
// longer fits in the processor's nearer caches.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace {

constexpr int kItems = 10;

class Shown : public engine::Component {
  public:
    int shown = 0;
    void OnEnable() override { benchmark::DoNotOptimize(++shown); }
    void OnDisable() override { benchmark::DoNotOptimize(--shown); }
};

class Label : public engine::Component {
  public:
    int woken = 0;
    int started = 0;
    void Awake() override { benchmark::DoNotOptimize(++woken); }
    void Start() override { benchmark::DoNotOptimize(++started); }
};

engine::GameObject* MakeTree(int rows) {
    engine::GameObject* root = engine::GameObject::Create("Popup");
    for (int r = 0; r < rows; ++r) {
        engine::GameObject* row = engine::GameObject::Create("Row", root->transform());
        row->AddComponent<Shown>();
        for (int i = 0; i < kItems; ++i) {
            engine::GameObject* item = engine::GameObject::Create("Item", row->transform());
            item->AddComponent<Shown>();
            item->AddComponent<Label>();
        }
    }
    return root;
}

int64_t Objects(int rows) {
    return 1 + rows * (kItems + 1);
}

void BM_TreeSwitchedOffAndOn(benchmark::State& state) {
    const auto rows = static_cast<int>(state.range(0));
    engine::GameObject* root = MakeTree(rows);
    // Start, and a fixed step: the classes' base frame hooks run once, so that, as in the game, the frame's
    // lists leave these components out.
    engine::Runtime::Step(0.05);
    for (auto _ : state) {
        root->SetActive(false);
        root->SetActive(true);
    }
    state.SetItemsProcessed(state.iterations() * Objects(rows));
    // The benchmark calls this function more than once: leave the scene as it was.
    engine::DestroyImmediate(root);
}
BENCHMARK(BM_TreeSwitchedOffAndOn)->Arg(40)->Arg(400);

void BM_TreeMadeStartedAndDestroyed(benchmark::State& state) {
    const auto rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        engine::GameObject* root = MakeTree(rows);
        engine::Runtime::Step(1.0 / 60);
        engine::DestroyImmediate(root);
    }
    state.SetItemsProcessed(state.iterations() * Objects(rows));
}
BENCHMARK(BM_TreeMadeStartedAndDestroyed)->Arg(40)->Arg(400);

}  // namespace

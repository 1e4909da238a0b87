// One headless frame with 1,000 updating components, against a plain loop of 1,000 virtual calls.
// Goal: the frame costs at most 5x the plain loop. And a frame of 100 running among 10,000 sleeping, and
// one with 1,000 routines waiting for seconds, and one with routines going on every frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"

namespace {

constexpr int kCount = 1000;

class Ticker : public engine::Component {
  public:
    int ticks = 0;
    void Update() override { benchmark::DoNotOptimize(++ticks); }
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};

struct PlainTicker : PlainBase {
    int ticks = 0;
    void Update() override { benchmark::DoNotOptimize(++ticks); }
};

void BM_EngineFrame(benchmark::State& state) {
    // Ten roots of a hundred children each, as a scene is laid out.
    std::vector<engine::Ref<engine::GameObject>> roots;
    for (int r = 0; r < kCount / 100; ++r) {
        engine::GameObject* root = engine::GameObject::Create("root");
        roots.emplace_back(root);
        for (int i = 0; i < 100; ++i)
            engine::GameObject::Create("item", root->transform())->AddComponent<Ticker>();
    }
    engine::Runtime::Step(1.0 / 60);  // Start
    for (auto _ : state) engine::Runtime::Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * kCount);
    // The benchmark calls this function more than once: leave the scene as it was.
    for (auto& root : roots) engine::DestroyImmediate(root.get());
}
BENCHMARK(BM_EngineFrame);

// The same hundred running components beside ten thousand asleep on hidden objects, as the hidden popups
// hold them: the frame's cost follows the ones that run, not the slots that sleep.
void BM_EngineFrameMostlyAsleep(benchmark::State& state) {
    std::vector<engine::Ref<engine::GameObject>> roots;
    for (int r = 0; r < 100; ++r) {
        engine::GameObject* popup = engine::GameObject::Create("popup");
        roots.emplace_back(popup);
        for (int i = 0; i < 100; ++i)
            engine::GameObject::Create("item", popup->transform())->AddComponent<Ticker>();
        engine::GameObject::Create("shown", popup->transform())->AddComponent<Ticker>();
    }
    engine::Runtime::Step(1.0 / 60);  // Start
    for (auto& popup : roots) {
        for (int i = 0; i < 100; ++i) popup->GetChild(i)->SetActive(false);
    }
    engine::Runtime::Step(1.0 / 60);
    for (auto _ : state) engine::Runtime::Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 100);
    for (auto& root : roots) engine::DestroyImmediate(root.get());
}
BENCHMARK(BM_EngineFrameMostlyAsleep);

engine::Routine EverySeconds(double seconds, int* wakes) {
    for (;;) {
        co_await engine::WaitForSeconds(seconds);
        benchmark::DoNotOptimize(++*wakes);
    }
}

// A thousand routines waiting for a few seconds each (as the game's timers, blinkers and reminders do): a
// frame looks only at the ones whose moment came, about one in a frame here.
void BM_EngineFrameRoutinesWaitingForSeconds(benchmark::State& state) {
    engine::GameObject* host = engine::GameObject::Create("host");
    auto* owner = host->AddComponent<engine::Component>();
    int wakes = 0;
    for (int i = 0; i < kCount; ++i) owner->StartRoutine(EverySeconds(5.0 + 0.01 * (i % 1000), &wakes));
    engine::Runtime::Step(1.0 / 60);
    for (auto _ : state) engine::Runtime::Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * kCount);
    state.counters["wakes"] = wakes;
    engine::DestroyImmediate(host);
}
BENCHMARK(BM_EngineFrameRoutinesWaitingForSeconds);

engine::Routine EveryFixedStep(int* wakes) {
    for (;;) {
        co_await engine::WaitForFixedUpdate();
        benchmark::DoNotOptimize(++*wakes);
    }
}

engine::Routine EveryEndOfFrame(int* wakes) {
    for (;;) {
        co_await engine::WaitForEndOfFrame();
        benchmark::DoNotOptimize(++*wakes);
    }
}

// A hundred routines that go on after each fixed step and a hundred at each end of the frame, as the chat's
// message maker and the camera's shake do: the cost of a wait begun and ended, per routine and frame.
void BM_EngineFrameRoutinesEveryFrame(benchmark::State& state) {
    engine::GameObject* host = engine::GameObject::Create("host");
    auto* owner = host->AddComponent<engine::Component>();
    int wakes = 0;
    for (int i = 0; i < 100; ++i) {
        owner->StartRoutine(EveryFixedStep(&wakes));
        owner->StartRoutine(EveryEndOfFrame(&wakes));
    }
    engine::Runtime::Step(1.0 / 60);
    for (auto _ : state) engine::Runtime::Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 200);
    state.counters["wakes"] = wakes;
    engine::DestroyImmediate(host);
}
BENCHMARK(BM_EngineFrameRoutinesEveryFrame);

// Real dynamic dispatch: keep the compiler from guessing the one implementation it can see.
__attribute__((optimize("no-devirtualize", "no-devirtualize-speculatively"))) void CallAll(
    const std::vector<std::unique_ptr<PlainBase>>& items) {
    for (const auto& item : items) item->Update();
}

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> items;
    for (int i = 0; i < kCount; ++i) items.push_back(std::make_unique<PlainTicker>());
    for (auto _ : state) {
        CallAll(items);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainVirtualLoop);

}  // namespace

// The tween step on its own, as the game's frames meet it: a few long tweens on transforms and values with
// a delayed call waiting, and short tweens made, played and dropped all the time (a tap's pop, a coin's
// flight).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

namespace {

using engine::GameObject;
using engine::Tweens;

constexpr float kFrame = 1.0f / 60.0f;

// Four live tweens a frame and a delayed call that never comes due.
void BM_TweenStepFourLive(benchmark::State& state) {
    GameObject* button = GameObject::Create("Button");
    GameObject* coin = GameObject::Create("Coin");
    float glow = 0.0f;
    int updates = 0;
    Tweens::Scale(*button->transform(), 1.1f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
    Tweens::LocalMoveY(*coin->transform(), 30.0f, 0.8f)
        .SetEase(engine::Ease::InOutCubic)
        .SetLoops(-1, engine::LoopType::Yoyo);
    Tweens::To([&] { return glow; }, [&](float v) { glow = v; }, 1.0f, 2.0f)
        .SetLoops(-1, engine::LoopType::Restart)
        .OnUpdate([&] { ++updates; });
    Tweens::PunchScale(*coin->transform(), {0.1f, 0.1f, 0.1f}, 0.5f, 5, 1.0f).SetLoops(-1);
    Tweens::DelayedCall(1.0e9f, [] {});
    for (auto _ : state) Tweens::Update(kFrame, kFrame);
    benchmark::DoNotOptimize(glow);
    state.counters["updates"] = static_cast<double>(updates);
    Tweens::KillAll();
    engine::DestroyImmediate(button);
    engine::DestroyImmediate(coin);
}
BENCHMARK(BM_TweenStepFourLive)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A short pop on a transform made, played to its end over six frames and dropped.
void BM_TweenShortPop(benchmark::State& state) {
    GameObject* target = GameObject::Create("Target");
    int completes = 0;
    for (auto _ : state) {
        Tweens::Scale(*target->transform(), 1.2f, 0.1f).SetEase(engine::Ease::OutBack).OnComplete([&] {
            ++completes;
        });
        for (int frame = 0; frame < 6; ++frame) Tweens::Update(kFrame, kFrame);
    }
    state.counters["completes"] = static_cast<double>(completes);
    Tweens::KillAll();
    engine::DestroyImmediate(target);
}
BENCHMARK(BM_TweenShortPop)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

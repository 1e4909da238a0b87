// Instantiating a screen-sized template: 500 objects holding 1,000 components (goal: under 5 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Json.h"
#include "engine/Template.h"
#include "engine/ReflectRegistry.h"

namespace {

// 1 root + 499 rows; the root and every row hold two components, with a reference and a bound call each.
engine::Json MakeTemplate() {
    using engine::Json;
    Json root = {{"name", "Screen"},
                 {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
                 {"components",
                  Json::array({{{"type", "Canvas"}}, {{"type", "VerticalLayoutGroup"}, {"spacing", 4}}})},
                 {"children", Json::array()}};
    for (int i = 0; i < 499; ++i) {
        const std::string name = "Row" + std::to_string(i);
        Json row = {
            {"name", name},
            {"rect", {{"anchoredPosition", {0, -40 * i}}, {"sizeDelta", {320, 36}}}},
            {"components",
             Json::array(
                 {{{"type", "Image"}, {"sprite", "row_bg"}, {"color", "#FFFFFFCC"}, {"fillAmount", 1}},
                  {{"type", "Button"},
                   {"targetGraphic", "@" + name},
                   {"onClick", Json::array({{{"target", "@"},
                                             {"component", "VerticalLayoutGroup"},
                                             {"method", "SetLayout"}}})}}})}};
        root["children"].push_back(std::move(row));
    }
    return root;
}

void BM_InstantiateTemplate500Objects1000Components(benchmark::State& state) {
    engine::RegisterEngineComponents();
    std::string error;
    const auto data = engine::Templates::FromJson(MakeTemplate(), "Bench.json", &error);
    if (!data) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        engine::GameObject* made = engine::Instantiate(*data, nullptr, &error);
        benchmark::DoNotOptimize(made);
        state.PauseTiming();
        engine::DestroyImmediate(made);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTemplate500Objects1000Components)->Unit(benchmark::kMillisecond);

}  // namespace

// Instantiating a screen-sized template: 500 objects holding 1,000 components (goal: under 5 ms); reading
// every data file of the game (templates, scenes, catalogues) with the game's reader beside the full parser.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Application.h"

#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Json.h"
#include "engine/Template.h"
#include "engine/ReflectRegistry.h"

namespace {

// 1 root + 499 rows; the root and every row hold two components, with a reference and a bound call each.
engine::Json MakeTemplate() {
    using engine::Json;
    // The root is the one object here with a VerticalLayoutGroup, the component that every row's
    // button names in its bound call.
    Json root = {{"name", "Screen"},
                 {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
                 {"components",
                  Json::array({{{"type", "Canvas"}}, {{"type", "VerticalLayoutGroup"}, {"spacing", 4}}})},
                 {"children", Json::array()}};
    // Rows are 36 high and 40 apart, so row 3 sits at -120 with a gap of 4 above it. The index in
    // the name keeps each row's "@" reference distinct from the others.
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
        // Moved, since the row is a nested tree that would otherwise be copied whole.
        root["children"].push_back(std::move(row));
    }
    return root;
}

void BM_InstantiateTemplate500Objects1000Components(benchmark::State& state) {
    engine::RegisterEngineComponents();
    std::string error;
    // The JSON is turned into a template once, before the loop, so the timing covers Instantiate
    // alone and not the reading of the description.
    const auto data = engine::Templates::FromJson(MakeTemplate(), "Bench.json", &error);
    if (!data) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        engine::GameObject* made = engine::Instantiate(*data, nullptr, &error);
        benchmark::DoNotOptimize(made);
        // The copy is destroyed with the clock stopped: the teardown stays out of the figure, and
        // the scene does not grow by 500 objects with each iteration.
        state.PauseTiming();
        engine::DestroyImmediate(made);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTemplate500Objects1000Components)->Unit(benchmark::kMillisecond);

// The text of every .json file under the assets, read from disk once.
const std::vector<std::string>& DataFiles() {
    // A static local, so the lambda runs on the first call only and later calls return the same
    // vector. Both readers therefore work on identical texts in the same order.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(engine::Application::assetsPath())) {
            // The extension is compared exactly, so a name ending in .JSON is passed over.
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            std::string text;
            // A file that cannot be read is left out of the list, and so out of the byte count as
            // well.
            if (engine::Files::Read(entry.path().string(), text)) out.push_back(std::move(text));
        }
        return out;
    }();
    return texts;
}

// Called after the timed loop, when the iteration count is final. It multiplies one pass by that
// count: files of 1,000 and 2,000 bytes read in 10 iterations make 30,000 bytes.
void SetBytes(benchmark::State& state) {
    std::size_t bytes = 0;
    for (const std::string& text : DataFiles()) bytes += text.size();
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}

// One iteration is a pass over all the files, so the time is for the whole set and the bytes per
// second give the reader's rate.
void BM_ReadEveryDataFile(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& text : DataFiles())
            benchmark::DoNotOptimize(engine::ParseJson(text, nullptr, 256));
    }
    SetBytes(state);
}
BENCHMARK(BM_ReadEveryDataFile)->Unit(benchmark::kMillisecond);

// The yardstick for BM_ReadEveryDataFile: the same passes over the same texts through Json::parse,
// with the bytes counted the same way, so the two rates compare directly.
void BM_ReadEveryDataFileWithTheFullParser(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& text : DataFiles()) benchmark::DoNotOptimize(engine::Json::parse(text));
    }
    SetBytes(state);
}
BENCHMARK(BM_ReadEveryDataFileWithTheFullParser)->Unit(benchmark::kMillisecond);

}  // namespace

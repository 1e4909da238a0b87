// Loading every balance table from the assets, and one table lookup once the index is built.
#include <benchmark/benchmark.h>

#include "data/tables/BalanceTables.h"
#include "data/localization/Localizator.h"
#include "engine/Debug.h"

using Data::BalanceTables::BalanceTables;

namespace {

void QuietLog() {
    engine::Debug::SetEchoLevel(engine::LogType::Error);
}

// Goal: all eighteen tables load in well under 20 ms.
void BM_LoadAllBalanceTables(benchmark::State& state) {
    QuietLog();
    for (auto _ : state) {
        auto registry = BalanceTables::LoadAsset(BalanceTables::AssetPath());
        if (!registry || registry->GetTablesCount() != 18) state.SkipWithError("the tables did not load");
        benchmark::DoNotOptimize(registry);
    }
}
BENCHMARK(BM_LoadAllBalanceTables)->Unit(benchmark::kMillisecond);

// Goal: the eighteen tables and the eight-language localization together under 20 ms.
void BM_LoadTablesAndLocalization(benchmark::State& state) {
    QuietLog();
    for (auto _ : state) {
        auto registry = BalanceTables::LoadAsset(BalanceTables::AssetPath());
        Kestrova::Localization::Localizator::ParseTranslations();
        if (!registry || Kestrova::Localization::Localizator::GeneralTable() == nullptr)
            state.SkipWithError("the tables did not load");
        benchmark::DoNotOptimize(registry);
    }
}
BENCHMARK(BM_LoadTablesAndLocalization)->Unit(benchmark::kMillisecond);

// Goal: one lookup under 100 ns after the first.
void BM_TableLookup(benchmark::State& state) {
    QuietLog();
    BalanceTables* registry = BalanceTables::Instance();
    if (registry == nullptr) {
        state.SkipWithError("the tables did not load");
        return;
    }
    (*registry)["LevelUp"]->GetPrice("LevelUp", 1);
    int level = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize((*registry)["LevelUp"]->GetPrice("LevelUp", level));
        level = level % 250 + 1;
    }
}
BENCHMARK(BM_TableLookup);

}  // namespace

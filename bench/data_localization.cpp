#include <benchmark/benchmark.h>

#include <string>

#include "data/localization/LocalizationTable.h"
#include "data/localization/Localizator.h"

using Kestrova::Localization::Localizator;

// The start-up cost: finding the shipped tables, reading every language column, filling the current one.
// Must stay well under 20 ms together with the balance tables.
static void BM_LoadEightLanguageLocalization(benchmark::State& state) {
    for (auto _ : state) {
        Localizator::ParseTranslations();
        benchmark::DoNotOptimize(Localizator::GeneralTable());
    }
    state.counters["keys"] =
        static_cast<double>(Localizator::GeneralTable() ? Localizator::GeneralTable()->table.size() : 0);
}
BENCHMARK(BM_LoadEightLanguageLocalization)->Unit(benchmark::kMillisecond);

// A language change points every table at that language's texts (read the first time, then kept) before
// the texts on screen refresh.
static void BM_SwitchLanguage(benchmark::State& state) {
    Localizator::EnsureParsed();
    bool russian = false;
    for (auto _ : state) {
        russian = !russian;
        if (russian)
            Localizator::LocalizatorSetRussian();
        else
            Localizator::LocalizatorSetEnglish();
    }
}
BENCHMARK(BM_SwitchLanguage)->Unit(benchmark::kMillisecond);

// The lookup every label makes.
static void BM_LocalizedLookup(benchmark::State& state) {
    Localizator::EnsureParsed();
    const std::string key = "chat_equipment_mouse_3";
    for (auto _ : state) benchmark::DoNotOptimize(Localizator::localized(key));
}
BENCHMARK(BM_LocalizedLookup);

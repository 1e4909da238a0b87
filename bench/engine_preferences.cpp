/*
 * Times engine::Preferences::Save on a store kept in a temporary folder made for this run. Every
 * iteration first sets all the keys with the clock stopped, so only the save itself is measured.
 * The store is closed before its folder is deleted.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Preferences.h"

namespace fs = std::filesystem;

// Saving after a busy session: 2,000 keys changed since the last save, in one transaction.
static void BM_SaveTwoThousandChangedKeys(benchmark::State& state) {
    // mkdtemp overwrites the six X's in place, so the string must be writable, and afterwards it
    // holds the real folder's path.
    std::string pattern = (fs::temp_directory_path() / "tapcast-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    const std::string path = (fs::path(pattern) / "prefs.sqlite").string();
    if (!engine::Preferences::Open(path)) {
        state.SkipWithError("cannot open the store");
        return;
    }
    std::vector<std::string> keys;
    for (int i = 0; i < 2000; ++i) keys.push_back("bench_key_" + std::to_string(i));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new round gives every key a value it did not have at the last save: in round 3 they
        // are 3, 1.5 and "value 3".
        ++round;
        for (size_t i = 0; i < keys.size(); ++i) {
            switch (i % 3) {
                case 0:
                    engine::Preferences::SetInt(keys[i], round);
                    break;
                case 1:
                    engine::Preferences::SetFloat(keys[i], static_cast<float>(round) * 0.5f);
                    break;
                default:
                    engine::Preferences::SetString(keys[i], "value " + std::to_string(round));
                    break;
            }
        }
        state.ResumeTiming();
        if (!engine::Preferences::Save()) state.SkipWithError("save failed");
    }
    engine::Preferences::Close();
    fs::remove_all(pattern);
}
BENCHMARK(BM_SaveTwoThousandChangedKeys)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The game as a player's machine runs it: the real tapcast program, start-up included, for one game hour at
// five taps a second (goal: under 2 s of processor time), and the same hour of random play under --script
// (monkey 3600). Beside them the same hour played in this process through the headless runner, so the
// program's figure and the in-process one are read side by side and cannot drift apart unseen.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/HeadlessRunner.h"
#include "bench/support/QuietHeadlessRun.h"

namespace {

namespace fs = std::filesystem;

// The tapcast program built beside this one, unless TAPCAST_BINARY names another.
std::string Program() {
    if (const char* named = std::getenv("TAPCAST_BINARY"); named && *named) return named;
    return (fs::read_symlink("/proc/self/exe").parent_path() / "tapcast").string();
}

fs::path Folder(const std::string& tag) {
    const fs::path dir =
        fs::temp_directory_path() / ("tapcast-bench-player-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double CpuSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// Plays the program with the arguments on a fresh data folder, its output thrown away; reports the processor
// time per run as cpu_s (the wall time is the benchmark's own, disk syncs of the saves included).
void MeasureProgram(benchmark::State& state, const std::string& args) {
    const double cpuBefore = CpuSeconds(RUSAGE_CHILDREN);
    for (auto _ : state) {
        const fs::path data = Folder("data");
        // The game may only reach this machine: the start-up requests fail at once instead of waiting on the
        // net.
        const std::string cmd = "TAPCAST_LOOPBACK_ONLY=1 " + Program() + " --data-dir " + data.string() +
                                " " + args + " >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError(("tapcast " + args + " failed").c_str());
            return;
        }
    }
    state.counters["cpu_s"] = benchmark::Counter((CpuSeconds(RUSAGE_CHILDREN) - cpuBefore) /
                                                 static_cast<double>(state.iterations()));
}

void BM_PlayerHour(benchmark::State& state) {
    MeasureProgram(state, "--headless --seconds 3600 --taps-per-second 5");
}

void BM_PlayerMonkeyHour(benchmark::State& state) {
    const fs::path script = Folder("script") / "monkey.txt";
    std::ofstream(script) << "monkey 3600 1\n";
    MeasureProgram(state, "--script " + script.string());
}

// The same hour in this process, through the runner the program's --headless uses. Last: it quits the
// runtime when the hour is over.
void BM_InProcessHour(benchmark::State& state) {
    app::Options options;
    options.headless = true;
    options.seconds = 3600.0;
    options.tapsPerSecond = 5.0;
    options.dataDir = Folder("in-process").string();
    const double cpuBefore = CpuSeconds(RUSAGE_SELF);
    for (auto _ : state) {
        const app::RunSummary summary = benchsupport::RunHeadlessQuietly(options);
        if (summary.exitCode != 0) state.SkipWithError(summary.error.c_str());
    }
    state.counters["cpu_s"] = benchmark::Counter(CpuSeconds(RUSAGE_SELF) - cpuBefore);
}

BENCHMARK(BM_PlayerHour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlayerMonkeyHour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_InProcessHour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

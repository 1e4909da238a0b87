// A script costs nothing measurable over the game itself (goal: within 5 %): one game hour from a first start
// with --seconds 3600, the same hour as "wait 3600" under --script, and as a script of 10,000 commands (waits
// and checks, 3600 game seconds in all). Each run is the real tapcast program with a fresh data folder, so
// every run plays the same first start.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The tapcast program built beside this one, unless TAPCAST_BINARY names another.
std::string Program() {
    if (const char* named = std::getenv("TAPCAST_BINARY"); named && *named) return named;
    return (fs::read_symlink("/proc/self/exe").parent_path() / "tapcast").string();
}

fs::path Folder() {
    const fs::path dir = fs::temp_directory_path() / ("tapcast-bench-script-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// Runs tapcast with the arguments, its output thrown away, on a new data folder; false when it fails.
bool Play(const std::string& args) {
    const fs::path data = Folder() / "data";
    fs::remove_all(data);
    // The game may only reach this machine: the start-up requests fail at once instead of waiting on the net.
    const std::string cmd = "TAPCAST_LOOPBACK_ONLY=1 " + Program() + " --data-dir " + data.string() + " " +
                            args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string WriteScript(const char* name, const std::string& text) {
    const fs::path file = Folder() / name;
    std::ofstream(file) << text;
    return file.string();
}

double ChildCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Wall time is mostly the disk's (a save every five game seconds, each synced); the game's own cost shows in
// the program's processor time, reported as cpu_s per run.
void Measure(benchmark::State& state, const std::string& args) {
    const double cpuBefore = ChildCpuSeconds();
    for (auto _ : state) {
        if (!Play(args)) {
            state.SkipWithError(("tapcast " + args + " failed").c_str());
            return;
        }
    }
    state.counters["cpu_s"] =
        benchmark::Counter((ChildCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations()));
}

void BM_HourWithSeconds(benchmark::State& state) {
    Measure(state, "--headless --seconds 3600");
}

void BM_HourAsScriptWait(benchmark::State& state) {
    Measure(state, "--script " + WriteScript("wait.txt", "wait 3600\n"));
}

void BM_HourAsTenThousandCommands(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "wait 0.72\nexpect-missing Popup\n";
    Measure(state, "--script " + WriteScript("commands.txt", text));
}

BENCHMARK(BM_HourWithSeconds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_HourAsScriptWait)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_HourAsTenThousandCommands)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

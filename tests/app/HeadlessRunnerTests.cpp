#include "app/HeadlessRunner.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

struct Result {
    int exitCode = -1;
    std::string out;
};

// Runs the built tapcast binary with the arguments and collects its standard output.
Result RunTapcast(const std::string& args) {
    Result r;
    const std::string cmd = std::string(TAPCAST_BINARY) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), pipe)) r.out += buf.data();
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class HeadlessRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tapcast-runner-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

}  // namespace

TEST_F(HeadlessRunnerTest, RunsSixtyFramesPerGameSecondAndPrintsASummary) {
    const Result r = RunTapcast("--headless --seconds 2 --seed 7 --data-dir " + dir.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::smatch m;
    const std::regex line(R"(tapcast: (\d+) frames, ([0-9.]+) game seconds, ([0-9.]+) wall seconds\n)");
    ASSERT_TRUE(std::regex_search(r.out, m, line)) << r.out;
    EXPECT_EQ(m[1], "120");
    EXPECT_EQ(m[2], "2.000");
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite")) << "the preference store lives in the data folder";
}

TEST_F(HeadlessRunnerTest, BadCommandLinesFailWithUsage) {
    for (const char* args : {"--headless --seconds", "--headless --seconds -1", "--headless --seconds abc",
                             "--headless --seed x", "--headless --frobnicate", "--headless --data-dir"}) {
        EXPECT_EQ(RunTapcast(args).exitCode, 2) << args;
    }
}

TEST_F(HeadlessRunnerTest, WithoutSecondsItRunsUntilSigtermThenQuitsCleanly) {
    const std::string out = (dir / "out.txt").string();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::freopen(out.c_str(), "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        const std::string dataDir = dir.string();
        execl(TAPCAST_BINARY, TAPCAST_BINARY, "--headless", "--data-dir", dataDir.c_str(), nullptr);
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    FILE* f = std::fopen(out.c_str(), "r");
    ASSERT_NE(f, nullptr);
    // Status lines come first; the summary is the last line.
    std::array<char, 512> buf{};
    std::string text;
    while (std::fgets(buf.data(), buf.size(), f)) text = buf.data();
    std::fclose(f);
    EXPECT_NE(text.find("frames"), std::string::npos) << text;
}

#include "BuildPaths.h"
#include "app/HeadlessRunner.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <optional>
#include <thread>
#include <vector>

#include "data/save/PlayerData.h"
#include "data/save/ResourcesDataWrapper.h"
#include "data/save/SPlayerPrefs.h"
#include "engine/Application.h"
#include "engine/Preferences.h"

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
        // The game's requests may only reach this machine, however the test is started: they fail at once.
        setenv("TAPCAST_LOOPBACK_ONLY", "1", 1);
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
                             "--headless --seed x", "--headless --frobnicate", "--headless --data-dir",
                             "--headless --taps-per-second 31", "--headless --taps-per-second -2"}) {
        EXPECT_EQ(RunTapcast(args).exitCode, 2) << args;
    }
}

namespace {

std::string ReadFile(const fs::path& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "r")) {
        std::array<char, 4096> buf{};
        std::size_t n = 0;
        while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) text.append(buf.data(), n);
        std::fclose(f);
    }
    return text;
}

}  // namespace

// The terminal shows warnings and errors unless asked for more; the log file in the data folder has it all.
TEST_F(HeadlessRunnerTest, TheTerminalShowsTheLogLevelAskedForAndTheDataFolderKeepsTheWholeLog) {
    struct Case {
        const char* level;  // nullptr: the default
        bool infoOnTerminal;
    };
    for (const Case c :
         {Case{nullptr, false}, Case{"warning", false}, Case{"error", false}, Case{"info", true}}) {
        const std::string name = c.level ? c.level : "default";
        SCOPED_TRACE(name);
        const fs::path data = dir / name;
        const fs::path err = dir / (name + ".err");
        std::string args = "--headless --seconds 2 --data-dir " + data.string();
        if (c.level) args += std::string(" --log-level ") + c.level;
        const std::string cmd = std::string(TAPCAST_BINARY) + " " + args + " >/dev/null 2>" + err.string();
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string terminal = ReadFile(err);
        EXPECT_EQ(terminal.find("] info: ") != std::string::npos, c.infoOnTerminal)
            << terminal.substr(0, 2000);
        const std::string log = ReadFile(data / "tapcast.log");
        EXPECT_NE(log.find("] info: "), std::string::npos) << "every level reaches the log file";
    }
    EXPECT_EQ(RunTapcast("--headless --seconds 1 --log-level loud --data-dir " + dir.string()).exitCode, 2);
}

// Whether the process has a handler of its own for SIGTERM (the caught-signals mask of /proc/PID/status).
static bool CatchesSigterm(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (SIGTERM - 1)) & 1ULL;
    }
    return false;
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
    // The signal goes once the game catches it, however long a busy machine takes to start the program.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!CatchesSigterm(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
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

// A stop sent before the game is ready is held pending (the launcher blocked it, and a blocked signal
// survives exec), so it reaches the game at the moment the game first lets it through: the start-up window
// where a stop used to be forgotten, or to kill the game unsaved, is met every time, not by chance.
TEST_F(HeadlessRunnerTest, AStopThatComesWhileTheGameStartsEndsTheRunNormally) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal);
        const std::string out = (dir / "early.txt").string();
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            sigset_t stops;
            sigemptyset(&stops);
            sigaddset(&stops, signal);
            sigprocmask(SIG_BLOCK, &stops, nullptr);
            raise(signal);
            std::freopen(out.c_str(), "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            const std::string dataDir = dir.string();
            execl(TAPCAST_BINARY, TAPCAST_BINARY, "--headless", "--seconds", "600", "--data-dir",
                  dataDir.c_str(), nullptr);
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        std::ifstream in(out);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::smatch m;
        ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(tapcast: (\d+) frames)"))) << text;
        EXPECT_LT(std::stoll(m[1]), 600 * 60) << "the stop was forgotten and the run played to its end";
    }
}

namespace {

struct Status {
    double soft = 0.0;
    int level = 0;
    long long frame = 0;
};

// Loads the save a run left in the folder, as the next start would; nullopt when it does not load.
std::optional<double> SavedSoftCurrency(const fs::path& dataDir) {
    engine::Application::SetPersistentDataPath(dataDir.string());
    SPlayerPrefs::ReloadSettings();
    std::string error;
    if (!engine::Preferences::Open((dataDir / "prefs.sqlite").string(), &error)) return std::nullopt;
    std::optional<double> soft;
    if (PlayerData::Load()) soft = PlayerData::ResourcesWrapper()->SoftCurrency();
    engine::Preferences::Close();
    return soft;
}

// The status lines of a run's output, in order.
std::vector<Status> StatusLines(const std::string& out) {
    std::vector<Status> lines;
    const std::regex line(R"(status: soft (\d+), level (\d+), viewers \d+, subscribers \d+, frame (\d+))");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it) {
        lines.push_back(Status{std::stod((*it)[1]), std::stoi((*it)[2]), std::stoll((*it)[3])});
    }
    return lines;
}

}  // namespace

TEST_F(HeadlessRunnerTest, TapsEarnIncomeShownOnceAGameSecondAndASecondRunGoesOnFromTheSave) {
    // The player chooses the streamer first; only then do taps and ticks pay.
    const fs::path choose = dir / "choose.txt";
    {
        std::ofstream script(choose);
        script << "until Location 60\npress "
                  "MainGame/StreamerScreens/StartCustomization/Screen/Panel/PlayButton\nquit\n";
    }
    const Result chosen =
        RunTapcast("--consent accept --data-dir " + dir.string() + " --script " + choose.string());
    ASSERT_EQ(chosen.exitCode, 0) << chosen.out;
    const Result first =
        RunTapcast("--headless --seconds 900 --taps-per-second 4 --data-dir " + dir.string());
    ASSERT_EQ(first.exitCode, 0);
    const auto lines = StatusLines(first.out);
    ASSERT_GE(lines.size(), 10u) << first.out;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].frame, lines[i - 1].frame + 60);
        EXPECT_GE(lines[i].soft, lines[i - 1].soft);
    }
    EXPECT_GT(lines.back().soft, 0.0) << "with the streamer chosen, taps and ticks pay";
    EXPECT_NE(first.out.rfind("tapcast: 54000 frames"), std::string::npos);
    EXPECT_EQ(SavedSoftCurrency(dir), lines.back().soft) << "quitting saved the last state";

    const Result second = RunTapcast("--headless --seconds 900 --data-dir " + dir.string());
    const auto again = StatusLines(second.out);
    ASSERT_FALSE(again.empty()) << second.out;
    EXPECT_EQ(again.front().soft, lines.back().soft) << "the second run starts where the first stopped";
    EXPECT_GE(again.back().soft, again.front().soft);
}

// Kills the game at random moments: each time the save still loads and holds what the game had five game
// seconds (plus one status line) before the kill. Odd rounds kill at any moment, start-up included; even
// rounds wait until the game is under way, however slow the machine. A round only counts when the kill met a
// game that had already earned something six game seconds earlier; enough rounds must count, or the test
// proved nothing.
class HeadlessRunnerKillTest : public HeadlessRunnerTest, public ::testing::WithParamInterface<int> {};

namespace {

std::string ReadAll(const std::string& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "r")) {
        std::array<char, 512> buf{};
        while (std::fgets(buf.data(), buf.size(), f)) text += buf.data();
        std::fclose(f);
    }
    return text;
}

// What the save must hold at least after a kill, from the status lines the game printed before it.
double Owed(const std::vector<Status>& lines) {
    if (lines.empty()) return 0.0;
    const long long mustHave = lines.back().frame - 6 * 60;
    double owed = 0.0;
    for (const Status& s : lines) {
        if (s.frame <= mustHave) owed = s.soft;
    }
    return owed;
}

}  // namespace

TEST_P(HeadlessRunnerKillTest, AKillAtAnyMomentLosesAtMostTheLastFiveGameSeconds) {
    std::srand(static_cast<unsigned>(GetParam()));
    constexpr int kRounds = 25;
    constexpr int kEffectiveKillsNeeded = 12;
    int effective = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::string out = (dir / "kill.txt").string();
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::freopen(out.c_str(), "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            const std::string dataDir = dir.string();
            execl(TAPCAST_BINARY, TAPCAST_BINARY, "--headless", "--taps-per-second", "6", "--data-dir",
                  dataDir.c_str(), nullptr);
            _exit(127);
        }
        if (round % 2 == 0) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (Owed(StatusLines(ReadAll(out))) <= 0.0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + std::rand() % 150));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the game must still be running when it is killed (round " << round << ")";
        ASSERT_TRUE(fs::exists(out));
        const auto killed = StatusLines(ReadAll(out));

        const std::optional<double> saved = SavedSoftCurrency(dir);
        ASSERT_TRUE(saved.has_value()) << "the save must load after a kill (round " << round << ")";
        if (killed.empty()) continue;
        const double owed = Owed(killed);
        EXPECT_GE(*saved, owed) << "round " << round << ", killed at frame " << killed.back().frame;
        if (owed > 0.0) ++effective;
    }
    EXPECT_GE(effective, kEffectiveKillsNeeded) << "of " << kRounds << " kills, too few met a game under way";
}

INSTANTIATE_TEST_SUITE_P(Seeds, HeadlessRunnerKillTest, ::testing::Values(1, 2, 3, 4));

// ---- stops, the data folder and failed starts ----

#include <fstream>

#include <fcntl.h>
#include <sqlite3.h>

#include "engine/Crypto.h"

namespace {

struct Output {
    int exitCode = -1;
    std::string text;  // standard output and standard error together
};

Output RunTapcastWithErrors(const std::string& args, const std::string& env = "") {
    Output r;
    const std::string cmd =
        "env TAPCAST_LOOPBACK_ONLY=1 " + env + " " + std::string(TAPCAST_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), pipe)) r.text += buf.data();
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Starts a headless game on the folder with no time limit; its output goes to log. stdoutClosed gives it a
// standard output whose reader has gone.
pid_t StartGame(const fs::path& dataDir, const fs::path& log, bool stdoutClosed = false) {
    int fds[2] = {-1, -1};
    if (stdoutClosed && pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        if (stdoutClosed) {
            close(fds[0]);
            dup2(fds[1], STDOUT_FILENO);
        } else {
            std::freopen(log.c_str(), "w", stdout);
        }
        std::freopen("/dev/null", "w", stderr);
        const std::string data = dataDir.string();
        execl(TAPCAST_BINARY, TAPCAST_BINARY, "--headless", "--data-dir", data.c_str(), nullptr);
        _exit(127);
    }
    if (stdoutClosed) {
        close(fds[0]);
        close(fds[1]);
    }
    return pid;
}

// Waits until the game holds its folder (its process id is in the lock file) and has saved once; a busy
// machine may take long to start it, so the bound is only there to end a hang.
bool WaitUntilRunning(const fs::path& dataDir, pid_t pid) {
    for (int i = 0; i < 120 * 40; ++i) {
        std::ifstream in(dataDir / "tapcast.lock");
        long holder = 0;
        if (in >> holder && holder == pid && fs::exists(dataDir / "prefs.sqlite.backup")) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// Rows in a copy of prefs.sqlite taken alone, without the log files beside it.
int RowsInACopyOfTheStoreFile(const fs::path& dataDir) {
    const fs::path copyDir = dataDir / "copy";
    fs::create_directories(copyDir);
    fs::copy_file(dataDir / "prefs.sqlite", copyDir / "prefs.sqlite", fs::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2((copyDir / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            rows = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    fs::remove_all(copyDir);
    return rows;
}

}  // namespace

TEST_F(HeadlessRunnerTest, EveryNormalStopLeavesTheWholeStoreInItsFile) {
    const struct {
        const char* name;
        int signal;  // 0: the run ends by itself
        bool stdoutClosed;
    } cases[] = {{"SIGTERM", SIGTERM, false},      {"SIGINT", SIGINT, false},
                 {"SIGHUP", SIGHUP, false},        {"SIGQUIT", SIGQUIT, false},
                 {"closed output", SIGTERM, true}, {"end of --seconds", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir / c.name;
        fs::create_directories(data);
        if (c.signal == 0) {
            ASSERT_EQ(RunTapcast("--headless --seconds 10 --data-dir '" + data.string() + "'").exitCode, 0);
        } else {
            const pid_t pid = StartGame(data, dir / "out.txt", c.stdoutClosed);
            ASSERT_GT(pid, 0);
            ASSERT_TRUE(WaitUntilRunning(data, pid));
            if (c.stdoutClosed)
                std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a status line
            kill(pid, c.signal);
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status))
                << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
        EXPECT_FALSE(fs::exists(data / "prefs.sqlite-wal") && fs::file_size(data / "prefs.sqlite-wal") > 0);
        EXPECT_GT(RowsInACopyOfTheStoreFile(data), 0);
    }
}

TEST_F(HeadlessRunnerTest, ASecondGameOnTheSameFolderSaysWhoHoldsItAndExitsWithTwo) {
    const pid_t first = StartGame(dir, dir / "out.txt");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitUntilRunning(dir, first));
    const Output second = RunTapcastWithErrors("--headless --seconds 1 --data-dir " + dir.string());
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_NE(second.text.find("in use by process " + std::to_string(first)), std::string::npos)
        << second.text;
    kill(first, SIGTERM);
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(RunTapcast("--headless --seconds 1 --data-dir " + dir.string()).exitCode, 0) << "free again";
}

TEST_F(HeadlessRunnerTest, AFolderThatCannotBeUsedOrMissingAssetsExitWithOne) {
    std::ofstream(dir / "plain-file") << "x";
    const struct {
        const char* name;
        std::string args;
        std::string env;
        const char* says;
    } cases[] = {
        {"data folder name too long", "--data-dir " + (dir / std::string(300, 'n')).string(), "",
         "File name too long"},
        {"default folder under a file", "", "XDG_DATA_HOME=" + (dir / "plain-file").string(), "plain-file"},
        {"no assets", "--data-dir " + (dir / "data").string(),
         "TAPCAST_ASSETS_DIR=" + (dir / "no-assets").string(), "assets are missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Output r = RunTapcastWithErrors("--headless --seconds 1 " + c.args, c.env);
        EXPECT_EQ(r.exitCode, 1) << r.text;
        EXPECT_NE(r.text.find(c.says), std::string::npos) << r.text;
        EXPECT_EQ(r.text.find("terminate called"), std::string::npos) << r.text;
    }
}

// A game never plays on a store it cannot save to: the backup brings the game back, or the run stops at once
// and says why.
TEST_F(HeadlessRunnerTest, AStoreThatCannotBeUsedIsRestoredFromItsBackupOrEndsTheRunWithOne) {
    const char* const unusable[] = {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm"};
    for (const char* folderInPlaceOf : unusable) {
        SCOPED_TRACE(folderInPlaceOf);
        const fs::path fresh = dir / (std::string("fresh-") + folderInPlaceOf);
        fs::create_directories(fresh / folderInPlaceOf);
        const Output stopped = RunTapcastWithErrors("--headless --seconds 10 --data-dir " + fresh.string());
        EXPECT_EQ(stopped.exitCode, 1) << stopped.text;
        EXPECT_NE(stopped.text.find("preference store"), std::string::npos) << stopped.text;
        EXPECT_EQ(stopped.text.find("status:"), std::string::npos) << "nothing was played";

        const fs::path played = dir / (std::string("played-") + folderInPlaceOf);
        ASSERT_EQ(
            RunTapcast("--headless --seconds 30 --taps-per-second 5 --data-dir " + played.string()).exitCode,
            0);
        // The next start's first save backs the store up with what was earned.
        ASSERT_EQ(RunTapcast("--headless --seconds 20 --data-dir " + played.string()).exitCode, 0);
        const std::optional<double> before = SavedSoftCurrency(played);
        ASSERT_TRUE(before && *before > 0);
        fs::remove(played / folderInPlaceOf);
        fs::create_directories(played / folderInPlaceOf);
        ASSERT_EQ(RunTapcast("--headless --seconds 6 --data-dir " + played.string()).exitCode, 0);
        EXPECT_TRUE(fs::is_regular_file(played / "prefs.sqlite"));
        const std::optional<double> after = SavedSoftCurrency(played);
        ASSERT_TRUE(after.has_value()) << "the restored game was saved";
        EXPECT_GT(*after, 0) << "the backup's game, not a new one";
    }
}

TEST_F(HeadlessRunnerTest, AStartThatEndsInTheReportSceneExitsWithThreeAndSaysWhy) {
    // A saved game that cannot be read, and no good copy of it.
    engine::Application::SetPersistentDataPath(dir.string());
    SPlayerPrefs::ReloadSettings();
    std::string error;
    ASSERT_TRUE(engine::Preferences::Open((dir / "prefs.sqlite").string(), &error)) << error;
    ASSERT_TRUE(SPlayerPrefs::SetString("Data", "{\"ProgressData\":"));
    engine::Preferences::Close();

    const Output r = RunTapcastWithErrors("--headless --seconds 30 --data-dir " + dir.string());
    EXPECT_EQ(r.exitCode, 3) << r.text;
    EXPECT_NE(
        r.text.find("tapcast: the game could not start and opened its report scene: the saved game could "
                    "not be loaded"),
        std::string::npos)
        << r.text;
    EXPECT_EQ(r.text.find("frame 1800"), std::string::npos) << "the run stops at the report scene";
}

#pragma once

#include "BuildPaths.h"
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/SaveTestEnvironment.h"
#include "data/older/DataJSON.h"
#include "data/older/DataWrapper.h"

// A temporary data folder with the standard tables, and helpers to place and read the older record's files.
class OldSaveTest : public SaveTestEnvironment {
  public:
    void SetUp() override {
        SaveTestEnvironment::SetUp();
        PlayerStateTest::InstallStandardTables();
        Data::DataWrapper::ResetInstance();
    }

    std::filesystem::path MainFile() const { return dataDir / "Data.json"; }
    std::filesystem::path BackupFile() const { return dataDir / "DataBackup.json"; }

    static std::filesystem::path FixtureDir() {
        return std::filesystem::path(TAPCAST_ASSETS_DIR).parent_path() / "tests" / "data" / "fixtures" /
               "oldsave";
    }
    static std::string ReadText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteText(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    void PlaceFixture(const std::string& name) const { WriteText(MainFile(), ReadText(FixtureDir() / name)); }

    static std::string RecordText(const std::string& nick) {
        Data::Data d;
        d.nick = nick;
        d.currentLevel = 4;
        d.maxLevel = 4;
        d.updateDataType = Data::UpdateDataType::update_0_45;
        return Data::DataJSON::ToText(d);
    }
    // Sets a file's last-write time relative to now, so which copy is newer does not depend on timing.
    static void Age(const std::filesystem::path& path, int secondsAgo) {
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    }
    std::optional<Data::Data> OnDisk(const std::filesystem::path& path) const {
        return Data::DataJSON::LoadData<Data::Data>(path.string());
    }
    int AsideCount() const {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dataDir))
            if (e.path().filename().string().find(".unreadable-") != std::string::npos) ++n;
        return n;
    }
};

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

// Crash simulation: the body runs in a child process that is killed (SIGKILL) after the given delay.
// Returns true when the kill landed before the body finished.
template <class F>
bool RunAndKill(F body, std::chrono::microseconds delay) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status);
}

// Runs the body in a child process (a restart of the game) and returns its exit code.
template <class F>
int RunInChild(F body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

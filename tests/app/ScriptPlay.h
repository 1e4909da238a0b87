#pragma once
// Runs the real tapcast program on a script, in a data folder of the test's own, and reads what it printed.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace scriptplay {

namespace fs = std::filesystem;

struct Played {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string Script(const char* name) {
    return std::string(TAPCAST_TEST_DIR) + "/app/scripts/" + name;
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Scripted runs start where the player is asked for consent: a country under the consent law, taken from the
// locale because the country request may only reach this machine.
class ScriptPlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TAPCAST_LOOPBACK_ONLY", "1", 1);
        dir = fs::temp_directory_path() / ("tapcast-script-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Played Tapcast(const std::string& args, const std::string& input = {}) {
        Played r;
        const fs::path err = dir / "stderr.txt";
        std::string cmd = "LC_ALL=de_DE.UTF-8 " + std::string(TAPCAST_BINARY) + " --data-dir " +
                          (dir / "data").string() + " " + args + " 2>" + err.string();
        if (!input.empty()) {
            const fs::path in = dir / "stdin.txt";
            std::ofstream(in) << input;
            cmd += " <" + in.string();
        }
        FILE* pipe = popen(cmd.c_str(), "r");
        if (!pipe) return r;
        std::array<char, 4096> buf{};
        while (fgets(buf.data(), buf.size(), pipe)) r.out += buf.data();
        const int status = pclose(pipe);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = ReadFile(err);
        return r;
    }

    fs::path dir;
};

inline std::vector<double> SoftInStatusLines(const std::string& out) {
    std::vector<double> soft;
    const std::regex line(R"(status: soft (\d+), level \d+)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        soft.push_back(std::stod((*it)[1]));
    return soft;
}

// The lines of a run's output that are saved-game records.
inline std::vector<nlohmann::json> SavedRecords(const std::string& out) {
    std::vector<nlohmann::json> records;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line == "null" || (!line.empty() && line.front() == '{'))
            records.push_back(nlohmann::json::parse(line));
    }
    return records;
}

inline double SavedSoft(const nlohmann::json& record) {
    for (const auto& r : record["ResourcesData"]["playerResources"])
        if (r["resourceType"] == 0) return r["count"].get<double>();
    return -1.0;
}

}  // namespace scriptplay

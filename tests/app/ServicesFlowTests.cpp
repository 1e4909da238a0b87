// The settings, the exit question and the no-connection notice as a player meets them: the tapcast program
// played by scripts, and the real game started headless where a local server has to come and go.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScriptPlay.h"

namespace {

namespace fs = std::filesystem;

using scriptplay::Played;
using scriptplay::ReadFile;
using scriptplay::Script;

// Runs the game program as a child process and checks what it prints and what it leaves on disk.
// The fixture gives each test an empty folder, and the Tapcast calls within one test share its
// data folder, so a second call acts as a restart that reads what the first one saved. The
// captured output goes to the free helpers below, which turn it into UI dumps or JSON save records
// for the tests to compare. Tests assert the exit code before they look at the output.
class ServicesFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set in the test process itself, because the shell that popen starts, and the program
        // under it, inherit this environment.
        setenv("TAPCAST_LOOPBACK_ONLY", "1", 1);
        // The process id keeps test processes running side by side apart. Tests within one process
        // get the same path, so the folder is removed before it is made again.
        dir = fs::temp_directory_path() / ("tapcast-services-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Standard output comes back through the pipe, while standard error goes to a file, so one
    // reader is enough and neither stream can block the other. The arguments reach the shell as
    // written and are split there at spaces.
    Played Tapcast(const std::string& args) {
        Played r;
        const fs::path err = dir / "stderr.txt";
        // The German locale, where installed, writes a decimal comma, so the runs also cover
        // number handling under a locale unlike the C one.
        const std::string cmd = "LC_ALL=de_DE.UTF-8 " + std::string(TAPCAST_BINARY) + " --data-dir " +
                                (dir / "data").string() + " --consent accept " + args + " 2>" + err.string();
        FILE* pipe = popen(cmd.c_str(), "r");
        if (!pipe) return r;
        std::array<char, 4096> buf{};
        while (fgets(buf.data(), buf.size(), pipe)) r.out += buf.data();
        // pclose waits for the command to end, so the error file is complete only after this call
        // and has to be read below it.
        const int status = pclose(pipe);
        // An end other than a normal exit, such as a signal, becomes -1 and fails the tests' check
        // for 0.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = ReadFile(err);
        return r;
    }

    fs::path dir;
};

// The dump-ui blocks of a run, each as path -> the rest of its line.
std::vector<std::map<std::string, std::string>> Dumps(const std::string& out) {
    std::vector<std::map<std::string, std::string>> dumps;
    std::istringstream lines(out);
    bool inDump = false;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        // An entry is, after its indent, a path under MainGame/ followed by " [". The line `
        // MainGame/UI/A [x] text="b"` is stored as key `MainGame/UI/A` with the value ` [x]
        // text="b"`.
        const bool entry = start != std::string::npos && line.find(" [", start) != std::string::npos &&
                           line.compare(start, 9, "MainGame/") == 0;
        // Any other line closes the current dump, so the next entry opens a new one even if its
        // path has not been seen yet.
        if (!entry) {
            inDump = false;
            continue;
        }
        const std::size_t space = line.find(" [", start);
        // A path seen again starts the next dump.
        if (!inDump || dumps.back().count(line.substr(start, space - start)) > 0) dumps.emplace_back();
        inDump = true;
        dumps.back()[line.substr(start, space - start)] = line.substr(space);
    }
    return dumps;
}

std::string SwitchValue(const std::map<std::string, std::string>& dump, const std::string& row) {
    const auto it = dump.find("MainGame/PopupLayer/Popups/SettingsPopup/" + row + "/Switch");
    if (it == dump.end()) return "(not shown)";
    // The match holds iterators into the dump's own string, not into a local copy, so it stays
    // valid after the lambda returns.
    const std::smatch m = [&] {
        std::smatch found;
        std::regex_search(it->second, found, std::regex(R"(value=(\S+))"));
        return found;
    }();
    return m.empty() ? "(no value)" : m[1].str();
}

// Returns the text with its backslash escapes still in place, since the pattern only steps over an
// escaped quote. The two failure markers start with "(", which the language test uses to skip
// them.
std::string TextOf(const std::map<std::string, std::string>& dump, const std::string& path) {
    const auto it = dump.find(path);
    if (it == dump.end()) return "(not shown)";
    std::smatch m;
    if (!std::regex_search(it->second, m, std::regex(R"re(text="((?:[^"\\]|\\.)*)")re"))) return "(no text)";
    return m[1].str();
}

std::vector<nlohmann::json> SavedRecords(const std::string& out) {
    std::vector<nlohmann::json> records;
    std::istringstream lines(out);
    // Save records are the output lines that start with "{". One that is not valid JSON makes
    // parse throw, which fails the test.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() == '{') records.push_back(nlohmann::json::parse(line));
    return records;
}

double SavedSoft(const nlohmann::json& record) {
    for (const auto& r : record["ResourcesData"]["playerResources"])
        if (r["resourceType"] == 0) return r["count"].get<double>();
    // No entry of type 0 gives -1, which cannot pass for a real amount in a check against money
    // earned.
    return -1.0;
}

TEST_F(ServicesFlow, TheExitQuestionStaysOrQuitsWithASaveAndWaitsWhileAnotherPopupIsOpen) {
    const Played r = Tapcast("--script " + Script("exit-question.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(status: soft (\d+))"))) << r.out;
    const double earned = std::stod(m[1].str());
    // With nothing earned, the comparison at the end would hold for an empty save too.
    ASSERT_GT(earned, 0.0);

    // What the leave button saved is what the next start reads.
    std::ofstream(dir / "read.txt") << "save\n";
    // Same data folder, new process: the amount can only come from what the first run wrote. It
    // may be larger than the one printed before the question, hence the "at least" below.
    const Played next = Tapcast("--script " + (dir / "read.txt").string());
    ASSERT_EQ(next.exitCode, 0) << next.err;
    const auto records = SavedRecords(next.out);
    ASSERT_EQ(records.size(), 1u) << next.out;
    EXPECT_GE(SavedSoft(records[0]), earned) << "leaving saved the money earned before the question";
}

// Whether a chat line ("Nick message") carries a message the English and Russian chat tables write alike.
bool SameInRussian(const std::string& line) {
    // Each row is split at its first tab into key and text, and rows without a tab are dropped.
    auto texts = [](const char* file) {
        std::map<std::string, std::string> byKey;
        std::istringstream rows(ReadFile(std::string(TAPCAST_ASSETS_DIR) + "/Localization/Sources/" + file));
        for (std::string row; std::getline(rows, row);) {
            const auto tab = row.find('\t');
            if (tab != std::string::npos) byKey[row.substr(0, tab)] = row.substr(tab + 1);
        }
        return byKey;
    };
    const auto english = texts("EnglishChat.tsv"), russian = texts("RussianChat.tsv");
    for (const auto& [key, text] : english) {
        const auto it = russian.find(key);
        // The leading space makes the whole message match, not just the tail of a longer word:
        // "Nick GG!" ends with " GG!".
        if (it != russian.end() && it->second == text && line.ends_with(" " + text)) return true;
    }
    return false;
}

TEST_F(ServicesFlow, EverySettingFlipsShowsItAndSurvivesARestartAndTheLanguageRelabelsTheScreen) {
    const Played r = Tapcast("--script " + Script("settings-switch.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const auto dumps = Dumps(r.out);
    ASSERT_EQ(dumps.size(), 2u) << r.out;
    const std::vector<std::string> rows = {"MusicRow", "SoundRow", "VibrationRow", "AdsRow", "RateUsRow"};
    for (const std::string& row : rows) EXPECT_EQ(SwitchValue(dumps[0], row), "0") << row;

    // The right arrow goes from English to Russian: every text of a key on screen follows.
    const std::map<std::string, std::pair<std::string, std::string>> relabelled = {
        {"MainGame/PopupLayer/Popups/SettingsPopup/Title", {"Settings", "Настройки"}},
        {"MainGame/PopupLayer/Popups/SettingsPopup/MusicRow/Name", {"Music", "Музыка"}},
        {"MainGame/PopupLayer/Popups/SettingsPopup/SoundRow/Name", {"Sound", "Звук"}},
        {"MainGame/PopupLayer/Popups/SettingsPopup/VibrationRow/Name", {"Vibration", "Вибрация"}},
        {"MainGame/PopupLayer/Popups/SettingsPopup/RateUsRow/Name",
         {"Rating reminder", "Напоминание об оценке"}},
        {"MainGame/PopupLayer/Popups/SettingsPopup/AdsRow/Name", {"Ads", "Реклама"}},
        {"MainGame/PopupLayer/Popups/SettingsPopup/Language/Name", {"English", "Русский"}},
        {"MainGame/UI/CanvasMain/TopPanel/LevelLabel", {"Level 1", "Уровень 1"}},
    };
    for (const auto& [path, texts] : relabelled) {
        EXPECT_EQ(TextOf(dumps[0], path), texts.first) << path;
        EXPECT_EQ(TextOf(dumps[1], path), texts.second) << path;
    }
    // No visible text of the first dump that a key gave stays English in the second.
    for (const auto& [path, line] : dumps[1]) {
        const std::string before = TextOf(dumps[0], path), after = TextOf(dumps[1], path);
        // A path found only in the second dump reads "(not shown)" here, so it is skipped along
        // with empty texts.
        if (before.empty() || before.front() == '(') continue;
        // The nickname is the player's own text, the same in every language.
        if (path.ends_with("/Nickname/Text")) continue;
        // Texts without a lowercase Latin letter, such as plain numbers, have nothing to translate
        // and may rightly stay the same.
        if (before.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos) continue;
        // A chat line both languages write alike ("GG!") may be drawn at random.
        if (path.find("/ChatPanel/") != std::string::npos && SameInRussian(before)) continue;
        EXPECT_NE(before, after) << path << " kept its English text";
    }

    // The restart is given no settings, so the switches and the Russian labels must come from the
    // data folder.
    const Played next = Tapcast("--script " + Script("settings-after-restart.txt"));
    ASSERT_EQ(next.exitCode, 0) << next.out << next.err;
    const auto after = Dumps(next.out);
    ASSERT_EQ(after.size(), 1u) << next.out;
    for (const std::string& row : rows)
        EXPECT_EQ(SwitchValue(after[0], row), "0") << row << " after a restart";
    EXPECT_EQ(TextOf(after[0], "MainGame/PopupLayer/Popups/SettingsPopup/Title"), "Настройки");
    EXPECT_EQ(TextOf(after[0], "MainGame/UI/CanvasMain/TopPanel/LevelLabel"), "Уровень 1");
}

TEST_F(ServicesFlow, TheNicknameTypedInTheSettingsIsKeptByTheCloseButtonAndSurvivesARestart) {
    // The checks on the nickname are made by the scripts, and a failed one shows here as a
    // non-zero exit code. The order matters: the second script relies on the name the first one
    // left in the data folder.
    const Played r = Tapcast("--script " + Script("settings-nickname.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // The second run also checks that a tap on the backdrop closes without keeping what was typed.
    const Played next = Tapcast("--script " + Script("settings-nickname-after-restart.txt"));
    ASSERT_EQ(next.exitCode, 0) << next.out << next.err;
}

TEST_F(ServicesFlow, LeavingTheGameSchedulesTheCallBacksInTheDataFolderAndReturningCancelsThem) {
    const Played r = Tapcast("--script " + Script("notifications.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // With exceptions turned off, a missing or broken file gives a discarded value that is not an
    // array, so the next assertion fails and prints the content.
    const nlohmann::json schedule =
        nlohmann::json::parse(ReadFile(dir / "data" / "notifications.json"), nullptr, false);
    ASSERT_TRUE(schedule.is_array()) << ReadFile(dir / "data" / "notifications.json");
    // With the built-in money-box time of 0 its notification is left out: four, not five.
    std::vector<std::pair<int, std::string>> rows;
    for (const auto& n : schedule) rows.emplace_back(n["id"].get<int>(), n["key"].get<std::string>());
    // Ids and order are compared as well as keys: id 2 is absent, and a set left over from the
    // first leave would add rows.
    EXPECT_EQ(rows, (std::vector<std::pair<int, std::string>>{
                        {1, "day_1"}, {3, "day_3"}, {4, "day_7"}, {5, "day_10"}}))
        << "the second leave left exactly one set";
    const int64_t firstDue = schedule[0]["time"].get<int64_t>();
    // The last of the four rows is day_10 and the first is day_1, so their due times lie 9 x 86400
    // = 777600 seconds apart, whatever the time of the leave.
    EXPECT_EQ(schedule[3]["time"].get<int64_t>() - firstDue, 9 * 86400) << "day 10 is nine days after day 1";
    EXPECT_EQ(schedule[0]["title"], "Your fans miss you!");
}

}  // namespace

// The audience popups as a player meets them: scripted runs of the real game, with what moved checked in
// the save the run left behind.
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

#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "data/save/SPlayerPrefs.h"
#include "engine/Application.h"
#include "engine/Preferences.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPopups = "MainGame/PopupLayer/Popups/";
constexpr const char* kHud = "MainGame/UI/CanvasMain/TopPanel/";

// The exit code starts at -1, so a run that could not be launched fails every check for 0 rather
// than passing for a clean exit.
struct Played {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// What LoadSave found in the save. All zeros mean that the preferences did not open or the player
// data did not load, so the tests' level checks fail then.
struct Saved {
    double soft = 0, hard = 0;
    int level = 0, rank = 0;
    double viewers = 0;
};

// One "status:" line printed by the running game. Tests compare two of them to see what changed
// between those points of a script.
struct Status {
    double soft = 0;
    int level = 0;
    double viewers = 0;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns the status lines in the order printed, so a test can index them by their place in the
// script. The pattern takes whole unsigned numbers only; a line in another form is skipped, which
// is why tests assert the count before indexing.
std::vector<Status> StatusLines(const std::string& out) {
    std::vector<Status> lines;
    const std::regex line(R"(status: soft (\d+), level (\d+), viewers (\d+))");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back({std::stod((*it)[1]), std::stoi((*it)[2]), std::stod((*it)[3])});
    return lines;
}

// The text of a widget in the run's UI dump.
std::string DumpedText(const std::string& dump, const std::string& path) {
    // The match is anchored at a line start plus indentation, so a longer path that merely ends in
    // this one is not taken. The path goes into the pattern unescaped. With several dumps in the
    // output the first match wins, and a widget that is absent gives an empty string.
    const std::regex line("(^|\\n) *" + path + " \\[[^\\]]*\\] text=\"([^\"]*)\"");
    std::smatch m;
    return std::regex_search(dump, m, line) ? m[2].str() : std::string();
}

// Joins every digit and dot in the text and drops the rest: "+1 250" gives 1250. Text holding two
// numbers must be split first, or they run together. Text without digits gives -1, so a missing
// widget fails a check for more than 0.
double Number(const std::string& text) {
    std::string digits;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == '.') digits += c;
    return digits.empty() ? -1.0 : std::stod(digits);
}

class AudienceFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set in the test's own environment, which the game started through popen inherits.
        setenv("TAPCAST_LOOPBACK_ONLY", "1", 1);
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("tapcast-audience-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Played Tapcast(const std::string& script) {
        Played r;
        const fs::path err = dir / "stderr.txt";
        // The German locale writes decimals with a comma, and applies to the launched command
        // alone. popen captures only standard output, so errors go to a file that is read back
        // once the run has ended.
        const std::string cmd = "LC_ALL=de_DE.UTF-8 " + std::string(TAPCAST_BINARY) +
                                " --consent accept --data-dir " + (dir / "data").string() + " --script " +
                                std::string(TAPCAST_TEST_DIR) + "/app/scripts/" + script + " 2>" +
                                err.string();
        FILE* pipe = popen(cmd.c_str(), "r");
        if (!pipe) return r;
        // A line longer than the buffer arrives in pieces that are simply appended. Reading to the
        // end before pclose keeps the game from blocking on a full pipe.
        std::array<char, 4096> buf{};
        while (fgets(buf.data(), buf.size(), pipe)) r.out += buf.data();
        const int status = pclose(pipe);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = ReadFile(err);
        return r;
    }

    // The save the run left, read as the next start reads it.
    Saved LoadSave() {
        // The data path and the preferences are process-wide, so they are pointed at this test's
        // folder here and closed again before returning. The game has exited by then, so nothing
        // else is writing the save.
        Saved s;
        const fs::path data = dir / "data";
        engine::Application::SetPersistentDataPath(data.string());
        SPlayerPrefs::ReloadSettings();
        if (!engine::Preferences::Open((data / "prefs.sqlite").string())) return s;
        if (PlayerData::Load()) {
            s.soft = PlayerData::ResourcesWrapper()->SoftCurrency();
            s.hard = PlayerData::ResourcesWrapper()->HardCurrency();
            s.level = PlayerData::ProgressWrapper()->Level();
            s.rank = PlayerData::ProgressWrapper()->Rank();
            s.viewers = PlayerData::ProgressWrapper()->GetAudienceCount(Data::AudienceType::Viewers);
        }
        engine::Preferences::Close();
        return s;
    }

    fs::path dir;
};

TEST_F(AudienceFlowTest, ANewLevelPaysWhatItShowsByTheTakeAndByTheBackKey) {
    for (const char* script : {"level-collect.txt", "level-back.txt"}) {
        // Each script needs a new game: with the first run's save kept, the second would not start
        // from the same level. Removing a folder that does not exist yet is no error.
        fs::remove_all(dir / "data");
        const Played r = Tapcast(script);
        // Only the last 3000 characters of the error output are shown. The size check keeps the
        // unsigned subtraction from wrapping on shorter output.
        ASSERT_EQ(r.exitCode, 0) << script << "\n"
                                 << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
        const std::string popup = std::string(kPopups) + "NewLevelPopup/";
        const double soft = Number(DumpedText(r.out, popup + "SoftRow/Amount"));
        const double hard = Number(DumpedText(r.out, popup + "HardRow/Amount"));
        const double hardBefore = Number(DumpedText(r.out, std::string(kHud) + "Hard/Label"));
        ASSERT_GT(soft, 0.0) << r.out;
        ASSERT_GT(hard, 0.0);
        // The video triples both currencies, and its button says so: "+soft  +hard♦".
        const std::string video = DumpedText(r.out, popup + "Buttons/VideoButton/Face/Label");
        // The two spaces part the amounts. For rewards of 120 and 5 the label "+360  +15♦" splits
        // into 360 and 15; read whole it would give 36015.
        const std::size_t gap = video.find("  ");
        ASSERT_NE(gap, std::string::npos) << video;
        EXPECT_EQ(Number(video.substr(0, gap)), soft * 3) << video;
        EXPECT_EQ(Number(video.substr(gap)), hard * 3) << video;
        EXPECT_NE(video.find("\u2666"), std::string::npos) << video;

        const std::vector<Status> status = StatusLines(r.out);
        ASSERT_EQ(status.size(), 2u) << r.out;
        EXPECT_EQ(status[0].level, 2) << "the level rose when the popup opened";
        // A tick may fall between the two lines; it pays far less than the reward.
        EXPECT_GE(status[1].soft - status[0].soft, soft) << script;
        // Staying under twice the reward rules out a second payment while leaving room for a
        // tick's income.
        EXPECT_LT(status[1].soft - status[0].soft, soft * 2) << script;

        const Saved saved = LoadSave();
        EXPECT_EQ(saved.level, 2) << script;
        // Hard currency is compared exactly, so a reward lost or paid twice shows up here.
        EXPECT_EQ(saved.hard, hardBefore + hard) << script << ": the hard reward is in the save";
        // Income may still arrive after the last status line, so the saved sum can only be bounded
        // from below.
        EXPECT_GE(saved.soft, status[1].soft) << script;
    }
}

TEST_F(AudienceFlowTest, ALevelRewardLeftUntakenIsKeptInTheSaveAndOfferedAgainOnceAfterARestart) {
    const Played r = Tapcast("level-restart.txt");
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
    const std::string popup = std::string(kPopups) + "NewLevelPopup/";
    const double soft = Number(DumpedText(r.out, popup + "SoftRow/Amount"));
    const double hard = Number(DumpedText(r.out, popup + "HardRow/Amount"));
    const double hardBefore = Number(DumpedText(r.out, std::string(kHud) + "Hard/Label"));
    ASSERT_GT(soft, 0.0) << r.out;
    ASSERT_GT(hard, 0.0);
    const std::vector<Status> status = StatusLines(r.out);
    ASSERT_EQ(status.size(), 4u) << r.out;
    EXPECT_EQ(status[0].level, 2) << "the level rose when the popup opened";
    EXPECT_EQ(status[1].level, 2) << "the restart neither raises the level again nor loses it";
    EXPECT_EQ(status[2].level, 2);
    // Measured from the line after the restart, so the payment must come from the reward offered
    // again and not from the first session.
    EXPECT_GE(status[2].soft - status[1].soft, soft) << "the kept reward is paid";
    EXPECT_EQ(status[3].level, 2);
    const Saved saved = LoadSave();
    EXPECT_EQ(saved.level, 2);
    // Taking the reward again after the restart would leave hardBefore plus twice the amount.
    EXPECT_EQ(saved.hard, hardBefore + hard) << "the hard reward is paid once";
}

TEST_F(AudienceFlowTest, TheFirstRankComesWithItsLevelAndPaysAudienceAndCurrency) {
    const Played r = Tapcast("rank-up.txt");
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
    const std::string popup = std::string(kPopups) + "NewRankPopup/";
    EXPECT_EQ(DumpedText(r.out, popup + "RankName"), "ROOKIE I");
    const double soft = Number(DumpedText(r.out, popup + "SoftRow/Amount"));
    const double viewers = Number(DumpedText(r.out, popup + "ViewersRow/Amount"));
    const double hard = Number(DumpedText(r.out, popup + "HardRow/Amount"));
    const double hardBefore = Number(DumpedText(r.out, std::string(kHud) + "Hard/Label"));
    ASSERT_GT(soft, 0.0) << r.out;
    const std::vector<Status> status = StatusLines(r.out);
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status[0].level, 5);
    // Soft currency and viewers have only lower bounds here, while the hard currency below must
    // match to the unit.
    EXPECT_GE(status[1].soft - status[0].soft, soft);
    EXPECT_GE(status[1].viewers - status[0].viewers, viewers);

    const Saved saved = LoadSave();
    EXPECT_EQ(saved.rank, 1) << "the rank rose once, at its threshold level";
    EXPECT_EQ(saved.level, 5);
    EXPECT_EQ(saved.hard, hardBefore + hard);
}

}  // namespace

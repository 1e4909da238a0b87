// The main screen as a player meets it: the real game started headless, played through the engine's input
// queue (the path a window's mouse and a phone's touches take), and the tapcast program's own UI dump.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "InProcessGame.h"
#include "core/CameraController.h"
#include "core/Metronome.h"
#include "data/config/Constants.h"
#include "data/helpers/Extensions.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "data/save/SPlayerPrefs.h"
#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/WebRequest.h"
#include "platform/ConsentService.h"
#include "ui/UIController.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;

fs::path FreshDir(const std::string& tag) {
    const fs::path dir =
        fs::temp_directory_path() / ("tapcast-mainscreen-" + tag + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void Frame() {
    engine::Runtime::Step(kFrame);
}

void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

void Tap(engine::Vector2 at = {180, 320}) {
    engine::Input::QueuePointerDown(at);
    Frame();
    engine::Input::QueuePointerUp(at);
    Frame();
}

double Soft() {
    return PlayerData::ResourcesWrapper()->SoftCurrency();
}

// Steps until just after the next one-second tick, so what follows within the second is only taps.
void UntilJustAfterATick() {
    bool ticked = false;
    const auto token = Metronome::TactPassedEvent.Add([&] { ticked = true; });
    for (int i = 0; i < 120 && !ticked; ++i) Frame();
    Metronome::TactPassedEvent.Remove(token);
}

TEST(MainScreenFlow, AFirstSessionPlaysFromTheChoiceEarnsPaysTapsOncePerCooldownDragsAndAsksBeforeLeaving) {
    const fs::path dir = FreshDir("flow");
    ASSERT_NO_FATAL_FAILURE(inprocess::BootToLocation(dir));
    UIController* ui = UIController::instance;
    ASSERT_NE(ui, nullptr) << "the location scene's main screen came up";
    auto* progress = PlayerData::ProgressWrapper();
    auto* cameraController = engine::GameObject::FindObjectOfType<CameraController>();
    ASSERT_NE(cameraController, nullptr);
    ASSERT_TRUE(cameraController->rotatingTransform);

    // A first session: the streamer choice waits for its Play button, and nothing is earned until then.
    ASSERT_TRUE(progress->IsSelectCharacterActive());
    engine::Runtime::Run(2.0);
    Tap();
    EXPECT_TRUE(progress->IsSelectCharacterActive()) << "a tap on the room does not choose";
    EXPECT_EQ(Soft(), 0.0);
    const app::PressAim play =
        app::AimAt("MainGame/StreamerScreens/StartCustomization/Screen/Panel/PlayButton");
    ASSERT_TRUE(play.point.has_value()) << play.why;
    Tap(*play.point);
    EXPECT_FALSE(progress->IsSelectCharacterActive()) << "Play takes the streamer";
    engine::Runtime::Run(2.1);
    EXPECT_GT(Soft(), 0.0) << "the ticks pay";

    // Taps pay one unit of income each, but only one per cooldown.
    const double income = PlayerData::ResourcesWrapper()->Economics().CurrentActiveIncome();
    ASSERT_GT(income, 0.0);
    const double cooldown = Data::Constants::clickDelay();
    UntilJustAfterATick();
    double before = Soft();
    Tap();
    Tap();  // two frames later: inside the cooldown
    Frames(static_cast<int>(std::ceil(cooldown / kFrame)) + 1);
    Tap();
    EXPECT_DOUBLE_EQ(Soft(), before + 2 * income) << "the tap inside the cooldown was not paid";

    // A drag turns the room and pays nothing.
    UntilJustAfterATick();
    before = Soft();
    const float yaw = cameraController->rotatingTransform->localEulerAngles().y;
    engine::Input::QueuePointerDown({150, 320});
    Frame();
    for (int i = 1; i <= 6; ++i) {
        engine::Input::QueuePointerMove({150.0f + 25.0f * static_cast<float>(i), 320});
        Frame();
    }
    engine::Input::QueuePointerUp({300, 320});
    Frames(10);
    EXPECT_NE(cameraController->rotatingTransform->localEulerAngles().y, yaw);
    EXPECT_DOUBLE_EQ(Soft(), before);

    // The back key with nothing open asks whether to leave.
    std::vector<int32_t> asked;
    UIController::popupSeam.show = [&](int32_t type) -> engine::Component* {
        asked.push_back(type);
        return nullptr;
    };
    engine::Input::QueueKeyDown(engine::KeyCode::Escape);
    Frame();
    engine::Input::QueueKeyUp(engine::KeyCode::Escape);
    Frame();
    EXPECT_EQ(asked, (std::vector<int32_t>{UIController::kConfirmExitPopup}));
    UIController::popupSeam = {};

    // The tests after this one in the same process start from an empty world.
    inprocess::ShutDown(dir);
}

// ---- the program's own view of the screen ----

struct Result {
    int exitCode = -1;
    std::string out;
};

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

// The text of the dumped object at this path ("" when it is not shown).
std::string DumpedText(const std::string& dump, const std::string& path) {
    const std::regex line("(^|\\n) *" + path + " \\[[^\\]]*\\] text=\"([^\"]*)\"");
    std::smatch m;
    return std::regex_search(dump, m, line) ? m[2].str() : std::string();
}

struct Saved {
    double soft = 0, hard = 0;
    int level = 0;
    int64_t viewers = 0;
};

// What the save a run left behind holds, read as the next start would.
Saved LoadSave(const fs::path& dataDir) {
    Saved s;
    engine::Application::SetPersistentDataPath(dataDir.string());
    SPlayerPrefs::ReloadSettings();
    std::string error;
    if (!engine::Preferences::Open((dataDir / "prefs.sqlite").string(), &error)) return s;
    if (PlayerData::Load()) {
        s.soft = PlayerData::ResourcesWrapper()->SoftCurrency();
        s.hard = PlayerData::ResourcesWrapper()->HardCurrency();
        s.level = PlayerData::ProgressWrapper()->Level();
        s.viewers = PlayerData::ProgressWrapper()->GetRoundAudienceCount(Data::AudienceType::Viewers);
    }
    engine::Preferences::Close();
    return s;
}

constexpr const char* kHud = "MainGame/UI/CanvasMain/TopPanel/";

class MainScreenDumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TAPCAST_LOOPBACK_ONLY", "1", 1);
        dir = FreshDir("dump");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The player chooses the streamer on the first start; after that taps and ticks pay.
    void ChooseStreamer() {
        const fs::path script = dir / "choose.txt";
        {
            std::ofstream out(script);
            out << "until Location 60\npress "
                   "MainGame/StreamerScreens/StartCustomization/Screen/Panel/PlayButton\n"
                   "quit\n";
        }
        const Result r =
            RunTapcast("--consent accept --data-dir " + dir.string() + " --script " + script.string());
        ASSERT_EQ(r.exitCode, 0) << r.out;
    }
    fs::path dir;
};

TEST_F(MainScreenDumpTest, TheHeadsUpDisplayShowsWhatTheSaveHolds) {
    ChooseStreamer();
    const Result r =
        RunTapcast("--headless --seconds 40 --taps-per-second 3 --dump-ui --data-dir " + dir.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const Saved saved = LoadSave(dir);
    ASSERT_GT(saved.soft, 0.0) << r.out;
    EXPECT_EQ(DumpedText(r.out, std::string(kHud) + "Soft/Label"),
              Default::Extensions::Formatted(static_cast<int64_t>(saved.soft)))
        << r.out;
    EXPECT_EQ(DumpedText(r.out, std::string(kHud) + "Hard/Label"),
              Default::Extensions::Formatted(saved.hard));
    EXPECT_EQ(DumpedText(r.out, "MainGame/UI/CanvasMain/Audience/ViewersLabel"),
              Default::Extensions::Formatted(saved.viewers));
    EXPECT_EQ(DumpedText(r.out, std::string(kHud) + "LevelLabel"),
              engine::FormatOrKeep(Kestrova::Localization::Localizator::localized("level"),
                                   {int64_t{saved.level}}));
}

TEST_F(MainScreenDumpTest, TheScreenshotAfterAMinuteOfTappingShowsTheCurrencyAndLevelTexts) {
    ChooseStreamer();
    const fs::path png = dir / "main.png";
    const Result r = RunTapcast("--screenshot " + png.string() +
                                " --seconds 60 --taps-per-second 3 --dump-ui --data-dir " + dir.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    ASSERT_TRUE(fs::exists(png));
    EXPECT_GT(fs::file_size(png), 10000u) << "a whole picture, not an empty frame";
    const std::string soft = DumpedText(r.out, std::string(kHud) + "Soft/Label");
    EXPECT_FALSE(soft.empty()) << r.out;
    EXPECT_NE(soft, "0") << "a minute of tapping earned something";
    EXPECT_FALSE(DumpedText(r.out, std::string(kHud) + "Hard/Label").empty());
    EXPECT_FALSE(DumpedText(r.out, std::string(kHud) + "Spins/Label").empty());
    EXPECT_NE(DumpedText(r.out, std::string(kHud) + "LevelLabel").find("Level "), std::string::npos) << r.out;
}

}  // namespace

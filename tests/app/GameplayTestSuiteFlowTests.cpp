// The developers' test suite in the running game (developer builds only): opened with the space key, its
// registered buttons and its log console used through the same taps a developer makes, and a copied log
// line on the clipboard.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#if defined(TAPCAST_DEVELOPER_BUILD)

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "InProcessGame.h"
#include "app/UiProbe.h"
#include "data/save/PlayerData.h"
#include "engine/Application.h"
#include "engine/Clipboard.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/WebRequest.h"
#include "platform/ConsentService.h"
#include "ui/UIController.h"

namespace {

namespace fs = std::filesystem;
// At this step 60 frames make one second of game time.
constexpr double kFrame = 1.0 / 60.0;
const std::string kSuite = "GameplayTestSuite/Popup/";

void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Runtime::Step(kFrame);
}

// Taps the element at the path as a player would. A sliding element is waited for first, up to
// kSlideWaitFrames, because a point taken while it moves would be out of date when the tap lands.
// A failed assertion here ends only this helper: the failure is recorded, but the calling test
// goes on.
void Press(const std::string& path) {
    for (int i = 0; i < app::kSlideWaitFrames && app::IsSliding(path); ++i) Frames(1);
    const app::PressAim aim = app::AimAt(path);
    ASSERT_TRUE(aim.point.has_value()) << path << ": " << aim.why;
    engine::Input::QueuePointerDown(*aim.point);
    // Press and release fall in different frames, and the ten frames after the release give the
    // interface time to react before the caller looks at it.
    Frames(1);
    engine::Input::QueuePointerUp(*aim.point);
    Frames(10);
}

void Key(engine::KeyCode key) {
    engine::Input::QueueKeyDown(key);
    Frames(1);
    engine::Input::QueueKeyUp(key);
    Frames(10);
}

// An element without text reads as an empty string, so comparing it with an expected label fails
// the check instead of throwing.
std::string TextAt(const std::string& path) {
    return app::LookAt(path).text.value_or("");
}

class GameplayTestSuiteFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        // If booting fails, this returns from SetUp before anything is pressed.
        ASSERT_NO_FATAL_FAILURE(inprocess::BootToLocation(Dir()));
        Press("MainGame/StreamerScreens/StartCustomization/Screen/Panel/PlayButton");
        Frames(60);
    }
    // Runs even when SetUp stopped at a fatal failure, so it may meet a game that did not finish
    // booting.
    void TearDown() override { inprocess::ShutDown(Dir()); }
    // The process id keeps test processes running side by side out of each other's data, while
    // SetUp and TearDown in one process get the same path.
    static fs::path Dir() {
        return fs::temp_directory_path() / ("tapcast-testsuite-" + std::to_string(getpid()));
    }
};

TEST_F(GameplayTestSuiteFlow, TheSpaceKeyOpensTheSuiteItsButtonsLogAndACopiedLineReachesTheClipboard) {
    EXPECT_FALSE(app::LookAt(kSuite + "Bar").visible) << "hidden until asked for";
    Key(engine::KeyCode::Space);
    ASSERT_TRUE(app::LookAt(kSuite + "Bar").visible);
    EXPECT_EQ(TextAt(kSuite + "Buttons/Tabs/Tab0/Label"), "Log");
    const std::string buttons = kSuite + "Buttons/Containers/Container0/";
    EXPECT_EQ(TextAt(buttons + "Button2/Label"), "Log an error");
    Press(buttons + "Button2");
    EXPECT_TRUE(app::LookAt("GameplayTestSuite/Notification").visible) << "an error raises the marker";

    Press(kSuite + "Bar/ConsoleTab");
    EXPECT_FALSE(app::LookAt("GameplayTestSuite/Notification").visible) << "the console was looked at";
    const std::string list = kSuite + "Console/List/";
    std::string last;
    // Keeps the last visible row of Row0 to Row17: with Row0 to Row4 showing, the result is Row4,
    // where the newest message is expected.
    for (int i = 0; i < 18; ++i)
        if (app::LookAt(list + "Row" + std::to_string(i)).visible) last = list + "Row" + std::to_string(i);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(TextAt(last + "/Message"), "Test suite: an error");
    Press(last);
    ASSERT_TRUE(app::LookAt(kSuite + "Console/Details/Message").visible);
    EXPECT_EQ(TextAt(kSuite + "Console/Details/Message"), "Test suite: an error");
    Press(kSuite + "Console/Details/CopyButton");
    // The copied line is the message followed by one space, so this exact comparison includes it.
    EXPECT_EQ(engine::Clipboard::GetText(), "Test suite: an error ");
    Press(kSuite + "Console/Details/CloseButton");

    // The whole log goes too, line after line; clearing empties the list.
    Press(kSuite + "Console/CopyButton");
    EXPECT_NE(engine::Clipboard::GetText().find("Test suite: an error "), std::string::npos);
    Press(kSuite + "Console/ClearButton");
    EXPECT_FALSE(app::LookAt(list + "Row0").visible);

    Press(kSuite + "Bar/CloseButton");
    EXPECT_FALSE(app::LookAt(kSuite + "Bar").visible);
}

TEST_F(GameplayTestSuiteFlow, TheSdkTabChecksTheAdIdsAndLogsTheVerdict) {
    std::vector<std::string> errors;
    const int token = engine::Debug::AddHandler([&](std::string_view m, engine::LogType type) {
        // The message arrives as a view, so its text is copied into the vector to be searched
        // later.
        if (type == engine::LogType::Error) errors.emplace_back(m);
    });
    Key(engine::KeyCode::Space);
    ASSERT_TRUE(app::LookAt(kSuite + "Bar").visible);
    ASSERT_EQ(TextAt(kSuite + "Buttons/Tabs/Tab1/Label"), "SDK");
    Press(kSuite + "Buttons/Tabs/Tab1");
    const std::string button = kSuite + "Buttons/Containers/Container1/Button0";
    ASSERT_EQ(TextAt(button + "/Label"), "Check ad ids");
    Press(button);
    // Runs here may reach no server but this machine: the check cannot be made, and says so.
    const auto said = [&] {
        for (const auto& e : errors)
            if (e.find("--- Unable to check Kestrova Ads IDs") != std::string::npos) return true;
        return false;
    };
    // Each round lets outstanding requests finish and then steps one frame so the game can handle
    // their results. It stops as soon as the message is logged, or after 600 frames, which is ten
    // seconds of game time.
    for (int i = 0; i < 600 && !said(); ++i) {
        engine::WebRequest::WaitUntilIdle(60.0);
        Frames(1);
    }
    engine::Debug::RemoveHandler(token);
    EXPECT_TRUE(said());
}

}  // namespace

#endif

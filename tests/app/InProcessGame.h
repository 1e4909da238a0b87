#pragma once
// The real game started headless in this process, in a data folder of the test's own, up to its first
// location's main screen; and the world emptied again afterwards, so the next case in the same process starts
// from nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/GameBoot.h"
#include "app/UiProbe.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/WebRequest.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "platform/ConsentService.h"
#include "ui/UIController.h"

namespace inprocess {

// A fresh folder (emptied first), the store opened in it, a 360 x 640 screen and a consent service that never
// answers (the SDK decides after its wait, as in every headless run). Call it through
// ASSERT_NO_FATAL_FAILURE.
inline void PrepareFreshGame(const std::filesystem::path& dir) {
    setenv("TAPCAST_LOOPBACK_ONLY", "1", 1);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    std::string error;
    ASSERT_TRUE(engine::Preferences::Open((dir / "prefs.sqlite").string(), &error)) << error;
    engine::Screen::SetResolution(360, 640);
    platform::ConsentService::SetBehaviour(
        {platform::ConsentService::Reply::Never, platform::ConsentService::Reply::Never, 0});
}

// A fresh game (PrepareFreshGame), then frames until the location's main screen is up. Requests are waited
// for between frames, so their answers come in the frame after they were sent however busy the machine is.
// beforeStart runs with the store open, before the first scene loads (a test can lay down an older save
// there). Call it through ASSERT_NO_FATAL_FAILURE.
inline void BootToLocation(const std::filesystem::path& dir, const std::function<void()>& beforeStart = {}) {
    ASSERT_NO_FATAL_FAILURE(PrepareFreshGame(dir));
    if (beforeStart) beforeStart();
    RegisterGameScenes();
    engine::SceneManager::LoadScene(0);
    for (int i = 0; i < 60 * 60 && UIController::instance == nullptr; ++i) {
        EXPECT_TRUE(engine::WebRequest::WaitUntilIdle(60.0)) << "the requests end";
        engine::Runtime::Step(1.0 / 60.0);
    }
    ASSERT_NE(UIController::instance, nullptr) << "the location scene's main screen came up";
}

// Frames of the headless player, one sixtieth of a second each.
inline void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Runtime::Step(1.0 / 60.0);
}

// A touch down and up at a point through the input queue, a frame each.
inline void TapAt(engine::Vector2 at) {
    engine::Input::QueuePointerDown(at);
    Frames(1);
    engine::Input::QueuePointerUp(at);
    Frames(1);
}

// Presses what a player can press there, then half a second of play; fails naming what stands in the way.
inline void Press(const std::string& path) {
    // A screen sliding into place is pressed once it has stopped.
    for (int i = 0; i < app::kSlideWaitFrames && app::IsSliding(path); ++i) Frames(1);
    const app::PressAim aim = app::AimAt(path);
    ASSERT_TRUE(aim.point.has_value()) << path << ": " << aim.why;
    TapAt(*aim.point);
    Frames(30);
}

// Taps the centre of a widget whether or not it takes the tap (an inactive price button).
inline void TapOn(const std::string& path) {
    const app::WidgetLook look = app::LookAt(path);
    ASSERT_NE(look.object, nullptr) << path << ": " << look.why;
    auto* rect = dynamic_cast<engine::ui::RectTransform*>(look.object->transform());
    ASSERT_NE(rect, nullptr) << path;
    const engine::Rect r = engine::ui::EventSystem::ScreenRect(*rect);
    TapAt({r.x + r.width / 2, r.y + r.height / 2});
    Frames(30);
}

// Destroys every root object, lets a frame pass for the destruction, closes the store and removes the folder.
inline void ShutDown(const std::filesystem::path& dir) {
    for (engine::Transform* t : engine::GameObject::FindObjectsOfType<engine::Transform>()) {
        if (t->parent() == nullptr) engine::Destroy(t->gameObject());
    }
    engine::Runtime::Step(1.0 / 60.0);
    engine::Preferences::Close();
    std::filesystem::remove_all(dir);
}

// A fresh game booted in this process and played past the streamer choice onto the main screen; each case
// gets its own data folder, named after the fixture and the process.
class MainScreenGame : public ::testing::Test {
  protected:
    explicit MainScreenGame(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() /
               ("tapcast-" + name + "-" + std::to_string(::getpid()))) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BootToLocation(dir_));
        Press("MainGame/StreamerScreens/StartCustomization/Screen/Panel/PlayButton");
        Frames(30);
    }
    void TearDown() override { ShutDown(dir_); }

  private:
    std::filesystem::path dir_;
};

}  // namespace inprocess

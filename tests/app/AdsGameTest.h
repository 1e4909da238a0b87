#pragma once
// A game with ads for flow tests: see AdsGameTest.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/GameBoot.h"
#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include "app/ScriptedTouch.h"
#include "app/UiProbe.h"
#include "core/TimeSyncer.h"
#include "data/config/Keys.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Application.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/WebRequest.h"
#include "platform/AdNetworkStandIn.h"
#include "platform/ConsentService.h"
#include "progression/slots/SlotMachineController.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/KestrovaPlugin.h"
#include "services/AdsBehaviour.h"
#include "support/LocalHttpServer.h"
#include "support/ServerSettings.h"
#include "ui/UIController.h"

#if __has_include("app/desktop/DesktopPlayer.h")
#include "app/desktop/DesktopPlayer.h"
#define ADSGAME_CAN_SCREENSHOT 1
#endif

namespace adsgame {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline constexpr double kFrame = 1.0 / 60.0;
// A local server that has not answered in this many wall seconds is taken as lost.
inline constexpr double kNetworkPatience = 60.0;
// The real game headless from its first scene, with server time from a local server whose clock the test
// moves (the device clock moves with the frames, from noon of a fixed day, so a day's lock runs twelve
// hours). SetUp ends once the location scene is up.
class ServerTimeGame : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TAPCAST_LOOPBACK_ONLY", "1", 1);
        dir = fs::temp_directory_path() / ("tapcast-servergame-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir.string());
        std::string error;
        ASSERT_TRUE(engine::Preferences::Open((dir / "prefs.sqlite").string(), &error)) << error;
        engine::Screen::SetResolution(360, 640);
        engine::DeviceClock::SetTimeZoneForTests("UTC");
        engine::DeviceClock::SetForTests(engine::DeviceClock::TimePoint{1767960000s}, true);
        server.Route("GET", "/timestamp.php", [this](const testsupport::LocalHttpServer::Request&) {
            return testsupport::LocalHttpServer::Response{.status = 200,
                                                          .body = std::to_string(serverTime.load())};
        });
        testsupport::UseTimeServer(server.Url(""));
        platform::ConsentService::SetBehaviour(
            {platform::ConsentService::Reply::Never, platform::ConsentService::Reply::Never, 0});
        Configure();
        if (pastFirstDay) {
            MyTimer::StartCustomeTimerWithDateTime(Keys::TimerSinceFirstSessionStart,
                                                   MyTimer::Now().AddSeconds(-2.0 * 86400));
        }
        RegisterGameScenes();
        engine::SceneManager::LoadScene(0);
        for (int i = 0; i < 60 * 60 && UIController::instance == nullptr; ++i) Frame();
        ASSERT_NE(UIController::instance, nullptr) << "the location scene came up";
    }
    // Remote values and the like, set before the game starts.
    virtual void Configure() {}
    // The player's first session was two days ago, so the slot machine's button is due; a Configure that
    // clears it plays a true first day.
    bool pastFirstDay = true;
    void TearDown() override {
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            engine::DestroyImmediate(root);
        // A root takes its children with it, so the objects are looked up again after each one goes.
        for (int guard = 0; guard < 100000; ++guard) {
            engine::GameObject* root = nullptr;
            for (engine::Transform* t : engine::GameObject::FindObjectsOfType<engine::Transform>())
                if (t->parent() == nullptr) {
                    root = t->gameObject();
                    break;
                }
            if (root == nullptr) break;
            engine::DestroyImmediate(root);
        }
        engine::Runtime::Step(kFrame);
        engine::Preferences::Close();
        engine::DeviceClock::UseSystemClock();
        fs::remove_all(dir);
    }

    void Frame() {
        serverTime =
            std::chrono::duration_cast<std::chrono::seconds>(engine::DeviceClock::UtcNow().time_since_epoch())
                .count();
        // The time server's answers on their way come in this frame however busy the machine is: game time
        // never runs ahead of the server.
        EXPECT_TRUE(engine::WebRequest::WaitUntilIdle(kNetworkPatience)) << "the local server answers";
        engine::Runtime::Step(kFrame);
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) Frame();
    }
    bool Shown(const std::string& path) { return app::LookAt(path).visible; }
    // A press and release at the widget's centre through the input queue, as a finger does, then half a
    // second of play.
    void Press(const std::string& path) {
        const app::PressAim aim = app::AimAt(path);
        ASSERT_TRUE(aim.point.has_value()) << path << ": " << aim.why;
        engine::Input::QueuePointerDown(*aim.point);
        Frame();
        engine::Input::QueuePointerUp(*aim.point);
        Frame();
        Run(0.5);
    }
    // The interstitials every network has shown so far.
    static int Interstitials() {
        int shows = 0;
        for (const char* network : {"admob", "yandex"})
            shows += platform::AdNetworkStandIn::Get(network).shows(platform::AdFormat::Interstitial);
        return shows;
    }
    // Waits (in game time) until the path is shown and pressable, and lets the popup's tween settle.
    bool Until(const std::string& path, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (app::AimAt(path).point) break;
            Frame();
        }
        Run(0.4);
        return app::AimAt(path).point.has_value();
    }
    // Server time confirmed: the machine's one-second check has seen the answer.
    bool UntilAccessible(SlotMachineController& machine) {
        for (int i = 0; i < 60 * 20 && !machine.IsAccessable(); ++i) Frame();
        return machine.IsAccessable();
    }

    fs::path dir;
    testsupport::LocalHttpServer server;
    std::atomic<int64_t> serverTime{0};
};

// ServerTimeGame with the SDK and the ad networks' stand-ins behind it and scripts of tests/app/scripts
// played on it through the player's input path. The first start's streamer choice is taken and a rewarded
// video is loaded before a case begins.
class AdsGameTest : public ServerTimeGame {
  protected:
    void SetUp() override {
        ServerTimeGame::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Play("adspin-start.txt"));
        ASSERT_TRUE(RunUntil([] { return AdsBehaviour::CanShowRewardVideo(); }, 20.0))
            << "a rewarded video is loaded and the game is online";
    }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) Frame();
        return done();
    }
    // Plays a script of tests/app/scripts on the running game; true when every step passed.
    bool Play(const std::string& name) {
        std::ifstream in(std::string(TAPCAST_TEST_DIR) + "/app/scripts/" + name);
        std::stringstream text;
        text << in.rdbuf();
        app::ScriptParse parsed = app::ParseScript(text.str());
        EXPECT_TRUE(parsed.ok()) << name;
        app::Options options;
        app::ScriptRunner runner(std::move(parsed.script), options, {});
        for (int frame = 0; frame < 60 * 120 && runner.BeforeFrame(); ++frame) {
            Frame();
            app::ScriptedTouch::AfterFrame();
            runner.AfterFrame();
        }
        return runner.finished() && runner.exitCode() == app::kScriptPlayed;
    }
    void Shot(const std::string& name) {
#ifdef ADSGAME_CAN_SCREENSHOT
        if (const char* out = std::getenv("TAPCAST_GAMES_SHOTS"))
            (void)app::desktop::WriteScreenshot(std::string(out) + "/" + name);
#else
        (void)name;
#endif
    }
    // The spin tokens and the period's count of rewarded spins as the next start reads them.
    struct Saved {
        double tokens = -1;
        int count = -1;
    };
    Saved ReadSave() {
        Saved s;
        EXPECT_TRUE(PlayerData::Save());
        EXPECT_TRUE(engine::Preferences::Save());
        engine::Preferences::Close();
        std::string error;
        EXPECT_TRUE(engine::Preferences::Open((dir / "prefs.sqlite").string(), &error)) << error;
        if (!PlayerData::Load()) return s;
        s.tokens = PlayerData::ResourcesWrapper()->SpinCurrency();
        s.count = PlayerData::ProgressWrapper()->SlotMachineAdsDailyCapCount();
        return s;
    }
    static double Tokens() {
        return PlayerData::ResourcesWrapper()->SpinCurrency();
    }
    // The networks have no video to give: the one loaded is spent and none comes after it.
    bool NoRewardedVideos() {
        for (const char* network : {"admob", "yandex"}) {
            platform::AdBehaviour none;
            none.failLoad = true;
            platform::AdNetworkStandIn::Get(network).SetBehaviour(platform::AdFormat::Rewarded, none);
        }
        Kestrova::KestrovaPlugin::Instance()->RestartAds();
        return RunUntil([] { return !AdsBehaviour::CanShowRewardVideo(); }, 10.0);
    }
    static void Advance(long long seconds) {
        engine::DeviceClock::AdvanceForTests(std::chrono::seconds(seconds));
    }
};

}  // namespace adsgame

// The slot machine's spin for a rewarded video as a player meets it: the real game headless, in the spin
// mode with tokens and ads, the ad networks' stand-ins behind the SDK, server time from a local server
// whose clock the test moves, and scripts that press the screen's buttons through the player's input path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "engine/Object.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/WebRequest.h"
#include "platform/AdNetworkStandIn.h"
#include "platform/ConsentService.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/KestrovaPlugin.h"
#include "services/AdsBehaviour.h"
#include "support/LocalHttpServer.h"
#include "ui/UIController.h"

#if __has_include("app/desktop/DesktopPlayer.h")
#include "app/desktop/DesktopPlayer.h"
#define ADSPIN_CAN_SCREENSHOT 1
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double kFrame = 1.0 / 60.0;
const std::string kPanel = "MainGame/PopupLayer/Popups/SlotMachinePopup/AdsSpin";

class AdsSpinFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TAPCAST_LOOPBACK_ONLY", "1", 1);
        dir = fs::temp_directory_path() / ("tapcast-adspin-" + std::to_string(getpid()));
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
        TimeSyncer::apiHost = server.Url("");
        platform::ConsentService::SetBehaviour(
            {platform::ConsentService::Reply::Never, platform::ConsentService::Reply::Never, 0});
        // Tokens come from the spin shop and from rewarded videos.
        engine::Preferences::SetInt("roulette_spin_mode", 2);
        RegisterGameScenes();
        engine::SceneManager::LoadScene(0);
        for (int i = 0; i < 60 * 60 && UIController::instance == nullptr; ++i) Frame();
        ASSERT_NE(UIController::instance, nullptr) << "the location scene came up";
        ASSERT_TRUE(Play("adspin-start.txt"));
        ASSERT_TRUE(RunUntil([] { return AdsBehaviour::CanShowRewardVideo(); }, 20.0))
            << "a rewarded video is loaded and the game is online";
    }
    void TearDown() override {
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            engine::DestroyImmediate(root);
        for (engine::Transform* t : engine::GameObject::FindObjectsOfType<engine::Transform>())
            if (t->parent() == nullptr) engine::DestroyImmediate(t->gameObject());
        engine::Runtime::Step(kFrame);
        engine::Preferences::Close();
        engine::DeviceClock::UseSystemClock();
        fs::remove_all(dir);
    }

    void Frame() {
        serverTime =
            std::chrono::duration_cast<std::chrono::seconds>(engine::DeviceClock::UtcNow().time_since_epoch())
                .count();
        engine::WebRequest::WaitForNetwork(0.0);
        engine::Runtime::Step(kFrame);
    }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) {
            engine::WebRequest::WaitForNetwork(kFrame);
            Frame();
        }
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
#ifdef ADSPIN_CAN_SCREENSHOT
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
    static void Advance(long long seconds) {
        engine::DeviceClock::AdvanceForTests(std::chrono::seconds(seconds));
    }

    fs::path dir;
    testsupport::LocalHttpServer server;
    std::atomic<int64_t> serverTime{0};
};

}  // namespace

TEST_F(AdsSpinFlow, AWatchedVideoGrantsOneTokenThenTheButtonWaitsAndTheCapHidesThePanel) {
    const double before = Tokens();
    ASSERT_TRUE(Play("adspin-open.txt"));
    Shot("adspin-offer.png");
    ASSERT_TRUE(Play("adspin-watch.txt"));
    Shot("adspin-wait.png");
    EXPECT_EQ(Tokens(), before + 1) << "one token for one video";
    EXPECT_EQ(app::LookAt(kPanel + "/Face/Timer").text.value_or("").substr(0, 4), "07:5")
        << "the eight hours count down";
    EXPECT_EQ(PlayerData::ProgressWrapper()->SlotMachineAdsDailyCapCount(), 1);

    // Pressing the greyed button during the wait asks for no video and grants nothing.
    ASSERT_TRUE(Play("adspin-press.txt"));
    EXPECT_EQ(Tokens(), before + 1);

    // Eight hours on the button is ready again; two more videos fill the day's cap and the panel goes.
    for (int i = 0; i < 2; ++i) {
        Advance(28800);
        ASSERT_TRUE(RunUntil([] { return AdsBehaviour::CanShowRewardVideo(); }, 10.0));
        ASSERT_TRUE(Play(i == 0 ? "adspin-watch.txt" : "adspin-last.txt")) << i;
    }
    EXPECT_EQ(Tokens(), before + 3);
    // Twenty hours after the first the wait is long over, the day is not.
    Advance(4 * 3600);
    ASSERT_TRUE(Play("adspin-capped.txt"));
    const Saved saved = ReadSave();
    EXPECT_EQ(saved.tokens, before + 3) << "the tokens are in the save";
    EXPECT_EQ(saved.count, 3);

    // A day after the first the offer is back.
    Advance(4 * 3600);
    ASSERT_TRUE(Play("adspin-back.txt"));
}

TEST_F(AdsSpinFlow, NoVideoReadyMeansAGreyedButtonThatGrantsNothing) {
    // The networks have no video to give: the one loaded is spent and none comes after it.
    for (const char* network : {"admob", "yandex"}) {
        platform::AdBehaviour none;
        none.failLoad = true;
        platform::AdNetworkStandIn::Get(network).SetBehaviour(platform::AdFormat::Rewarded, none);
    }
    Kestrova::KestrovaPlugin::Instance()->RestartAds();
    ASSERT_TRUE(RunUntil([] { return !AdsBehaviour::CanShowRewardVideo(); }, 10.0));
    const double before = Tokens();
    ASSERT_TRUE(Play("adspin-notready.txt"));
    EXPECT_EQ(Tokens(), before);
    EXPECT_EQ(PlayerData::ProgressWrapper()->SlotMachineAdsDailyCapCount(), 0);
    EXPECT_FALSE(MyTimer::HasCustomeTimer(Keys::AdsRewardInterval));
}

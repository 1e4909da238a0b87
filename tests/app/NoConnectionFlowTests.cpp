// The blocking no-connection notice with the real game running headless: a local server stands for the
// internet, goes away and comes back.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameBoot.h"
#include "core/InternetConnection.h"
#include "core/TimeSyncer.h"
#include "data/save/PlayerData.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/WebRequest.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "platform/ConsentService.h"
#include "progression/StartCustomizationController.h"
#include "services/FirebaseAnalytics.h"
#include "support/LocalHttpServer.h"
#include "support/ServerSettings.h"
#include "ui/UIController.h"
#include "ui/popups/SystemPopups.h"
#include "ui/popups/UIPopupController.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;

// The internet as the game sees it: the time server and the probed page, on one local server.
std::unique_ptr<testsupport::LocalHttpServer> Internet() {
    auto server = std::make_unique<testsupport::LocalHttpServer>();
    server->Route("GET", "/timestamp.php", [](const testsupport::LocalHttpServer::Request&) {
        return testsupport::LocalHttpServer::Response{.status = 200,
                                                      .body = std::to_string(std::time(nullptr))};
    });
    server->Route("GET", "/", testsupport::LocalHttpServer::Response{.status = 200, .body = "ok"});
    testsupport::UseTimeServer("http://127.0.0.1:" + std::to_string(server->port()));
    testsupport::UseProbePage(server->Url("/"));
    return server;
}

// Runs game time in frames, letting the network answer between them.
void Play(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
        EXPECT_TRUE(engine::WebRequest::WaitUntilIdle(60.0)) << "the local server answers";
        engine::Runtime::Step(kFrame);
    }
}

void TapOn(const engine::GameObject& button) {
    const auto* rt = dynamic_cast<const engine::ui::RectTransform*>(button.transform());
    ASSERT_NE(rt, nullptr);
    const auto r = engine::ui::EventSystem::ScreenRect(*rt);
    const engine::Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
    engine::Input::QueuePointerDown(at);
    Play(kFrame);
    engine::Input::QueuePointerUp(at);
    Play(kFrame);
}

void PlayTheNoticeThroughOfflineAndBack() {
    setenv("TAPCAST_LOOPBACK_ONLY", "1", 1);
    const fs::path dir = fs::temp_directory_path() / ("tapcast-noconnection-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    std::string error;
    ASSERT_TRUE(engine::Preferences::Open((dir / "prefs.sqlite").string(), &error)) << error;
    // The remote switch that turns the watch on, as a fetch would have stored it.
    engine::Preferences::SetInt("forced_no_internet", 1);
    engine::Screen::SetResolution(360, 640);
    platform::ConsentService::SetBehaviour(
        {platform::ConsentService::Reply::Never, platform::ConsentService::Reply::Never, 0});
    auto internet = Internet();
    std::vector<std::string> statuses;
    FirebaseAnalytics::EventLogged.Add([&](const std::string& name, const FirebaseAnalytics::Parameters& p) {
        if (name == "Connection_Failed_Popup" && !p.empty())
            statuses.push_back(std::get<std::string>(p[0].second));
    });

    RegisterGameScenes();
    engine::SceneManager::LoadScene(0);
    for (int i = 0; i < 60 * 60 && UIController::instance == nullptr; ++i) Play(kFrame);
    ASSERT_NE(UIController::instance, nullptr);
    ASSERT_NE(UIPopupController::instance(), nullptr);
    NoInternetForcedPopup* notice = nullptr;
    for (const auto& p : UIPopupController::instance()->popup)
        if (auto* n = dynamic_cast<NoInternetForcedPopup*>(p.get())) notice = n;
    ASSERT_NE(notice, nullptr);

    // The first start asks for the streamer; the player takes the default one with Play.
    for (int i = 0; i < 60 * 60 && (StartCustomizationController::instance == nullptr ||
                                    !StartCustomizationController::instance->IsActive());
         ++i)
        Play(kFrame);
    ASSERT_NE(StartCustomizationController::instance, nullptr);
    ASSERT_TRUE(StartCustomizationController::instance->IsActive());
    auto* play = StartCustomizationController::instance->transform()->Find("Screen/Panel/PlayButton");
    ASSERT_NE(play, nullptr);
    Play(1);
    TapOn(*play->gameObject());
    Play(1);
    ASSERT_FALSE(StartCustomizationController::instance->IsActive()) << "Play closed the streamer choice";

    // Online, the watch's checks find nothing to say.
    Play(70);
    EXPECT_TRUE(InternetConnection::IsConnectedNowByGoogle());
    EXPECT_FALSE(notice->gameObject()->activeSelf());

    // The internet goes away: within two checks the notice covers the main screen.
    internet.reset();
    Play(75);
    ASSERT_TRUE(notice->gameObject()->activeSelf()) << "the notice opened while offline";
    EXPECT_TRUE(UIController::isPopupBlocked);
    ASSERT_EQ(statuses, std::vector<std::string>{"Shown"});

    // Offline, neither a retry nor a tap beside it lets the player through; the retry says why.
    Play(2.5);
    auto* retry = notice->transform()->Find("Buttons/TryAgainButton");
    ASSERT_NE(retry, nullptr);
    TapOn(*retry->gameObject());
    Play(1);
    EXPECT_TRUE(notice->gameObject()->activeSelf());
    ASSERT_NE(notice->infoBubble, nullptr);
    EXPECT_TRUE(notice->infoBubble->isActive()) << "the retry showed why it stays";
    engine::Input::QueuePointerDown({180, 600});
    Play(kFrame);
    engine::Input::QueuePointerUp({180, 600});
    Play(1);
    EXPECT_TRUE(notice->gameObject()->activeSelf()) << "a tap on the backdrop does not close it";
    EXPECT_EQ(statuses, std::vector<std::string>{"Shown"});

    // The internet comes back; once the game has seen it, a retry closes the notice.
    internet = Internet();
    Play(35);
    EXPECT_TRUE(notice->gameObject()->activeSelf()) << "only the retry closes it";
    TapOn(*retry->gameObject());
    Play(1);
    EXPECT_FALSE(notice->gameObject()->activeSelf());
    EXPECT_FALSE(UIController::isPopupBlocked);
    EXPECT_EQ(statuses, (std::vector<std::string>{"Shown", "Closed"}));
}

// The game runs in a child process, so the whole binary's other cases never meet what it leaves behind.
TEST(NoConnectionFlow, TheNoticeBlocksWhileOfflineAndARetryClosesItOnceTheConnectionIsBack) {
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PlayTheNoticeThroughOfflineAndBack();
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the played flow failed (its checks are printed above)";
}

}  // namespace

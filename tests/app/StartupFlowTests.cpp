// The start-up notices and the rating question as a player meets them: scripts played by the real game in
// this process, with a local server standing for the internet and its clock, so a test can move the
// server's time away from the device's or take the connection away.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/ScriptRunner.h"
#include "core/InternetConnection.h"
#include "core/SynchronizedTime.h"
#include "core/TimeSyncer.h"
#include "data/config/Constants.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/SPlayerPrefs.h"
#include "engine/Application.h"
#include "engine/DeviceClock.h"
#include "engine/Preferences.h"
#include "engine/WebRequest.h"
#include "support/LocalHttpServer.h"
#include "support/ServerSettings.h"

namespace {

namespace fs = std::filesystem;
using Reach = engine::Reachability::NetworkReachability;

class StartupFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TAPCAST_LOOPBACK_ONLY", "1", 1);
        dir = fs::temp_directory_path() / ("tapcast-startup-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        engine::Reachability::ClearOverride();
        fs::remove_all(dir);
    }

    // The internet of the run: a time server whose clock is `lag` seconds behind the device's, and the
    // probed page.
    void Online(int64_t lag) {
        internet = std::make_unique<testsupport::LocalHttpServer>();
        internet->Route("GET", "/timestamp.php", [lag](const testsupport::LocalHttpServer::Request&) {
            return testsupport::LocalHttpServer::Response{.status = 200,
                                                          .body = std::to_string(std::time(nullptr) - lag)};
        });
        internet->Route("GET", "/", testsupport::LocalHttpServer::Response{.status = 200, .body = "ok"});
        testsupport::UseTimeServer(internet->Url(""));
        testsupport::UseProbePage(internet->Url("/"));
        engine::Reachability::SetForTests(Reach::ReachableViaLocalAreaNetwork);
    }
    // No network at all: nothing answers, and the device says so.
    void Offline() {
        testsupport::UseTimeServer(testsupport::LocalHttpServer::RefusedUrl(""));
        testsupport::UseProbePage(testsupport::LocalHttpServer::RefusedUrl("/"));
        engine::Reachability::SetForTests(Reach::NotReachable);
    }
    // A remote value as the last configuration fetch left it in the preferences.
    void Remote(const char* key, int value) {
        ASSERT_TRUE(engine::Preferences::Open((dir / "data" / "prefs.sqlite").string()));
        engine::Preferences::SetInt(key, value);
        ASSERT_TRUE(engine::Preferences::Save());
        engine::Preferences::Close();
    }

    // Plays tests/app/scripts/<name> as `tapcast --consent accept --script` would, in a copy of this
    // process: the game starts from nothing, as a new program does, while the local server goes on
    // answering from here.
    int Play(const char* name, bool clockWithFrames = false) {
        app::Options options;
        options.headless = true;
        options.consent = true;
        options.dataDir = (dir / "data").string();
        options.script = std::string(TAPCAST_TEST_DIR) + "/app/scripts/" + name;
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t pid = fork();
        if (pid == 0) {
            // The device clock (and the named timers on it) may follow game time, so a script can play a
            // quarter of an hour in seconds.
            if (clockWithFrames) engine::DeviceClock::SetForTests(engine::DeviceClock::UtcNow(), true);
            const int code = app::PlayScript(
                options, {},
                [](const app::Options& o, const app::FrameHooks& h) { return app::RunHeadless(o, h); });
            std::fflush(stdout);
            std::fflush(stderr);
            _exit(code);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The save and preferences the run left, read as the next start reads them; f runs with them open.
    template <class F>
    void WithSave(F f) {
        engine::Application::SetPersistentDataPath((dir / "data").string());
        SPlayerPrefs::ReloadSettings();
        ASSERT_TRUE(engine::Preferences::Open((dir / "data" / "prefs.sqlite").string()));
        ASSERT_TRUE(PlayerData::Load());
        f();
        engine::Preferences::Close();
    }

    fs::path dir;
    std::unique_ptr<testsupport::LocalHttpServer> internet;
};

TEST_F(StartupFlowTest, AClockTheTimeServerContradictsIsToldAtTheStartAndAnAgreeingOneIsNot) {
    struct Case {
        const char* script;
        int64_t lag;
    };
    for (const Case& c : {Case{"startup-wrong-date.txt", 86400}, Case{"startup-true-date.txt", 0}}) {
        SCOPED_TRACE(c.script);
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        Online(c.lag);
        EXPECT_EQ(Play(c.script), app::kScriptPlayed);
        internet.reset();
    }
}

TEST_F(StartupFlowTest, OfflineTheStartSaysSoOnceUnlessTheBlockingWatchIsOn) {
    Offline();
    EXPECT_EQ(Play("startup-offline.txt"), app::kScriptPlayed) << "the notice once, put away by the back key";

    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    Remote("forced_no_internet", 1);
    EXPECT_EQ(Play("startup-offline-forced.txt"), app::kScriptPlayed)
        << "nothing at the start, the blocking notice a minute on";
}

TEST_F(StartupFlowTest, TheRatingQuestionComesAQuarterOfAnHourInAndTheBackKeyPutsItOffForADay) {
    // Online, with a time server that stays silent: the device clock runs with the game's frames and no
    // clock notice comes in the way.
    Online(0);
    testsupport::UseTimeServer(testsupport::LocalHttpServer::RefusedUrl(""));
    ASSERT_EQ(Play("startup-rate-us.txt", true), app::kScriptPlayed);
    WithSave([] {
        EXPECT_TRUE(PlayerData::ProgressWrapper()->IsRateUsDeactivated()) << "asked once";
        ASSERT_TRUE(MyTimer::HasCustomeTimer(Data::Constants::TimerRateUsRemindLater)) << "remind me later";
        EXPECT_LT(MyTimer::GetCustomeTimeInSeconds(Data::Constants::TimerRateUsRemindLater),
                  Data::Constants::RateUsRemindTime());
    });
}

}  // namespace

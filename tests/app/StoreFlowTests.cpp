// The store as a player meets it, played by the real program from scripts.
#include "BuildPaths.h"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <ctime>
#include <memory>
#include <cstdlib>
#include <thread>

#include <nlohmann/json.hpp>

#include "InProcessGame.h"
#include "app/CommandLine.h"
#include "app/ConsentAnswer.h"
#include "app/GameBoot.h"
#include "app/ScriptParser.h"
#include "app/ScriptPlay.h"
#include "app/ScriptRunner.h"
#include "app/ScriptedTouch.h"
#include "core/InternetConnection.h"
#include "core/TimeSyncer.h"
#include "data/save/PlayerData.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/WebRequest.h"
#include "platform/AdNetworkStandIn.h"
#include "platform/ConsentService.h"
#include "platform/StoreStandIn.h"
#include "services/store/StorePurchases.h"
#include "ui/popups/StorePopup.h"
#include "support/LocalHttpServer.h"
#include "support/ServerSettings.h"

namespace {

using scriptplay::Played;
using scriptplay::Script;

class StoreFlow : public scriptplay::ScriptPlayTest {
  protected:
    // The saved records the script's "save" lines printed, in order.
    static std::vector<nlohmann::json> Saves(const std::string& out) {
        std::vector<nlohmann::json> saves;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("{\"LastSaveSynchronizedTime\"", 0) != 0) continue;
            saves.push_back(nlohmann::json::parse(line, nullptr, false));
        }
        return saves;
    }
    static double Count(const nlohmann::json& save, int currency) {
        for (const auto& r : save["ResourcesData"]["playerResources"])
            if (r["resourceType"] == currency) return r["count"].get<double>();
        return -1;
    }
};

TEST_F(StoreFlow, ARowTakesATapAnywhereOnItAndPricesReadInTheGamesLanguage) {
    const Played played = Tapcast("--consent accept --script " + Script("store-row-tap.txt"));
    EXPECT_EQ(played.exitCode, 0) << played.out << played.err;
}

TEST_F(StoreFlow, AnExchangeChargesAndCreditsInOneStepAndTheDearerOnesAreRefused) {
    const Played played = Tapcast("--consent accept --script " + Script("store-exchange.txt"));
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    const auto saves = Saves(played.out);
    ASSERT_EQ(saves.size(), 2u) << played.out;
    // On disk while the confirmation is still open: the bitz are gone and the soft currency is there.
    EXPECT_EQ(Count(saves[0], 1), 0.0);
    EXPECT_GT(Count(saves[0], 0), 0.0);
    EXPECT_EQ(saves[0]["StatisticData"]["CurrencyExchangeCount"], 1);
    // Collecting closes it and credits nothing more: with the streamer on show the income keeps ticking
    // between the two saves, and the level bar counts exactly those ticks (an exchange does not fill it).
    const auto barGain = saves[1]["ProgressData"]["CurrentLevelProgress"].get<double>() -
                         saves[0]["ProgressData"]["CurrentLevelProgress"].get<double>();
    EXPECT_EQ(Count(saves[1], 0) - Count(saves[0], 0), barGain);
    EXPECT_EQ(saves[1]["StatisticData"]["CurrencyExchangeCount"], 1);
}

}  // namespace

namespace {

TEST_F(StoreFlow, TheUpgradeBadgeLightsOnceTheExchangeMakesAnUpgradeAffordable) {
    const Played played = Tapcast("--consent accept --script " + Script("store-badge.txt"));
    EXPECT_EQ(played.exitCode, 0) << played.out << played.err;
}

}  // namespace

namespace {

// Kills the game at random moments of a store visit that exchanges ten bitz: the next start finds the bitz
// and no soft currency, or the soft currency and no bitz, never one without the other.
TEST_F(StoreFlow, AKillAroundTheExchangeLeavesTheChargeAndTheCreditBothOrNeither) {
    std::srand(7);
    int both = 0, neither = 0;
    // Income keeps coming before the exchange, so "neither" is told by the balance staying under what the
    // exchange credits: every round that exchanged holds at least the credit.
    double leastExchanged = std::numeric_limits<double>::infinity(), mostUnexchanged = 0.0;
    for (int round = 0; round < 12; ++round) {
        // The helper below reads from the test's own data folder; each round starts it afresh.
        const scriptplay::fs::path data = dir / "data";
        scriptplay::fs::remove_all(data);
        scriptplay::fs::create_directories(data);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            const std::string dataDir = data.string();
            const std::string script = Script("store-exchange.txt");
            setenv("LC_ALL", "de_DE.UTF-8", 1);
            execl(TAPCAST_BINARY, TAPCAST_BINARY, "--data-dir", dataDir.c_str(), "--consent", "accept",
                  "--script", script.c_str(), nullptr);
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + std::rand() % 250));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        const Played read = Tapcast("--script " + Script("read-save.txt"));
        const auto saves = Saves(read.out);
        if (saves.empty() || saves[0].is_discarded()) continue;  // killed before the first save
        const double hard = Count(saves[0], 1), soft = Count(saves[0], 0);
        SCOPED_TRACE("round " + std::to_string(round) + ": hard " + std::to_string(hard) + ", soft " +
                     std::to_string(soft));
        if (hard == 0) {
            EXPECT_GT(soft, 0.0);
            leastExchanged = std::min(leastExchanged, soft);
            ++both;
        } else {
            EXPECT_EQ(hard, 10.0) << "the bitz are charged whole or not at all";
            mostUnexchanged = std::max(mostUnexchanged, soft);
            ++neither;
        }
    }
    EXPECT_LT(mostUnexchanged, leastExchanged) << "a round kept its bitz and still got the credit";
    std::printf("exchanged %d times, killed before the exchange %d times\n", both, neither);
}

}  // namespace

namespace {

TEST_F(StoreFlow, ThePacksPageOffersEveryPricedPackAndSendsAShortPlayerToTheCurrencyPage) {
    const Played played = Tapcast("--consent accept --script " + Script("store-packs.txt"));
    EXPECT_EQ(played.exitCode, 0) << played.out << played.err;
}

}  // namespace

namespace {

// The video and pack rows need the internet (the time server says the device is online) and an ad network
// with a video: the real game runs in this process from its first scene, with a local server for the
// internet and the ad networks' stand-ins answering as each case says, and a script plays the player's side.
// Each case runs in a child process, so no case meets what another leaves behind.
struct RowCase {
    const char* name;
    const char* script;
    platform::AdBehaviour rewarded;  // how the networks answer a rewarded video
    const char* storeOutcome;        // how the store answers the purchase ("" when none is made)
    double hard;                     // the bitz the save holds afterwards (a new player starts with 10)
    const char* granted;             // the product the ledger holds, or "" for none
    int videos;                      // rewarded videos put on screen
    int refusals;                    // purchases the store cancelled or failed
    const char* header;              // the confirmation's header picture, or "" when it never opened
};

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

void PlayRowInThisProcess(const RowCase& c) {
    const scriptplay::fs::path dir =
        scriptplay::fs::temp_directory_path() / ("tapcast-store-rows-" + std::to_string(getpid()));
    ASSERT_NO_FATAL_FAILURE(inprocess::PrepareFreshGame(dir));
    std::string error;
    auto internet = Internet();
    for (const char* network : {"admob", "yandex"})
        platform::AdNetworkStandIn::Get(network).SetBehaviour(platform::AdFormat::Rewarded, c.rewarded);
    if (*c.storeOutcome != '\0') setenv("TAPCAST_STORE_OUTCOME", c.storeOutcome, 1);

    int refusals = 0;
    StorePurchases::OnRefusedEvent.Add([&](const std::string&, StorePurchases::Result) { ++refusals; });
    // The header the player saw, read as the confirmation goes away.
    std::string header;
    BasePopup::PopupActive.Add([&](PopupType type, bool open) {
        if (type != PopupType::StorePurchaseConfirmPopup || open) return;
        auto* confirm = engine::GameObject::FindObjectOfType<StorePurchaseConfirmPopup>();
        if (confirm != nullptr && confirm->headerIcon && confirm->headerIcon->gameObject()->activeSelf())
            header = confirm->headerIcon->sprite;
    });

    RegisterGameScenes();
    engine::SceneManager::LoadScene(0);
    app::ScriptParse parsed = app::ParseScript(scriptplay::ReadFile(Script(c.script)));
    ASSERT_TRUE(parsed.ok()) << c.script;
    app::Options options;
    app::ScriptRunner runner(std::move(parsed.script), options, {});
    // The consent dialog is answered as --consent accept answers it.
    app::ConsentAnswerer consent(true, false);
    // Frames as the headless player runs them; start-up waits for the requests on the wire.
    for (int frame = 1; frame <= 60 * 180; ++frame) {
        EXPECT_TRUE(engine::WebRequest::WaitUntilIdle(60.0)) << "the local server answers";
        consent.BeforeFrame(frame);
        if (!runner.BeforeFrame()) break;
        engine::Runtime::Step(1.0 / 60.0);
        app::ScriptedTouch::AfterFrame();
        runner.AfterFrame();
    }
    ASSERT_TRUE(runner.finished());
    ASSERT_EQ(runner.exitCode(), app::kScriptPlayed) << "the script's checks are printed above";

    int videos = 0;
    for (const char* network : {"admob", "yandex"})
        videos += platform::AdNetworkStandIn::Get(network).shows(platform::AdFormat::Rewarded);
    EXPECT_EQ(videos, c.videos) << "the tap reached the row";
    EXPECT_EQ(refusals, c.refusals);
    EXPECT_EQ(header, c.header) << "the confirmation shows the offer's own picture";

    // What the next start reads.
    ASSERT_TRUE(PlayerData::Save());
    ASSERT_TRUE(engine::Preferences::Save());
    engine::Preferences::Close();
    ASSERT_TRUE(engine::Preferences::Open((dir / "prefs.sqlite").string(), &error)) << error;
    ASSERT_TRUE(PlayerData::Load());
    EXPECT_EQ(PlayerData::ResourcesWrapper()->HardCurrency(), c.hard);
    const auto& grants = PlayerData::StoreLedger()->Grants;
    if (*c.granted == '\0') {
        EXPECT_TRUE(grants.empty());
    } else {
        ASSERT_EQ(grants.size(), 1u) << "granted once";
        EXPECT_EQ(grants[0].ProductKey, c.granted);
        EXPECT_EQ(grants[0].PurchaseId.rfind("GPA.", 0), 0u) << grants[0].PurchaseId;
    }
    EXPECT_TRUE(platform::StoreStandIn::Owed().empty()) << "the store was told of the grant";
    engine::Preferences::Close();
    scriptplay::fs::remove_all(dir);
}

int Failures() {
    const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        if (result->GetTestPartResult(i).failed()) ++failed;
    return failed;
}

platform::AdBehaviour Rewarded(bool failLoad, bool closeEarly) {
    platform::AdBehaviour b;
    b.failLoad = failLoad;
    b.closeEarly = closeEarly;
    return b;
}

TEST(StoreRowsFlow, TheVideoAndPackRowsGrantOnceIntoTheSaveAndNothingWhenRefused) {
    const RowCase cases[] = {
        {"video watched", "store-video.txt", Rewarded(false, false), "", 12, "", 1, 0, "video"},
        {"no video to show", "store-video-refused.txt", Rewarded(true, false), "", 10, "", 0, 0, ""},
        {"video closed early", "store-video-refused.txt", Rewarded(false, true), "", 10, "", 1, 0, ""},
        {"pack taken", "store-pack.txt", {}, "success", 560, "hardpack2", 0, 0, "hard"},
        {"pack cancelled", "store-pack-refused.txt", {}, "cancel", 10, "", 0, 1, ""},
        {"pack failed", "store-pack-refused.txt", {}, "fail", 10, "", 0, 1, ""},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child inherits the failures of earlier cases; only its own count.
            const int before = Failures();
            PlayRowInThisProcess(c);
            std::fflush(nullptr);
            _exit(Failures() > before ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the played flow failed (its checks are printed above)";
    }
}

}  // namespace

namespace {

// The remote switch between the tabbed and the older store, as the remote service hands it over: the file of
// remote values in the data folder, fetched at start. Remote values are written by hand and may carry a
// comma before a closing brace; the game's own defaults do.
TEST_F(StoreFlow, TheRemoteShopModePicksTheStoreTheButtonOpens) {
    const struct {
        const char* remote;
        const char* script;
    } cases[] = {
        {R"({"shop_mode": 0})", "store-older.txt"},
        {"{\n  \"shop_mode\": 0,\n  \"difficulty\": 1.0,\n}\n", "store-older.txt"},
        {R"({"shop_mode": "0"})", "store-older.txt"},
        {R"({"shop_mode": 1})", "store-packs.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remote);
        const scriptplay::fs::path data = dir / "data";
        scriptplay::fs::remove_all(data);
        scriptplay::fs::create_directories(data);
        std::ofstream(data / "remote_config.json") << c.remote;
        const Played played = Tapcast("--consent accept --script " + Script(c.script));
        EXPECT_EQ(played.exitCode, 0) << played.out << played.err;
        EXPECT_EQ(played.err.find("fetch failed"), std::string::npos) << played.err;
    }
}

}  // namespace

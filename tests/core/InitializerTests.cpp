/*
 * Drives the boot from the loading scene into a location scene and checks when it lets the player
 * in, which scene it picks and how often it reports completion. The tests load "Loading", step
 * game time and read the active scene, the progress label and bar, the log and a counter fed by
 * the completion event. Saved progress and changed balance tables have to be in place before that
 * scene loads. Requests on the wire end before each frame, so failures of the network arrive at a
 * predictable point.
 */
#include "core/Initializer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

#include "app/GameBoot.h"
#include "core/CoreTestEnvironment.h"
#include "core/InternetConnection.h"
#include "core/MainController.h"
#include "core/TimeController.h"
#include "core/TimeSyncer.h"
#include "data/tables/BalanceTables.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/WebRequest.h"
#include "support/Listening.h"
#include "sdk/Scripts/KestrovaSettings.h"

namespace {

class InitializerTest : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        RegisterGameScenes();
        // Subscribed before any test loads a scene, so a completion raised early is counted as
        // well.
        completed.emplace(Initializer::LoadingCompleteEvent, [this] { ++completions; });
    }
    void TearDown() override {
        // The base class tears the scenes down first, while the listener and its counter still
        // exist; only then is the subscription dropped.
        CoreTestEnvironment::TearDown();
        completed.reset();
    }

    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name; }

    int completions = 0;
    // Optional, so that the subscription lasts from SetUp to TearDown and not for the whole life
    // of the fixture.
    std::optional<testsupport::Listening<decltype(Initializer::LoadingCompleteEvent)>> completed;
};

TEST_F(InitializerTest, TheLoadingSceneLetsTheLocationSceneInOnceWithinItsTimeBudget) {
    engine::SceneManager::LoadScene("Loading");
    auto* initializer = engine::GameObject::FindObjectOfType<Initializer>();
    ASSERT_NE(initializer, nullptr);
    Run(0.05);
    EXPECT_TRUE(initializer->isDataReady());
    EXPECT_EQ(initializer->currentTableCount(), 18) << "tables that become ready inside Init are counted";
    ASSERT_TRUE(initializer->progressLabel);
    EXPECT_EQ(initializer->progressLabel->text, Kestrova::Localization::Localizator::Get("preloader_1"));
    // If a missing text came back as its own key, the comparison above would pass with the raw key
    // on screen; this line rules that out.
    EXPECT_NE(initializer->progressLabel->text, "preloader_1") << "the step shows its translated text";
    // Tables ready at once: at least 2.5 s + four fake steps of 0.3 s + 3 s before activation.
    Run(6.6);
    // By now 399 frames, or 6.65 s, have run, while the waits add up to 2.5 + 1.2 + 3 = 6.7 s. A
    // scene let in even slightly early would already show here.
    EXPECT_EQ(ActiveScene(), "Loading");
    EXPECT_EQ(initializer->progressLabel->text, Kestrova::Localization::Localizator::Get("preloader_5"));
    EXPECT_FLOAT_EQ(initializer->progress->fillAmount, 1.0f) << "the bar is full while activation waits";
    EXPECT_EQ(completions, 0);
    Run(2.0);
    EXPECT_EQ(ActiveScene(), "Location0");
    EXPECT_EQ(completions, 1);
    auto* main = engine::GameObject::FindObjectOfType<MainController>();
    ASSERT_NE(main, nullptr);
    // Gives the location's controller time to finish its own start, and a second completion time
    // to show up in the counter.
    Run(5.0);
    EXPECT_TRUE(main->isInited());
    EXPECT_EQ(completions, 1);
}

TEST_F(InitializerTest, ASavedLocationOutsideTheSceneListFallsBackToLocationZero) {
    engine::SceneManager::LoadScene("Loading");
    auto* initializer = engine::GameObject::FindObjectOfType<Initializer>();
    ASSERT_NE(initializer, nullptr);
    struct Case {
        int location;
        const char* scene;
    };
    // Location 2 has a scene of its own; -1 lies below the list, and 8 and 99 lie beyond it, so
    // those three go to location 0.
    for (const Case& c :
         {Case{2, "Location2"}, Case{-1, "Location0"}, Case{8, "Location0"}, Case{99, "Location0"}}) {
        EXPECT_EQ(initializer->SceneForLocation(c.location), c.scene) << c.location;
    }
    // The fallback is not silent: the log names the rejected number.
    EXPECT_TRUE(Logged(engine::LogType::Error, "the saved location 99 has no scene"));
}

TEST_F(InitializerTest, ASavedLocationIsWhereTheGameStarts) {
    ASSERT_TRUE(PlayerData::Load());
    PlayerData::ProgressWrapper()->IsFirstSession(false);  // a first session starts from the defaults
    PlayerData::ProgressWrapper()->Location(3);
    // The location has to be in the store before the loading scene starts, since the boot takes
    // its target from the saved progress.
    ASSERT_TRUE(PlayerData::Save());
    engine::SceneManager::LoadScene("Loading");
    // Longer than the 6.7 s that the loading steps take at least, with time left for the scene
    // change.
    Run(9.0);
    EXPECT_EQ(ActiveScene(), "Location3");
}

// The shipped table registry, changed by the test before the loading scene sees it.
void InstallTables(const std::function<void(engine::Json&)>& change) {
    using Data::BalanceTables::BalanceTables;
    // Each call starts again from the shipped text, so the change made for one case does not carry
    // over into the next.
    auto text = engine::Resources::LoadText(BalanceTables::AssetPath());
    ASSERT_TRUE(text.has_value());
    engine::Json json = engine::Json::parse(*text);
    change(json);
    // FromJson takes text, so the edited tree is written out and parsed again; null would mean
    // that the edited registry was refused.
    auto tables = BalanceTables::FromJson(json.dump());
    ASSERT_NE(tables, nullptr);
    // Ownership passes to the shared instance, which is what the loading scene then uses.
    BalanceTables::SetInstance(std::move(tables));
}

TEST_F(InitializerTest, TablesThatDisagreeWithTheirNamesOrFailToDownloadNeverHoldTheLoadingScene) {
    struct Case {
        const char* name;
        std::function<void(engine::Json&)> change;
        engine::LogType logType;
        const char* logged;
    };
    const Case cases[] = {
        {"a table fewer than names", [](engine::Json& j) { j["tables"].erase(j["tables"].size() - 1); },
         engine::LogType::Error, "WARNING! BalanceKeys count not match!"},
        {"a download that fails",
         [](engine::Json& j) {
             // Makes the first table fetch itself from port 1 of this machine, where normally
             // nothing listens, so the request fails without leaving it. The timeout limits the
             // wait should the connection hang.
             j["tables"][0]["fetchBehaviour"] = "Auto";
             j["tables"][0]["dataUrl"] = "http://127.0.0.1:1/Equipments.tsv";
             j["tables"][0]["timeout"] = 1;
         },
         engine::LogType::Warning, "Equipments was not downloaded; it keeps its bundled rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one log, so it is emptied to keep a line from an earlier case from
        // satisfying the check of a later one.
        log.Clear();
        InstallTables(c.change);
        engine::SceneManager::LoadScene("Loading");
        // The failing download ends before each game second goes on, however busy the machine is.
        for (int second = 0; second < 60 && ActiveScene() != "Location0"; ++second) {
            ASSERT_TRUE(engine::WebRequest::WaitUntilIdle(60.0)) << "the download ends";
            Run(1.0);
        }
        // The loop above gives up after 60 game seconds, so a loading scene that is stuck fails
        // here and does not hang the test.
        EXPECT_EQ(ActiveScene(), "Location0");
        EXPECT_TRUE(Logged(c.logType, c.logged));
    }
}

TEST_F(InitializerTest, TheClockAndTheConnectivityCheckersLiveOnPastTheLoadingSceneOfflineAndQuietly) {
    // Requests may only reach this machine, so every time and probe request fails at once.
    engine::WebRequest::SetLoopbackOnly(true);
    // Checked before the scene loads, so the clock found later cannot be one that the loading
    // scene made.
    ASSERT_TRUE(TimeController::isInit) << "the boot path makes the server clock before any scene loads";
    engine::SceneManager::LoadScene("Loading");
    auto* initializer = engine::GameObject::FindObjectOfType<Initializer>();
    ASSERT_NE(initializer, nullptr);
    ASSERT_TRUE(initializer->progress);
    Run(0.05);
    EXPECT_EQ(initializer->progress->type, engine::ui::ImageType::Filled)
        << "a plain image would ignore the fill";
    Run(10.0);
    ASSERT_EQ(ActiveScene(), "Location0") << "failing requests never hold the loading scene";
    // Exactly one of each after the scene change: none went away with the loading scene, and the
    // location scene did not add a second.
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<TimeController>().size(), 1u);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<TimeSyncer>().size(), 1u);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<InternetConnection>().size(), 1u);
    ASSERT_TRUE(InternetConnection::instance);
    // With every request failing, the checkers must report no connection and an unconfirmed time,
    // and must not keep a hopeful default.
    EXPECT_FALSE(InternetConnection::IsConnectedNow());
    EXPECT_FALSE(InternetConnection::IsConnectedNowByGoogle());
    EXPECT_FALSE(TimeSyncer::IsTimeSyncAndReal());
    // Being offline may leave warnings but no errors, and no line of any type may contain the
    // server or probe address.
    for (const auto& [type, message] : log.Lines()) {
        EXPECT_NE(type, engine::LogType::Error) << message;
        EXPECT_EQ(message.find(Kestrova::KestrovaSettings::Get().apiServerUrl), std::string::npos) << message;
        EXPECT_EQ(message.find(Kestrova::KestrovaSettings::Get().connectivityProbeUrl), std::string::npos)
            << message;
    }
}

}  // namespace

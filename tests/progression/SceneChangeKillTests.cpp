// A game killed at any moment of a location change or a prestige restarts from a consistent save: the run
// as it was before the step, or as it is after it, never a mix of the two.
//
// Each round copies a prepared save into a fresh folder, runs the real game in a child process (this test
// program again, running only ProgressionKillChild.Run), lets it start the step, kills it with SIGKILL at
// a random moment and loads what it left, as the next start would.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "app/GameBoot.h"
#include "core/MainController.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "data/save/SPlayerPrefs.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "progression/locations/LocationList.h"
#include "progression/prestige/PrestigeLadder.h"

namespace {

namespace fs = std::filesystem;
using Data::EquipmentType;
using Data::ImprovementsType;

constexpr const char* kScenarioVariable = "TAPCAST_KILL_SCENARIO";
constexpr const char* kFolderVariable = "TAPCAST_KILL_FOLDER";

bool OpenStore(const fs::path& dir) {
    engine::Application::SetPersistentDataPath(dir.string());
    SPlayerPrefs::ReloadSettings();
    std::string error;
    return engine::Preferences::Open((dir / "prefs.sqlite").string(), &error);
}

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// A returning player at level 60 in the room, owning the mouse and the garage's poster, no block
// on the next prestige: both a move to the amateur studio and the second prestige step are open.
void Prepare(const fs::path& dir) {
    ASSERT_TRUE(OpenStore(dir));
    ASSERT_TRUE(PlayerData::Load());
    auto* p = PlayerData::ProgressWrapper();
    p->IsFirstSession(false);
    p->IsSelectCharacterActive(false);
    p->AddLevel(60 - p->Level());
    p->Location(1);
    ASSERT_TRUE(PlayerData::ResourcesWrapper()->AddCurrency(Data::CurrencyType::Soft, 1e6));
    ASSERT_TRUE(p->Equipments().AddEquipment(EquipmentType::Mouse));
    ASSERT_TRUE(p->Improvements().AddImprovement(ImprovementsType::Poster));
    if (MyTimer::HasCustomeTimer("BlockPrestige")) MyTimer::StopCustomeTimer("BlockPrestige");
    ASSERT_TRUE(PlayerData::Save());
    ASSERT_TRUE(engine::Preferences::Save());
    engine::Preferences::Close();
}

}  // namespace

// The child's side: the game, the step once the location scene runs, then frames until it is killed.
TEST(ProgressionKillChild, Run) {
    const char* scenario = std::getenv(kScenarioVariable);
    const char* folder = std::getenv(kFolderVariable);
    if (scenario == nullptr || folder == nullptr) GTEST_SKIP() << "runs only as the child of the kill tests";
    engine::Debug::MarkMainThread();
    const std::string step = scenario;
    if (step == "prepare") {
        Prepare(folder);
        return;
    }
    ASSERT_TRUE(OpenStore(folder));
    RegisterGameScenes();
    engine::SceneManager::LoadScene("Loading");
    MainController* main = nullptr;
    for (int frame = 0; frame < 60 * 30 && (main == nullptr || !main->isInited()); ++frame) {
        engine::Runtime::Step(1.0 / 60.0);
        main = engine::GameObject::FindObjectOfType<MainController>();
    }
    ASSERT_NE(main, nullptr);
    if (step == "location") {
        ASSERT_TRUE(LocationList::Move(2));
    } else {
        ASSERT_TRUE(PrestigeLadder::Take(2));
    }
    const int movedFrom = engine::SceneManager::GetActiveScene().handle;
    Say("moving");
    // From here frames take a little real time, so a kill can land anywhere in the change.
    bool arrived = false;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        engine::Runtime::Step(1.0 / 60.0);
        const engine::Scene scene = engine::SceneManager::GetActiveScene();
        if (!arrived && scene.handle != movedFrom &&
            scene.name == (step == "location" ? "Location2" : "Location0")) {
            MainController* now = engine::GameObject::FindObjectOfType<MainController>();
            if (now != nullptr && now->isInited()) {
                arrived = true;
                Say("arrived");
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

namespace {

// What a restart finds in the folder.
struct Found {
    bool loads = false;
    int location = -1;
    bool location2Used = false;
    bool location0Used = false;
    int prestige = 0;
    int level = 0;
    std::vector<int> activated;
    bool mouse = false;
    bool poster = false;
    bool blockTimer = false;
};

Found Restart(const fs::path& dir) {
    Found f;
    if (!OpenStore(dir)) return f;
    if (PlayerData::Load()) {
        auto* p = PlayerData::ProgressWrapper();
        f.loads = true;
        f.location = p->Location();
        f.location0Used = MainController::IsLocationUsed(0);
        f.location2Used = MainController::IsLocationUsed(2);
        f.prestige = p->PrestigeIndex();
        f.level = p->Level();
        f.activated = p->Prestige().PrestigeActivatedList();
        f.mouse = p->Equipments().IsEquipmentBought(EquipmentType::Mouse);
        f.poster = p->Improvements().IsImprovementBought(ImprovementsType::Poster);
        f.blockTimer = MyTimer::HasCustomeTimer("BlockPrestige");
    }
    engine::Preferences::Close();
    return f;
}

class SceneChangeKillTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        engine::Debug::MarkMainThread();
        root = fs::temp_directory_path() / ("tapcast-kill-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "pristine");
        // The save is made by a child too, so this process never holds a game of its own.
        (void)RunChild("prepare", root / "pristine", 0);
        ASSERT_TRUE(fs::exists(root / "pristine" / "prefs.sqlite"));
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string rootName() { return root.filename().string(); }

    // Runs one child on a copy of the prepared save; kills it delaySeconds after it reported the step
    // (never, when negative: then it waits for the arrival). Returns the seconds from the step to the
    // arrival when seen, else -1.
    double RunChild(const std::string& scenario, const fs::path& dir, double delaySeconds) {
        const bool prepare = scenario == "prepare";
        if (!prepare) {
            fs::remove_all(dir);
            fs::copy(root / "pristine", dir, fs::copy_options::recursive);
        }
        int out[2];
        EXPECT_EQ(pipe(out), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            std::freopen((root / "child.log").c_str(), "w", stderr);
            setenv(kScenarioVariable, scenario.c_str(), 1);
            setenv(kFolderVariable, dir.c_str(), 1);
            execl("/proc/self/exe", "tests_progression", "--gtest_filter=ProgressionKillChild.Run", nullptr);
            _exit(127);
        }
        close(out[1]);
        FILE* lines = fdopen(out[0], "r");
        char buf[512];
        double arrival = -1.0;
        std::chrono::steady_clock::time_point moved{};
        bool moving = false;
        while (std::fgets(buf, sizeof buf, lines)) {
            const std::string line = buf;
            if (line == "moving\n") {
                moving = true;
                moved = std::chrono::steady_clock::now();
                if (delaySeconds >= 0) break;
            } else if (line == "arrived\n" && moving) {
                arrival = std::chrono::duration<double>(std::chrono::steady_clock::now() - moved).count();
                break;
            }
        }
        EXPECT_TRUE(moving || prepare) << "the child never started the " << scenario;
        if (prepare) {
            int status = 0;
            waitpid(pid, &status, 0);
            std::fclose(lines);
            return -1;
        }
        if (delaySeconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(delaySeconds));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        std::fclose(lines);
        return arrival;
    }

    // A calibration run gives the length of the change; the kills then land from the step to a little
    // past the arrival.
    template <typename Check>
    void KillRounds(const std::string& scenario, int rounds, Check check) {
        const double length = RunChild(scenario, root / "calibration", -1);
        ASSERT_GT(length, 0.0) << "the " << scenario << " never arrived";
        check(Restart(root / "calibration"), -1);
        std::mt19937 random(static_cast<unsigned>(GetParam()));
        std::uniform_real_distribution<double> delay(0.0, length * 1.4);
        for (int round = 0; round < rounds; ++round) {
            const fs::path dir = root / ("round" + std::to_string(round));
            RunChild(scenario, dir, delay(random));
            check(Restart(dir), round);
            fs::remove_all(dir);
        }
    }

    fs::path root;
};

TEST_P(SceneChangeKillTest, AKilledLocationChangeRestartsBeforeOrAfterTheMove) {
    int before = 0, after = 0;
    KillRounds("location", 25, [&](const Found& f, int round) {
        ASSERT_TRUE(f.loads) << "round " << round;
        if (f.location == 1) {
            ++before;
            EXPECT_FALSE(f.location2Used)
                << "round " << round << ": the studio marked visited but not moved to";
        } else {
            ++after;
            EXPECT_EQ(f.location, 2) << "round " << round;
            EXPECT_TRUE(f.location2Used)
                << "round " << round << ": moved to the studio but the visit is lost";
        }
        EXPECT_EQ(f.level, 60) << "round " << round;
        EXPECT_TRUE(f.mouse) << "round " << round;
    });
    RecordProperty("before", before);
    RecordProperty("after", after);
}

TEST_P(SceneChangeKillTest, AKilledPrestigeRestartsBeforeOrAfterTheReset) {
    int before = 0, after = 0;
    KillRounds("prestige", 25, [&](const Found& f, int round) {
        ASSERT_TRUE(f.loads) << "round " << round;
        if (f.prestige == 1) {
            ++before;
            EXPECT_EQ(f.level, 60) << "round " << round;
            EXPECT_TRUE(f.mouse) << "round " << round;
            EXPECT_TRUE(f.poster) << "round " << round;
            EXPECT_EQ(f.location, 1) << "round " << round;
            EXPECT_EQ(f.activated, std::vector<int>{1}) << "round " << round;
        } else {
            ++after;
            EXPECT_EQ(f.prestige, 2) << "round " << round;
            EXPECT_EQ(f.level, 1) << "round " << round;
            EXPECT_EQ(f.location, 0) << "round " << round;
            EXPECT_FALSE(f.mouse) << "round " << round;
            EXPECT_FALSE(f.poster) << "round " << round;
            EXPECT_EQ(f.activated, (std::vector<int>{1, 2})) << "round " << round;
            EXPECT_TRUE(f.blockTimer) << "round " << round << ": the next prestige must be blocked";
            EXPECT_TRUE(f.location0Used) << "round " << round;
        }
    });
    RecordProperty("before", before);
    RecordProperty("after", after);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SceneChangeKillTest, ::testing::Values(1, 2));

}  // namespace

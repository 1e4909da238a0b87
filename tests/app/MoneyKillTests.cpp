// Kills at random moments of random play, with the store taking every purchase: whatever moment a kill meets
// (a purchase, an exchange, a reward, a spin, a scene change), the next start finds a game whose currencies
// are finite and never negative and whose ledger holds each purchase once.
#include "BuildPaths.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "data/save/PlayerData.h"
#include "data/save/ResourcesDataWrapper.h"
#include "data/save/SPlayerPrefs.h"
#include "engine/Application.h"
#include "engine/Preferences.h"

namespace {

namespace fs = std::filesystem;

class MoneyKill : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TAPCAST_LOOPBACK_ONLY", "1", 1);
        setenv("TAPCAST_STORE_OUTCOME", "success", 1);
        dir = fs::temp_directory_path() / ("tapcast-money-kill-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        unsetenv("TAPCAST_STORE_OUTCOME");
        fs::remove_all(dir);
    }

    // Starts random play on the folder; its output goes to a file. The play is far longer than the
    // moment of any kill, however fast the game gets, so every kill lands while it still runs.
    pid_t StartPlay(unsigned seed) const {
        const fs::path script = dir / ("monkey-" + std::to_string(seed) + ".txt");
        std::ofstream(script) << "monkey 36000 " << seed << "\n";
        const pid_t pid = fork();
        if (pid == 0) {
            std::freopen((dir / "out.txt").c_str(), "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            const std::string data = (dir / "data").string();
            execl(TAPCAST_BINARY, TAPCAST_BINARY, "--consent", "accept", "--script", script.c_str(),
                  "--data-dir", data.c_str(), nullptr);
            _exit(127);
        }
        return pid;
    }

    // Waits until the game holds the folder and has saved once in this run.
    bool UnderWay(pid_t pid) const {
        for (int i = 0; i < 400; ++i) {
            std::ifstream lock(dir / "data" / "tapcast.lock");
            long holder = 0;
            if (lock >> holder && holder == pid && fs::exists(dir / "data" / "prefs.sqlite.backup"))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    fs::path dir;
};

TEST_F(MoneyKill, AKillAtAnyMomentOfPlayLeavesFiniteCurrenciesAndEachPurchaseGrantedOnce) {
    std::mt19937 random(20261227);
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = StartPlay(100 + static_cast<unsigned>(round));
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(UnderWay(pid));
        // The kill's moment is what varies; the checks below wait on nothing.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1500)(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the play must still be running when it is killed";

        engine::Application::SetPersistentDataPath((dir / "data").string());
        SPlayerPrefs::ReloadSettings();
        std::string error;
        ASSERT_TRUE(engine::Preferences::Open((dir / "data" / "prefs.sqlite").string(), &error)) << error;
        PlayerData::ResetForTests();
        ASSERT_TRUE(PlayerData::Load()) << PlayerData::LoadFailure();
        const auto* resources = PlayerData::ResourcesWrapper();
        ASSERT_NE(resources, nullptr);
        for (const double amount :
             {resources->SoftCurrency(), resources->HardCurrency(), resources->SpinCurrency()}) {
            EXPECT_TRUE(std::isfinite(amount)) << amount;
            EXPECT_GE(amount, 0.0);
        }
        const auto* ledger = PlayerData::StoreLedger();
        ASSERT_NE(ledger, nullptr);
        std::set<std::string> ids;
        for (const auto& grant : ledger->Grants)
            EXPECT_TRUE(ids.insert(grant.PurchaseId).second) << "granted twice: " << grant.PurchaseId;
        EXPECT_GE(ledger->PendingPremiumSpins, 0);
        PlayerData::ResetForTests();
        engine::Preferences::Close();
    }
}

}  // namespace

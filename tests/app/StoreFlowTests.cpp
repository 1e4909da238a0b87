// The store as a player meets it, played by the real program from scripts.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/ScriptPlay.h"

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
            ++both;
        } else {
            EXPECT_EQ(soft, 0.0);
            ++neither;
        }
    }
    std::printf("exchanged %d times, killed before the exchange %d times\n", both, neither);
}

}  // namespace

namespace {

TEST_F(StoreFlow, ThePacksPageOffersEveryPricedPackAndSendsAShortPlayerToTheCurrencyPage) {
    const Played played = Tapcast("--consent accept --script " + Script("store-packs.txt"));
    EXPECT_EQ(played.exitCode, 0) << played.out << played.err;
}

}  // namespace

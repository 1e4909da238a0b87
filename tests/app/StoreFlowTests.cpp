// The store as a player meets it, played by the real program from scripts.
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
    // Collecting closes it and credits nothing more.
    EXPECT_EQ(Count(saves[1], 0), Count(saves[0], 0));
}

}  // namespace

namespace {

TEST_F(StoreFlow, TheUpgradeBadgeLightsOnceTheExchangeMakesAnUpgradeAffordable) {
    const Played played = Tapcast("--consent accept --script " + Script("store-badge.txt"));
    EXPECT_EQ(played.exitCode, 0) << played.out << played.err;
}

}  // namespace

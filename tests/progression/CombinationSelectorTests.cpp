/*
 * Tests the weighted draw in two ways. SelectAt takes the share of the range as an argument, so
 * edge cases can be placed exactly, while Select draws from the seeded engine generator and is
 * judged by its frequencies. Both work on lists from one helper.
 */
#include "progression/slots/CombinationSelector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "engine/Random.h"

using Kestrova::SlotMachine::CombinationInfo;
using Kestrova::SlotMachine::CombinationSelector;

namespace {

// The id of each entry is its index, so a chosen id can be compared directly with a position in
// the weights.
std::vector<CombinationInfo> Weights(const std::vector<float>& weights) {
    std::vector<CombinationInfo> list;
    for (std::size_t i = 0; i < weights.size(); ++i)
        list.emplace_back(static_cast<int>(i), weights[i], std::vector<int>{0},
                          std::vector<int>{static_cast<int>(i)}, false);
    return list;
}

}  // namespace

TEST(CombinationSelector, EveryDrawLandsOnAnEntryThatCanWin) {
    struct Case {
        const char* name;
        std::vector<float> weights;
        double share;
        int expected;  // -1: none
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"one entry of weight 0 still wins", {0}, 0.5, 0},
        {"the start of the range", {1, 1}, 0.0, 0},
        {"just below the end takes the last", {1, 1}, 0.9999999999, 1},
        {"a share of 1 never runs past the list", {1, 1, 0}, 1.0, 1},
        {"weight 0 entries are skipped", {0, 2, 0, 2}, 0.0, 1},
        {"a zero weight at the end is never chosen", {2, 2, 0}, 0.99, 1},
        {"negative and broken weights count as 0", {-5, nan, 3}, 0.2, 2},
        {"all zero takes the last entry", {0, 0, 0}, 0.3, 2},
        {"an empty list yields none", {}, 0.5, -1},
    };
    for (const auto& c : cases) {
        const auto list = Weights(c.weights);
        // For weights -5, NaN and 3 the usable total is 3. A share of 0.2 is then the point 0.6,
        // which lies in the third entry, index 2.
        const CombinationInfo* chosen = CombinationSelector::SelectAt(list, c.share);
        if (c.expected < 0) {
            EXPECT_EQ(chosen, nullptr) << c.name;
        } else {
            ASSERT_NE(chosen, nullptr) << c.name;
            EXPECT_EQ(chosen->Id, c.expected) << c.name;
        }
    }
}

TEST(CombinationSelector, HundredThousandSeededDrawsFollowTheWeights) {
    engine::Random::Seed(42);
    const std::vector<float> weights = {40, 15, 20, 15, 10, 0};
    const auto list = Weights(weights);
    constexpr int kDraws = 100000;
    std::map<int, int> counts;
    for (int i = 0; i < kDraws; ++i) {
        const CombinationInfo* chosen = CombinationSelector::Select(list);
        ASSERT_NE(chosen, nullptr);
        ++counts[chosen->Id];
    }
    const double total = 100.0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const double share = static_cast<double>(counts[static_cast<int>(i)]) / kDraws;
        // The weights add up to 100, so 40 means a share of 0.40.
        EXPECT_NEAR(share, weights[i] / total, 0.01) << "combination " << i;
    }
    // The tolerance above would let about 1,000 wins of this entry pass, so zero is checked
    // exactly.
    EXPECT_EQ(counts[5], 0) << "weight 0 never wins";
}

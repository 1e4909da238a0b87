/*
 * Checks list shuffling and random picks, event subscription with an immediate first call, and
 * number wrappers that must convert back to the exact value stored. The random parts seed the
 * engine's generator first, so a run is repeatable.
 */
#include "data/helpers/ExtensionsList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "data/helpers/ExtensionsCorvelEvent.h"
#include "data/save/SFloat.h"

using Kestrova::Helpers::Extensions::ExtensionsCorvelEvent;
using Kestrova::Helpers::Extensions::ExtensionsList;

TEST(ExtensionsList, ShuffleGivesEveryOrderOfThreeAboutEquallyOften) {
    engine::Random::Seed(11);
    std::map<std::vector<int>, int> seen;
    const int rounds = 6000;
    for (int i = 0; i < rounds; ++i) {
        std::vector<int> list{1, 2, 3};
        ExtensionsList::Shuffle(list);
        ++seen[list];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) {
        // Three elements have 3! = 6 orders, so 6000 rounds average 1000 each. The bounds work out
        // to 800 and 1200, both exclusive.
        EXPECT_GT(count, rounds / 6 * 8 / 10);
        EXPECT_LT(count, rounds / 6 * 12 / 10);
    }
}

TEST(ExtensionsList, GetRandomOfAnEmptyListIsNone) {
    // The result is an optional, so an empty list gives no value instead of a default element.
    EXPECT_FALSE(ExtensionsList::GetRandom(std::vector<int>{}).has_value());
    EXPECT_EQ(ExtensionsList::GetRandom(std::vector<int>{42}), 42);
}

TEST(ExtensionsCorvelEvent, AddListenerSubscribesAndCallsAtOnceWithTheInitialValue) {
    engine::Event<int> event;
    std::vector<int> calls;
    ExtensionsCorvelEvent::AddListener(
        &event, [&](int v) { calls.push_back(v); }, 5);
    event.Invoke(6);
    EXPECT_EQ(calls, (std::vector<int>{5, 6}));
    // The cast gives the null a type from which the event's argument can be deduced. Even with no
    // event to subscribe to, the callback still runs once with 9.
    ExtensionsCorvelEvent::AddListener(
        static_cast<engine::Event<int>*>(nullptr), [&](int v) { calls.push_back(v); }, 9);
    EXPECT_EQ(calls.back(), 9);
}

TEST(SFloat, MaskedNumbersReadBackExactly) {
    engine::Random::Seed(5);
    for (float v : {0.0f, 0.1f, -3.25f, 123456.789f, 1e30f}) {
        const Kestrova::Helpers::Security::SFloat masked = v;
        EXPECT_EQ(static_cast<float>(masked), v);
    }
    // The extremes and -1 cover the sign bit and full-width bit patterns, which a masking step
    // must restore without loss.
    for (int32_t v : {0, 1, -1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        const Kestrova::Helpers::Security::SInt masked = v;
        EXPECT_EQ(static_cast<int32_t>(masked), v);
    }
}

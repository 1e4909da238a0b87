/*
 * Checks a shared random generator: reseeding replays a sequence, results stay within their
 * bounds, and draws cover the range. The generator is used through static calls, so its state
 * carries over from one call to the next; each test seeds it first to keep the sampled checks
 * repeatable. The range tests sort each pair of ends themselves, because reversed pairs such as 3
 * and 1 are accepted input.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

using engine::Random;

TEST(Random, SameSeedGivesTheSameSequence) {
    // Int and float both convert to double without loss, so one vector can hold the mixed draws
    // and still compare them exactly.
    const auto draw = [] {
        std::vector<double> values;
        for (int i = 0; i < 50; ++i) {
            values.push_back(Random::Range(-1000, 1000));
            values.push_back(Random::Range(0.5f, 2.5f));
            values.push_back(Random::value());
            values.push_back(Random::Index(7));
        }
        return values;
    };
    Random::Seed(42);
    const auto first = draw();
    Random::Seed(42);
    EXPECT_EQ(draw(), first);
    Random::Seed(43);
    EXPECT_NE(draw(), first);
}

TEST(Random, IntegerRangesIncludeBothEndsAndNothingOutside) {
    Random::Seed(7);
    const struct {
        int min;
        int max;
    } ranges[] = {{1, 3}, {-2, 2}, {5, 5}, {3, 1}, {-(1 << 30), (1 << 30) - 1}, {INT_MIN, INT_MAX}};
    for (const auto& r : ranges) {
        const int low = std::min(r.min, r.max);
        const int high = std::max(r.min, r.max);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(r.min, r.max);
            ASSERT_GE(v, low);
            ASSERT_LE(v, high);
            seen.insert(v);
        }
        // Widened first because INT_MAX - INT_MIN overflows int. Only narrow ranges must produce
        // every value: -2 to 2 needs all 5 within 2000 draws.
        if (static_cast<long long>(high) - low < 10) {
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(high - low + 1)) << low << ".." << high;
        }
    }
    std::set<int> indexes;
    for (int i = 0; i < 1000; ++i) indexes.insert(Random::Index(4));
    EXPECT_EQ(indexes, (std::set<int>{0, 1, 2, 3}));
    // A zero or negative count has no valid index, and the result is still 0.
    EXPECT_EQ(Random::Index(0), 0);
    EXPECT_EQ(Random::Index(-5), 0);
}

TEST(Random, FloatRangesStayInsideTheBounds) {
    Random::Seed(9);
    const struct {
        float min;
        float max;
    } ranges[] = {{0.0f, 1.0f}, {-5.0f, 5.0f}, {2.0f, 2.0f}, {3.0f, -3.0f}, {-1e6f, 1e6f}, {0.1f, 0.10001f}};
    for (const auto& r : ranges) {
        const float low = std::min(r.min, r.max);
        const float high = std::max(r.min, r.max);
        float smallest = high;
        float largest = low;
        for (int i = 0; i < 5000; ++i) {
            const float v = Random::Range(r.min, r.max);
            ASSERT_GE(v, low);
            ASSERT_LE(v, high);
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
        }
        // The draws spread over the whole range rather than bunching at one end.
        EXPECT_LE(smallest, low + (high - low) * 0.01f);
        // For -5 to 5, some draw must reach 4.9.
        EXPECT_GE(largest, high - (high - low) * 0.01f);
    }
    for (int i = 0; i < 1000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

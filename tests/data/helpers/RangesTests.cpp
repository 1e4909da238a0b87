/*
 * Checks integer and float ranges whose constructor puts the bounds in order, so callers may pass
 * them either way round. Clamping, containment and random picks then work on the ordered bounds,
 * and for integers both ends can be picked.
 */
#include "data/helpers/Ranges.h"

#include <gtest/gtest.h>

#include "engine/Random.h"

using Kestrova::Helpers::Ranges::FloatRange;
using Kestrova::Helpers::Ranges::IntRange;

TEST(IntRange, BoundsGivenTheWrongWayRoundAreSwapped) {
    const IntRange range(5, 2);
    EXPECT_EQ(range.min, 2);
    EXPECT_EQ(range.max, 5);
    // Magnitude is max - min = 3, one less than the four integers the range contains.
    EXPECT_EQ(range.Magnitude(), 3);
    EXPECT_EQ(range.Clamp(9), 5);
    EXPECT_EQ(range.Clamp(-9), 2);
    EXPECT_TRUE(range.Contains(2));
    EXPECT_TRUE(range.Contains(5));
    EXPECT_FALSE(range.Contains(6));
}

TEST(IntRange, RandomPicksReachBothEndsAndStayInside) {
    engine::Random::Seed(7);
    const IntRange range(5, 2);
    bool sawMin = false;
    bool sawMax = false;
    // With four possible values, 400 draws make missing either end vanishingly unlikely, and the
    // seed keeps the sequence repeatable.
    for (int i = 0; i < 400; ++i) {
        const int v = range.GetRandom();
        ASSERT_TRUE(range.Contains(v)) << v;
        sawMin |= v == 2;
        sawMax |= v == 5;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMax);
}

TEST(IntRange, MagnitudeOfTheWidestRangeDoesNotOverflow) {
    const IntRange range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // The true difference, 2^32 - 1, doesn't fit in an int, so the result stops at the largest
    // int.
    EXPECT_EQ(range.Magnitude(), std::numeric_limits<int>::max());
}

TEST(FloatRange, RandomPicksStayInside) {
    engine::Random::Seed(3);
    const FloatRange range(1.5f, -0.5f);
    EXPECT_FLOAT_EQ(range.Magnitude(), 2.0f);
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(range.Contains(range.GetRandom()));
}

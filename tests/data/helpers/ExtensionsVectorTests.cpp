/*
 * Checks vector and colour helpers against worked values. RotateTowards turns a 2D vector and
 * changes its length under two separate limits, while the others work component by component and
 * return new values.
 */
#include "data/helpers/ExtensionsVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using Kestrova::Helpers::Extensions::ExtensionsVector;

TEST(ExtensionsVector, RotateTowardsTurnsTheShortWayAndLimitsBothSteps) {
    constexpr float pi = std::numbers::pi_v<float>;
    // Takes degrees for readability, while the limits in the table are radians: pi / 4 is 45
    // degrees and pi / 18 is 10.
    const auto polar = [](float degrees, float length) {
        return Vector2(length * std::cos(degrees * pi / 180), length * std::sin(degrees * pi / 180));
    };
    struct Case {
        Vector2 from, to;
        float maxRadians, maxMagnitude;
        Vector2 expected;
    };
    // In the first case a 90 degree turn stops at 45 and the length goes from 1 to 1.5 instead of
    // 2. From 170 to -170 the short way is 20 degrees through 180, not 340 back through zero, so a
    // 10 degree step ends at 180.
    const Case cases[] = {
        {{1, 0}, {0, 2}, pi / 4, 0.5f, polar(45, 1.5f)},             // both steps limited
        {{1, 0}, {0, 2}, pi, 5.0f, {0, 2}},                          // reaches the target
        {polar(170, 1), polar(-170, 1), pi / 18, 0, polar(180, 1)},  // across ±π, not the long way
        {polar(-170, 1), polar(170, 1), pi / 18, 0, polar(-180, 1)},
        {{2, 0}, {1, 0}, 0, 0.25f, {1.75f, 0}},  // length shrinks toward the target
    };
    for (const Case& c : cases) {
        const Vector2 got = ExtensionsVector::RotateTowards(c.from, c.to, c.maxRadians, c.maxMagnitude);
        // Comparing coordinates rather than angles makes 180 and -180 degrees the same point. The
        // tolerance absorbs float error from the trigonometry.
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f) << c.from.x << "," << c.from.y;
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f) << c.from.x << "," << c.from.y;
    }
}

TEST(ExtensionsVector, ComponentHelpers) {
    EXPECT_EQ(ExtensionsVector::Div(Vector3(6, 8, 9), Vector3(2, 4, 3)), Vector3(3, 2, 3));
    EXPECT_EQ(ExtensionsVector::Div(Vector3(6, 8, 9), engine::Vector3Int(3, 2, 9)), Vector3(2, 4, 1));
    // These replace the named component rather than subtract from it: x of (1, 2) becomes 5, not
    // -4.
    EXPECT_EQ(ExtensionsVector::SubX(Vector2(1, 2), 5), Vector2(5, 2));
    EXPECT_EQ(ExtensionsVector::SubY(Vector2(1, 2), 5), Vector2(1, 5));
    // A Vector2 has no z to replace, so this overload returns a Vector3 with the new z added.
    EXPECT_EQ(ExtensionsVector::SubZ(Vector2(1, 2), 5), Vector3(1, 2, 5));
    EXPECT_EQ(ExtensionsVector::SubX(Vector3(1, 2, 3), 5), Vector3(5, 2, 3));
    EXPECT_EQ(ExtensionsVector::SubY(Vector3(1, 2, 3), 5), Vector3(1, 5, 3));
    EXPECT_EQ(ExtensionsVector::SubZ(Vector3(1, 2, 3), 5), Vector3(1, 2, 5));
    const Color faded = ExtensionsVector::SubA(Color(0.1f, 0.2f, 0.3f, 1), 0.5f);
    EXPECT_EQ(faded.r, 0.1f);
    EXPECT_EQ(faded.a, 0.5f);
    EXPECT_FLOAT_EQ(ExtensionsVector::GetManhattanDistance(Vector2(1, 2), Vector2(-2, 6)), 7);
    EXPECT_FLOAT_EQ(ExtensionsVector::GetManhattanDistance(Vector3(1, 2, 3), Vector3(-2, 6, 1)), 9);
    // Alpha counts like the other channels: 1 + 0.5 + 0 + 0.5 = 2.
    EXPECT_FLOAT_EQ(ExtensionsVector::GetManhattanDistance(Color(1, 0, 0, 1), Color(0, 0.5f, 0, 0.5f)), 2);
}

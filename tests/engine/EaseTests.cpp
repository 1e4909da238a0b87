/*
 * Checks the easing functions from outside, through Evaluate, EaseName and ParseEase. A table pins
 * curves to fixed points, and loops over the enum then check what the curves have in common: their
 * end points, the clamping of progress, and names that survive a round trip through text.
 */
#include "engine/Ease.h"

#include <gtest/gtest.h>

using engine::Ease;
using engine::Evaluate;

namespace {

struct Case {
    // The row for InOutQuad at 0.25 expects 2 * 0.25 * 0.25 = 0.125, and InBounce at 0.5 expects 1
    // - 0.765625 = 0.234375, the mirror of OutBounce.
    Ease ease;
    float t;
    double expected;
};

// Values worked out by hand from the curves' formulas.
constexpr Case kCases[] = {
    {Ease::Linear, 0.25f, 0.25},           {Ease::InQuad, 0.5f, 0.25},
    {Ease::OutQuad, 0.5f, 0.75},           {Ease::InOutQuad, 0.25f, 0.125},
    {Ease::InOutQuad, 0.75f, 0.875},       {Ease::InCubic, 0.5f, 0.125},
    {Ease::OutCubic, 0.5f, 0.875},         {Ease::InOutCubic, 0.25f, 0.0625},
    {Ease::InOutCubic, 0.75f, 0.9375},     {Ease::InQuart, 0.5f, 0.0625},
    {Ease::OutQuart, 0.5f, 0.9375},        {Ease::InOutQuart, 0.25f, 0.03125},
    {Ease::InQuint, 0.5f, 0.03125},        {Ease::OutQuint, 0.5f, 0.96875},
    {Ease::InOutQuint, 0.75f, 0.984375},   {Ease::InSine, 0.5f, 0.29289322},
    {Ease::OutSine, 0.5f, 0.70710678},     {Ease::InOutSine, 0.25f, 0.14644661},
    {Ease::InExpo, 0.5f, 0.03125},         {Ease::OutExpo, 0.5f, 0.96875},
    {Ease::InOutExpo, 0.25f, 0.015625},    {Ease::InCirc, 0.5f, 0.13397460},
    {Ease::OutCirc, 0.5f, 0.86602540},     {Ease::InOutCirc, 0.25f, 0.06698730},
    {Ease::InBack, 0.5f, -0.0876975},      {Ease::OutBack, 0.5f, 1.0876975},
    {Ease::InOutBack, 0.25f, -0.09968184}, {Ease::InElastic, 0.5f, -0.015625},
    {Ease::OutElastic, 0.5f, 1.015625},    {Ease::InBounce, 0.5f, 0.234375},
    {Ease::OutBounce, 0.5f, 0.765625},     {Ease::OutBounce, 0.25f, 0.47265625},
    {Ease::InOutBounce, 0.25f, 0.1171875},
};

}  // namespace

TEST(Ease, CurvesGiveTheirFormulaValues) {
    for (const Case& c : kCases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 2e-6) << engine::EaseName(c.ease) << " at " << c.t;
    }
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneAndClampsProgress) {
    // The casts need the enumerators to be contiguous, with Unset first and InOutBounce last; one
    // added after InOutBounce would be left out here and in the name test.
    for (int i = static_cast<int>(Ease::Unset); i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_NEAR(Evaluate(ease, 0.0f), 0.0, 1e-6) << engine::EaseName(ease);
        EXPECT_NEAR(Evaluate(ease, 1.0f), 1.0, 1e-6) << engine::EaseName(ease);
        EXPECT_FLOAT_EQ(Evaluate(ease, -3.0f), Evaluate(ease, 0.0f)) << engine::EaseName(ease);
        EXPECT_FLOAT_EQ(Evaluate(ease, 7.0f), Evaluate(ease, 1.0f)) << engine::EaseName(ease);
    }
}

TEST(Ease, UnsetMeansOutQuadAndOvershootIsAdjustable) {
    EXPECT_FLOAT_EQ(Evaluate(Ease::Unset, 0.3f), Evaluate(Ease::OutQuad, 0.3f));
    // With no overshoot a back ease is a plain cubic.
    EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, 0.0f), 0.125, 1e-6);
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
    for (int i = static_cast<int>(Ease::Unset); i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        // Parsing has to overwrite this start value, so a ParseEase that returned true without
        // writing would fail for the eases other than Linear.
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(engine::ParseEase(engine::EaseName(ease), parsed));
        EXPECT_EQ(parsed, ease);
    }
    // A refused name must leave the output argument as it was, which lets a caller preset a
    // default.
    Ease untouched = Ease::InSine;
    EXPECT_FALSE(engine::ParseEase("OutWobble", untouched));
    EXPECT_EQ(untouched, Ease::InSine);
}

/*
 * Pins the exact text and rounding of the number and time helpers. Most checks are tables of input
 * and expected text, chosen at the points where a suffix, a digit count or a unit changes. The
 * duration test builds its expected text from the localizator, so it does not depend on the
 * language in use.
 */
#include "data/Extensions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/Localizator.h"

using Default::Extensions;

TEST(Extensions, ShortFormsOfMoneyAndCounts) {
    // Shortening starts at 1000 and leaves negative values alone. The decimal goes only when the
    // division is exact: 2000000 gives 2M, but 1999999 rounds to 2.0M. B is the largest suffix, so
    // 1500000000000 stays 1500B.
    const std::pair<int64_t, const char*> integers[] = {
        {999, "999"},        {1000, "1K"},        {1500, "1.5K"},       {-5000, "-5000"},   {15000, "15K"},
        {1234567, "1.2M"},   {2000000, "2M"},     {1999999, "2.0M"},    {0, "0"},
        {1500000000000, "1500B"}};
    for (const auto& [value, text] : integers) EXPECT_EQ(Extensions::Formatted(value), text) << value;
    // A plain int argument must give the same text as the 64-bit value.
    EXPECT_EQ(Extensions::Formatted(1500), "1.5K");
    const std::pair<double, const char*> doubles[] = {
        {1000000000.0, "1B"}, {1500.5, "1.5K"}, {999.5, "999.5"}, {1e15, "1000000B"}, {-2.5, "-2.5"}};
    for (const auto& [value, text] : doubles) EXPECT_EQ(Extensions::Formatted(value), text) << value;
}

TEST(Extensions, LetterNotation) {
    // Each letter stands for three more powers of ten: a is 10^3 and z is 10^78 (26 * 3). After z
    // comes ba at 10^81, not aa, and bz at 10^156 is followed by ca. Three significant digits are
    // kept, and 999.5 rounds up into the next letter as 1a.
    const struct {
        double value;
        bool trailingZeros;
        const char* text;
    } cases[] = {{1234, false, "1.23a"},     {1234, true, "1.23a"},      {1000000, true, "1.00b"},
                 {1000000, false, "1b"},     {12300, false, "12.3a"},    {123000, true, "123a"},
                 {1e78, false, "1z"},        {1e81, false, "1ba"},       {1e156, false, "1bz"},
                 {1e159, false, "1ca"},      {0.004, false, "0"},        {0.5, false, "0.5"},
                 {0, false, "0"},            {999.4, false, "999"},      {999.5, false, "1a"},
                 {-1234, false, "-1.23a"},   {0.05, false, "0.05"}};
    for (const auto& c : cases)
        EXPECT_EQ(Extensions::ToPostfixNotation(c.value, c.trailingZeros), c.text) << c.value << " " << c.trailingZeros;
}

TEST(Extensions, RoundingClockTextAndFits) {
    EXPECT_DOUBLE_EQ(Extensions::Rounded(12345, 3), 12300);
    // Ties go to the even digit: 123.5 becomes 124 here, while 122.5 becomes 122 below.
    EXPECT_DOUBLE_EQ(Extensions::Rounded(12350, 3), 12400);
    EXPECT_DOUBLE_EQ(Extensions::Rounded(12250, 3), 12200);
    // Below 1 the count means decimals, so the result is 0.012 and not 0.0123.
    EXPECT_NEAR(Extensions::Rounded(0.012345, 3), 0.012, 1e-12);
    EXPECT_EQ(Extensions::Rounded(0, 3), 0);
    EXPECT_EQ(Extensions::ToTimeColoned(59.9), "00:00:59");
    // Hours do not wrap at a day: 90000 / 3600 = 25.
    EXPECT_EQ(Extensions::ToTimeColoned(90000), "25:00:00");
    EXPECT_EQ(Extensions::ToTimeColoned(3725), "01:02:05");
    // 1e200 is far beyond the float range, so the float must hold a fitted form; the round trip
    // may lose about one part in 100000.
    EXPECT_NEAR(Extensions::FitToDouble(Extensions::FitToFloat(1e200)), 1e200, 1e195);
    EXPECT_EQ(Extensions::FirstCapitalized("hello"), "Hello");
    EXPECT_EQ(Extensions::FirstCapitalized(""), "");
    EXPECT_EQ(Extensions::FirstCapitalized("Hi"), "Hi");
}

TEST(Extensions, DurationTextsUseTheLocalizedUnitNames) {
    using Kestrova::Localization::Localizator;
    const std::string s = Localizator::localized("Second");
    const std::string m = Localizator::localized("Minute");
    const std::string h = Localizator::localized("Hour");
    // 3725 = 3600 + 2 * 60 + 5. With false, units that are zero are left out, as the next check
    // shows, yet a duration of zero still prints its seconds.
    EXPECT_EQ(Extensions::ToTime(3725, false), "1" + h + " 2" + m + " 5" + s);
    EXPECT_EQ(Extensions::ToTime(3600, false), "1" + h);
    EXPECT_EQ(Extensions::ToTime(3600, true), "1" + h + " 0" + m + " 0" + s);
    EXPECT_EQ(Extensions::ToTime(0, false), "0" + s);
    // The short form keeps just the largest unit, and a negative duration counts as zero.
    EXPECT_EQ(Extensions::ToTimeShort(-3), "0" + s);
    EXPECT_EQ(Extensions::ToTimeShort(3725), "1" + h);
    EXPECT_EQ(Extensions::ToTimeShort(61), "1" + m);
    EXPECT_EQ(Extensions::ToPostfixNotationPerSecond(1234, true), "1.23a/" + Localizator::localized("sec"));
}

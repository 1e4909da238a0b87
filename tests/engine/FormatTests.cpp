#include "engine/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

using engine::FormatArg;
using engine::FormatComposite;
using engine::FormatInteger;
using engine::FormatNumber;

TEST(Format, NumbersWithStandardAndCustomFormats) {
    // Rounding works on the shortest decimal text, not on the binary value: 2.675 is stored
    // slightly below that, yet F2 gives 2.68. A carry may add a digit, as 9.96 with F1 gives 10.0,
    // or push G3 into exponent form, as 999.6 becomes 1E+03. A result that rounds to zero loses
    // its minus sign. Each trailing comma in a custom format divides by a thousand, so 1500000
    // with "0,," is 1.5 and rounds to 2.
    const struct {
        double value;
        const char* format;
        const char* expected;
    } cases[] = {
        // default and general: shortest round-trip
        {1.5, "", "1.5"},
        {2.0, "", "2"},
        {0.1 + 0.2, "", "0.30000000000000004"},
        {999.5, "", "999.5"},
        {-0.25, "", "-0.25"},
        {0.0001, "", "0.0001"},
        {0.00001, "", "1E-05"},
        {123456789012345.0, "", "123456789012345"},
        {1e15, "", "1E+15"},
        {1.5e300, "G", "1.5E+300"},
        {4.0, "G", "4"},
        {1234.0, "g", "1234"},
        // fixed, rounding half away from zero on the decimal text
        {1234.5678, "F0", "1235"},
        {1234.5678, "F1", "1234.6"},
        {1234.5678, "F2", "1234.57"},
        {1234.5678, "F4", "1234.5678"},
        {0.5, "F0", "1"},
        {1.5, "F0", "2"},
        {2.5, "F0", "3"},
        {-2.5, "F0", "-3"},
        {2.675, "F2", "2.68"},
        {1.005, "F2", "1.01"},
        {9.96, "F1", "10.0"},
        {0.04, "F1", "0.0"},
        {-0.04, "F1", "0.0"},
        {0.0, "F2", "0.00"},
        {1e20, "F0", "100000000000000000000"},
        {7.0, "F", "7.00"},
        // G3: at most three significant digits, trailing zeros dropped
        {1.0, "G3", "1"},
        {12.34, "G3", "12.3"},
        {123.4, "G3", "123"},
        {1.005, "G3", "1.01"},
        {999.6, "G3", "1E+03"},
        {0.000123456, "G3", "0.000123"},
        {1.2345e-5, "G3", "1.23E-05"},
        // grouping
        {1234567.891, "N0", "1,234,568"},
        {1234.5, "N2", "1,234.50"},
        {-999.0, "N0", "-999"},
        // custom
        {5.0, "00", "05"},
        {5.0, "000", "005"},
        {1234.0, "00", "1234"},
        {7.6, "0", "8"},
        {1.25, "0.#", "1.3"},
        {2.0, "0.#", "2"},
        {1.5, "0.00", "1.50"},
        {1.50, "0.0#", "1.5"},
        {1234567.0, "#,##0", "1,234,567"},
        {0.0, "#,##0", "0"},
        {12.0, "#,##0", "12"},
        {-1234.4, "#,##0", "-1,234"},
        {0.5, "#.##", ".5"},
        {0.256, "0%", "26%"},
        {1500000.0, "0,,", "2"},
        {3.0, "0' pcs'", "3 pcs"},
        {-0.4, "0", "0"},
        // not numbers
        {std::nan(""), "F2", "NaN"},
        {std::numeric_limits<double>::infinity(), "", "Infinity"},
        {-std::numeric_limits<double>::infinity(), "N0", "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " with \"" << c.format << "\"";
    }
}

TEST(Format, IntegersWithStandardAndCustomFormats) {
    const struct {
        // Kept as 64-bit integers because a double is exact only up to 2^53. The largest value
        // must keep all its digits, and the smallest has no positive counterpart in int64_t, so
        // simply negating it would overflow. Under "G" a whole number stays written out even at
        // 10^18, while the double 1e15 above turns into 1E+15.
        int64_t value;
        const char* format;
        const char* expected;
    } cases[] = {
        {42, "", "42"},
        {-7, "D2", "-07"},
        {7, "D2", "07"},
        {123, "D2", "123"},
        {5, "F2", "5.00"},
        {1234567, "N0", "1,234,567"},
        {std::numeric_limits<int64_t>::max(), "", "9223372036854775807"},
        {std::numeric_limits<int64_t>::min(), "N0", "-9,223,372,036,854,775,808"},
        {12345, "G3", "1.23E+04"},
        {12345, "G", "12345"},
        {1000000000000000000, "G", "1000000000000000000"},
        {9, "00", "09"},
        {0, "0.#", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatInteger(c.value, c.format), c.expected) << c.value << " with \"" << c.format << "\"";
    }
}

TEST(Format, DecimalSeparatorIsAppliedEverywhere) {
    EXPECT_EQ(FormatNumber(1234.5, "F1", ','), "1234,5");
    // The two separators swap roles: with a comma for decimals, thousands are grouped by a point.
    // The format string itself keeps its own notation, so "0.0#" below still marks the decimals
    // with a point.
    EXPECT_EQ(FormatNumber(1234.5, "N1", ','), "1.234,5");
    EXPECT_EQ(FormatNumber(0.25, "G3", ','), "0,25");
    EXPECT_EQ(FormatNumber(1.25, "0.0#", ','), "1,25");
    EXPECT_EQ(FormatComposite("{0} / {1:F2}", {1.5, 2.0}, ','), "1,5 / 2,00");
    // Depends on the settings of the machine running the test, so either separator is accepted.
    const char device = engine::DeviceDecimalSeparator();
    EXPECT_TRUE(device == '.' || device == ',') << device;
}

TEST(Format, UnknownFormatsAreReported) {
    // Covers unknown letters, a precision beyond what is accepted, and one too large for a 32-bit
    // integer, which must be refused rather than wrap to a small number.
    for (const char* bad : {"Q", "X2", "F100", "E3", "F99999999999"}) {
        EXPECT_FALSE(FormatNumber(1.0, bad)) << bad;
    }
    EXPECT_FALSE(FormatNumber(1.0, "D2"));  // whole-number format on a double
    EXPECT_EQ(FormatInteger(1, "D2"), "01");
}

TEST(Format, CompositeFillsItemsWithAlignmentAndEscapes) {
    const struct {
        // Doubled braces stand for one brace, so "{{{0}}}" reads as a literal brace, the item and
        // a literal brace, giving {7}. A positive width pads on the left and a negative one on the
        // right, and a width shorter than the text never cuts it. A number format on a text
        // argument is ignored. FloatArg keeps 0.1f as "0.1", where plain widening to double would
        // print 0.10000000149011612.
        const char* format;
        std::vector<FormatArg> args;
        const char* expected;
    } cases[] = {
        {"{0:00}:{1:00}:{2:00}", {int64_t{25}, int64_t{0}, int64_t{9}}, "25:00:09"},
        {"{0:00}{1}{2:00}{3}{4:00}",
         {int64_t{1}, std::string("h"), int64_t{5}, std::string("m"), int64_t{7}},
         "01h05m07"},
        {"{0} {1} {2:G} {3}",
         {std::string("1.5a"), std::string("per"), 2.5, std::string("sec")},
         "1.5a per 2.5 sec"},
        {"{0} = {1}", {std::string("Id"), int64_t{-3}}, "Id = -3"},
        {"{1}{0}{1}", {std::string("a"), std::string("b")}, "bab"},
        {"{0,5}|{0,-5}|{0,2}", {std::string("abc")}, "  abc|abc  |abc"},
        {"{0,6:F1}", {3.14159}, "   3.1"},
        {"{{0}} {{{0}}}", {int64_t{7}}, "{0} {7}"},
        {"no items", {}, "no items"},
        {"{0:F2} {0}", {std::string("text")}, "text text"},
        {"{0}", {engine::FloatArg(0.1f)}, "0.1"},
        {"{0 , 4}", {int64_t{1}}, "   1"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(FormatComposite(c.format, c.args, &error), c.expected) << c.format << ": " << error;
    }
}

TEST(Format, MalformedFormatsAreReportedNotFilled) {
    // Item 0 is a whole number and item 1 a double, which makes "{2}" point past the end and
    // "{1:D2}" ask for a whole-number format on 2.5.
    const std::vector<FormatArg> args = {int64_t{1}, 2.5};
    for (const char* bad : {"{2}", "{0", "{", "}", "a}b", "{x}", "{-1}", "{ 0}", "{0,}", "{0,x}", "{0:F2",
                            "{0:F{1}}", "{0:Q}", "{1:D2}", "{99999999999}", "{0,99999999}"}) {
        std::string error;
        EXPECT_FALSE(FormatComposite(bad, args, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // With one argument, item 1 does not exist, and the text comes back unfilled instead of empty,
    // so there is still something to show.
    EXPECT_EQ(engine::FormatOrKeep("Level {1}", {int64_t{3}}), "Level {1}");
    EXPECT_EQ(engine::FormatOrKeep("Level {0}", {int64_t{3}}), "Level 3");
}

TEST(Format, RandomFormatsNeverCrash) {
    // Translations and downloaded texts are fed to the formatter, so any text must give a result or an error.
    std::mt19937 rng(12345);
    // Drawn from the characters formats are made of, so that random strings often come close to
    // being valid and get deep into the parser.
    const std::string alphabet = "{}0123,:-FGND#.%' x9";
    const std::vector<FormatArg> args = {int64_t{-42}, 1234.5678, std::string("s"), -0.0, 1e300};
    for (int iteration = 0; iteration < 20000; ++iteration) {
        std::string format;
        // Lengths run from 0 to 15, so the empty format is among them.
        const int length = static_cast<int>(rng() % 16);
        for (int k = 0; k < length; ++k) format += alphabet[rng() % alphabet.size()];
        std::string error;
        const auto result = FormatComposite(format, args, &error);
        if (!result) {
            // A refusal has to carry an explanation, the same promise the table of malformed
            // formats checks.
            EXPECT_FALSE(error.empty()) << format;
        }
        (void)FormatNumber(std::ldexp(static_cast<double>(rng()), static_cast<int>(rng() % 200) - 100),
                           format.substr(0, 6));
    }
}

// A "{0:hour|hours}" item picks its word by the number and the language's plural rule; a rule with more forms
// than the item has takes the last one, and a text argument is read for its leading number.
TEST(Format, PluralItemsPickTheirWordByTheLanguagesRule) {
    struct Case {
        engine::PluralRule rule;
        const char* format;
        engine::FormatArg arg;
        const char* expected;
    };
    // Under OneFewMany the last digits decide: 21 takes the first form and 24 the second, but 11
    // and 112 take the third because they end in 11 and 12. The same rule with two forms gives
    // "hours" for 5, as the missing third form falls back to the last. Text such as "1.5K" counts
    // as 1.5, and "many", which has no number, takes the plural.
    const Case cases[] = {
        {engine::PluralRule::OneOther, "{0} {0:hour|hours}", int64_t{1}, "1 hour"},
        {engine::PluralRule::OneOther, "{0} {0:hour|hours}", int64_t{0}, "0 hours"},
        {engine::PluralRule::OneOther, "{0} {0:hour|hours}", int64_t{2}, "2 hours"},
        {engine::PluralRule::OneOther, "{0} {0:hour|hours}", 1.5, "1.5 hours"},
        {engine::PluralRule::OneOther, "{0} {0:time|times}", std::string("1"), "1 time"},
        {engine::PluralRule::OneOther, "{0} {0:coin|coins}", std::string("1.5K"), "1.5K coins"},
        {engine::PluralRule::OneOther, "{0} {0:coin|coins}", std::string("many"), "many coins"},
        {engine::PluralRule::ZeroOneOther, "{0} {0:heure|heures}", int64_t{0}, "0 heure"},
        {engine::PluralRule::ZeroOneOther, "{0} {0:heure|heures}", 1.5, "1.5 heure"},
        {engine::PluralRule::ZeroOneOther, "{0} {0:heure|heures}", int64_t{2}, "2 heures"},
        {engine::PluralRule::OneFewMany, "{0} {0:час|часа|часов}", int64_t{1}, "1 час"},
        {engine::PluralRule::OneFewMany, "{0} {0:час|часа|часов}", int64_t{3}, "3 часа"},
        {engine::PluralRule::OneFewMany, "{0} {0:час|часа|часов}", int64_t{5}, "5 часов"},
        {engine::PluralRule::OneFewMany, "{0} {0:час|часа|часов}", int64_t{11}, "11 часов"},
        {engine::PluralRule::OneFewMany, "{0} {0:час|часа|часов}", int64_t{21}, "21 час"},
        {engine::PluralRule::OneFewMany, "{0} {0:час|часа|часов}", int64_t{112}, "112 часов"},
        {engine::PluralRule::OneFewMany, "{0} {0:час|часа|часов}", int64_t{24}, "24 часа"},
        {engine::PluralRule::OneFewMany, "{0} {0:hour|hours}", int64_t{5}, "5 hours"},
        {engine::PluralRule::Single, "{0} {0:hour|hours}", int64_t{3}, "3 hour"},
    };
    for (const Case& c : cases) {
        // FormatComposite is not told the rule, it reads the one set last, so it must be set
        // before the call.
        engine::SetPluralRule(c.rule);
        EXPECT_EQ(engine::FormatComposite(c.format, {c.arg}), c.expected) << c.format;
    }
    // Puts back OneOther, since the rule would otherwise stay in force for whatever is formatted
    // after this test.
    engine::SetPluralRule(engine::PluralRule::OneOther);
}

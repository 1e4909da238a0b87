/*
 * Table-driven checks of two string helpers and an integer modulo. SetNamePostfix edits the name
 * in place, while SpaceDigit and Mod return their result. A failing row prints its inputs, so it
 * can be found in the table.
 */
#include "data/helpers/ExtensionsObject.h"

#include <gtest/gtest.h>

#include "data/helpers/ExtensionsInt.h"

using Kestrova::Helpers::Extensions::ExtensionsInt;
using Kestrova::Helpers::Extensions::ExtensionsObject;

TEST(ExtensionsObject, SetNamePostfixReplacesOrDropsTheBracketedPart) {
    struct Case {
        const char* name;
        const char* postfix;
        const char* expected;
    };
    // Only a bracket with text before it counts as a postfix: "(3)" is kept whole and becomes
    // "(3)(1)". An empty postfix removes the brackets but not the space before them, hence "Row "
    // with its trailing blank.
    const Case cases[] = {
        {"Button(3)", "5", "Button(5)"}, {"Button(3)", "", "Button"}, {"Button", "2", "Button(2)"},
        {"(3)", "1", "(3)(1)"},          {"Row (Clone)", "", "Row "}, {"Plain", "", "Plain"},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        ExtensionsObject::SetNamePostfix(name, c.postfix);
        EXPECT_EQ(name, c.expected) << c.name << " + " << c.postfix;
    }
}

TEST(ExtensionsObject, SpaceDigitGroupsByThreesFromTheRight) {
    const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                         {"1", "1"},
                                                         {"100", "100"},
                                                         {"1000", "1 000"},
                                                         {"123456", "123 456"},
                                                         {"1234567", "1 234 567"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(ExtensionsObject::SpaceDigit(in), out) << in;
}

TEST(ExtensionsInt, ModIsNonNegativeForAPositivePeriod) {
    // The result takes the sign of the period: -1 mod 5 is -1 + 5 = 4, and 3 mod -5 is 3 - 5 = -2.
    // A zero period gives 0. The smallest int with -1 is listed because the built-in % overflows
    // there.
    const int cases[][3] = {{-1, 5, 4},
                            {7, 5, 2},
                            {0, 5, 0},
                            {-10, 5, 0},
                            {3, -5, -2},
                            {4, 0, 0},
                            {std::numeric_limits<int>::min(), -1, 0}};
    for (const auto& c : cases) EXPECT_EQ(ExtensionsInt::Mod(c[0], c[1]), c[2]) << c[0] << " mod " << c[1];
}

/*
 * Checks the engine's trimming, blank test, lowering and caseless comparison against fixed inputs.
 * Bytes beyond ASCII are spelled as hex escapes and must come through unchanged.
 */
#include "engine/Text.h"

#include <gtest/gtest.h>

TEST(Text, TrimAndIsBlankAgreeOnEveryKindOfBlank) {
    const struct {
        std::string_view text;
        std::string_view trimmed;
    } cases[] = {{"", ""},
                 {" \t\r\n\v\f", ""},
                 {"a", "a"},
                 {"  a b  ", "a b"},
                 {"\tkey\r\n", "key"},
                 {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"}};  // a UTF-8 no-break space is not a blank
    for (const auto& c : cases) {
        EXPECT_EQ(engine::Trim(c.text), c.trimmed) << c.text;
        // Text counts as blank exactly when trimming leaves nothing, so the table needs no second
        // expected column.
        EXPECT_EQ(engine::IsBlank(c.text), c.trimmed.empty()) << c.text;
    }
}

TEST(Text, TrimReturnsAViewIntoTheSameText) {
    const std::string text = "  abc ";
    const std::string_view trimmed = engine::Trim(text);
    // The two leading spaces put the view at offset 2 of the original buffer. Equal pointers rule
    // out a copy, so the view is valid only as long as text is.
    EXPECT_EQ(trimmed.data(), text.data() + 2);
    EXPECT_EQ(trimmed.size(), 3u);
}

TEST(Text, ToLowerLowersAsciiOnly) {
    EXPECT_EQ(engine::ToLower("HTTPS://Ab.C"), "https://ab.c");
    EXPECT_EQ(engine::ToLower("\xC3\x89t\xC3\xA9"), "\xC3\x89t\xC3\xA9");
    EXPECT_EQ(engine::ToLower(""), "");
}

TEST(Text, EqualsIgnoreCaseComparesAsciiLettersOnly) {
    EXPECT_TRUE(engine::EqualsIgnoreCase("Values", "vALUES"));
    EXPECT_TRUE(engine::EqualsIgnoreCase("", ""));
    EXPECT_FALSE(engine::EqualsIgnoreCase("value", "values"));
    EXPECT_FALSE(engine::EqualsIgnoreCase("\xC3\x89", "\xC3\xA9"));  // É and é differ beyond ASCII
}

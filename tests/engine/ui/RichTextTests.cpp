/*
 * Feeds markup strings to RichText::Parse and checks the two views it returns: the ordered runs,
 * with their text, bold, colour and sprite, and the flattened plain string. Run counts are
 * asserted first, so a wrong split ends the test before a missing run is indexed.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

namespace {

using engine::ui::RichText;

TEST(RichText, BoldAndColourNestAndClose) {
    const RichText t =
        RichText::Parse("Get <b><color=#711AE0>500</color></b> coins<color=#FF000080>!</color>");
    ASSERT_EQ(t.runs.size(), 4u);
    EXPECT_EQ(t.plain, "Get 500 coins!");
    EXPECT_EQ(t.runs[0].text, "Get ");
    EXPECT_FALSE(t.runs[0].bold);
    EXPECT_FALSE(t.runs[0].hasColor);
    EXPECT_EQ(t.runs[1].text, "500");
    EXPECT_TRUE(t.runs[1].bold);
    ASSERT_TRUE(t.runs[1].hasColor);
    EXPECT_FLOAT_EQ(t.runs[1].color[0], 0x71 / 255.0f);
    EXPECT_FLOAT_EQ(t.runs[1].color[1], 0x1A / 255.0f);
    EXPECT_FLOAT_EQ(t.runs[1].color[2], 0xE0 / 255.0f);
    // Six hex digits leave alpha at 1; the eight-digit form takes it from the last pair, so 80
    // gives 128 / 255 below.
    EXPECT_FLOAT_EQ(t.runs[1].color[3], 1.0f);
    EXPECT_EQ(t.runs[2].text, " coins");
    EXPECT_FALSE(t.runs[2].bold);
    EXPECT_FALSE(t.runs[2].hasColor);
    EXPECT_NEAR(t.runs[3].color[3], 128 / 255.0f, 1e-6);
}

TEST(RichText, InlineSpritesBecomeTheirOwnRuns) {
    const RichText t = RichText::Parse("+25 <sprite=1> and 3<sprite=0>");
    ASSERT_EQ(t.runs.size(), 4u);
    EXPECT_EQ(t.runs[1].sprite, 1);
    EXPECT_EQ(t.runs[1].text, "");
    EXPECT_EQ(t.runs[3].sprite, 0);
    // A sprite run has empty text, yet plain holds a bracketed placeholder at its position.
    EXPECT_EQ(t.plain, "+25 [sprite 1] and 3[sprite 0]");
}

TEST(RichText, UnknownOrMalformedTagsStayLiteral) {
    const char* literal[] = {"a <i>b</i>",      "<color=#12>x", "<color=red>x",
                             "<sprite=-1>",     "<sprite=x>",   "<sprite=>",
                             "1 < 2 and 3 > 2", "open <b",      "</b></color>stray"};
    // Entries pair with literal by index. Only the last differs: closing tags with nothing open
    // are dropped, not shown.
    const char* plain[] = {"a <i>b</i>", "<color=#12>x",    "<color=red>x", "<sprite=-1>", "<sprite=x>",
                           "<sprite=>",  "1 < 2 and 3 > 2", "open <b",      "stray"};
    for (std::size_t i = 0; i < std::size(literal); ++i) {
        const RichText t = RichText::Parse(literal[i]);
        EXPECT_EQ(t.plain, plain[i]) << literal[i];
        // -1 marks a run without a sprite.
        for (const auto& run : t.runs) EXPECT_EQ(run.sprite, -1) << literal[i];
    }
}

TEST(RichText, UnclosedTagsRunToTheEnd) {
    const RichText t = RichText::Parse("<b>bold <color=#00FF00>green");
    // The colour tag splits the text into "bold " and "green"; the second run keeps the bold still
    // open.
    ASSERT_EQ(t.runs.size(), 2u);
    EXPECT_TRUE(t.runs[1].bold);
    EXPECT_TRUE(t.runs[1].hasColor);
    EXPECT_FLOAT_EQ(t.runs[1].color[1], 1.0f);
}

}  // namespace

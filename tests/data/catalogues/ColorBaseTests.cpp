/*
 * Checks that the shipped palette loads and that a colour of the wrong form does not spoil the
 * others.
 */
#include "data/catalogues/ColorBase.h"

#include <gtest/gtest.h>

#include "data/SaveTestEnvironment.h"

using ColorBaseTest = SaveTestEnvironment;

TEST_F(ColorBaseTest, PaletteLoadsAndBadColoursKeepTheirDefault) {
    auto* palette = Data::ColorBase::Instance();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->buttonTextActiveColor.r, 1.0f);
    EXPECT_EQ(palette->customColor.size(), 2u);

    // "red" is no array, so that colour stays opaque black, while the four numbers are taken over,
    // alpha 0.5 included.
    auto odd = Data::ColorBase::FromJson(R"({"badMessageColor": "red", "goodMessageColor": [0, 1, 0, 0.5]})");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->badMessageColor.a, 1.0f);
    EXPECT_EQ(odd->badMessageColor.r, 0.0f);
    EXPECT_EQ(odd->goodMessageColor.g, 1.0f);
    EXPECT_EQ(odd->goodMessageColor.a, 0.5f);
    EXPECT_EQ(Data::ColorBase::FromJson("[]"), nullptr);
}

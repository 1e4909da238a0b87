/*
 * Checks that an image's fill amount is held between 0 and 1, and that a label's plain text drops
 * its markup while rich text is on and gives back the raw string once it is off.
 */
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace uitest;

namespace {

TEST(Image, FillAmountIsClampedAndTextReadsWithoutTags) {
    Canvas* canvas = MakeCanvas();
    auto* image = MakeImage("Bar", canvas->transform(), {0, 0}, {10, 10})->GetComponent<Image>();
    const float ins[] = {1.7f, -0.2f, std::numeric_limits<float>::quiet_NaN(), 0.25f};
    // NaN compares false with both bounds, so a plain clamp would let it through; here it must
    // become 0.
    const float outs[] = {1, 0, 0, 0.25f};
    for (int i = 0; i < 4; ++i) {
        image->SetFillAmount(ins[i]);
        EXPECT_FLOAT_EQ(image->fillAmount, outs[i]);
    }
    auto* text = MakeRect("Label", canvas->transform(), {0, 0}, {10, 10})->gameObject()->AddComponent<Text>();
    text->SetText("<b><color=#711AE0>500</color></b> <sprite=0>");
    EXPECT_EQ(text->plainText(), "500 [sprite 0]");
    text->richText = false;
    EXPECT_EQ(text->plainText(), "<b><color=#711AE0>500</color></b> <sprite=0>");
}

}  // namespace

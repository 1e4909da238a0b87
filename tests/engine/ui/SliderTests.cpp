/*
 * Drives a 0 to 10 slider through SetValue and then a tap, checking the stored value, the fill's
 * anchors and the values sent to listeners.
 */
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace uitest;

namespace {

TEST(Slider, ValuesAreCleanedAndShownByTheFill) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeImage("Volume", canvas->transform(), {0, 0}, {200, 20});
    RectTransform* fill = MakeRect("Fill", rt, {0, 0}, {0, 0});
    auto* slider = rt->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->minValue = 0;
    slider->maxValue = 10;
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&seen](float v) { seen.push_back(v); });

    struct Case {
        float in, out;
    };
    // Order matters for the notification list below: each result differs from the one before, so
    // NaN becoming 0 after 10 is a visible change.
    const Case cases[] = {{2.5f, 2.5f}, {-3, 0}, {12, 10}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        slider->SetValue(c.in);
        EXPECT_FLOAT_EQ(slider->GetValue(), c.out) << c.in;
    }
    slider->wholeNumbers = true;
    slider->SetValue(6.6f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 7);
    // 6.6 rounds to 7, and 7 / 10 puts the fill's right anchor at 0.7 while the left stays at 0.
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.7f);
    EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.0f);
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 0, 10, 0, 7}));

    // A tap three quarters along (canvas x 50, screen 460) sets the value there.
    slider->wholeNumbers = false;
    // Whole numbers must be off by now, or 7.5 could not be stored.
    EventSystem::current()->Tap({460, 640});
    EXPECT_FLOAT_EQ(slider->GetValue(), 7.5f);
}

}  // namespace

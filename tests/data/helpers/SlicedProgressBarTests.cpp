/*
 * Drives a SlicedProgressBar on real rect transforms and reads the result back from the fill's
 * anchors and offsets. Bar builds a parent rect, a stretched fill and the component, and the
 * anchor test builds a new Bar for each case, so one direction leaves nothing behind for the next.
 * The second test nests an image in the fill and checks that it takes the size of the outer bar,
 * then uses a component with no fill rect.
 */
#include "data/helpers/SlicedProgressBar.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"

using engine::Vector2;
using engine::ui::RectTransform;
using Kestrova::Windows::Tools::Direction;
using Kestrova::Windows::Tools::SlicedProgressBar;

namespace {

// The cast relies on Create<RectTransform> giving the object a RectTransform as its transform. A
// null parent is what Bar passes for its outermost rect.
RectTransform* MakeRect(const char* name, engine::Transform* parent, Vector2 size) {
    auto* rect =
        static_cast<RectTransform*>(engine::GameObject::Create<RectTransform>(name, parent)->transform());
    rect->SetSizeDelta(size);
    return rect;
}

// A 200 x 20 bar whose fill starts stretched with offsets on both axes.
struct Bar {
    Bar() {
        bar = MakeRect("Bar", nullptr, {200, 20});
        fill = MakeRect("Fill", bar, {0, 0});
        // Both axes start at 0.2 to 0.8 and the four offsets below all differ, so a fill that
        // moves the wrong axis or mixes up two corners shows up as a wrong number.
        fill->SetAnchorMin({0.2f, 0.2f});
        fill->SetAnchorMax({0.8f, 0.8f});
        fill->SetOffsetMin({3, 4});
        fill->SetOffsetMax({-5, -6});
        // FillRect is assigned by hand after the component exists, so nothing is filled until a
        // test calls the component.
        component = bar->gameObject()->AddComponent<SlicedProgressBar>();
        component->FillRect = fill;
    }
    RectTransform* bar;
    RectTransform* fill;
    SlicedProgressBar* component;
};

}  // namespace

TEST(SlicedProgressBar, FillMovesTheAnchorsOfOneAxis) {
    struct Case {
        Direction direction;
        float value;
        Vector2 anchorMin, anchorMax;  // expected
    };
    // A value v fills from 0 to v, or from 1 - v to 1 in the reversed directions: 0.3 from right
    // to left gives x anchors 0.7 and 1.0. The other axis keeps the 0.2 and 0.8 that Bar set. The
    // last three rows cover values above 1, below 0 and not a number.
    const Case cases[] = {
        {Direction::LeftToRight, 0.3f, {0.0f, 0.2f}, {0.3f, 0.8f}},
        {Direction::RightToLeft, 0.3f, {0.7f, 0.2f}, {1.0f, 0.8f}},
        {Direction::DownToTop, 0.3f, {0.2f, 0.0f}, {0.8f, 0.3f}},
        {Direction::TopToDown, 0.3f, {0.2f, 0.7f}, {0.8f, 1.0f}},
        {Direction::LeftToRight, 1.7f, {0.0f, 0.2f}, {1.0f, 0.8f}},
        {Direction::RightToLeft, -0.2f, {1.0f, 0.2f}, {1.0f, 0.8f}},
        {Direction::DownToTop, std::numeric_limits<float>::quiet_NaN(), {0.2f, 0.0f}, {0.8f, 0.0f}},
    };
    for (const Case& c : cases) {
        Bar bar;
        bar.component->direction = c.direction;
        bar.component->SetFillAmount(c.value);
        const bool horizontal =
            c.direction == Direction::LeftToRight || c.direction == Direction::RightToLeft;
        // Works out the clamped value on its own: 1.7 becomes 1 and -0.2 becomes 0. NaN fails both
        // comparisons and so ends at 0 as well, which is why the tests are written as "greater
        // than" and not as "less than".
        const float stored = c.value > 1 ? 1.0f : (c.value > 0 ? c.value : 0.0f);
        EXPECT_FLOAT_EQ(bar.component->fillAmount(), stored) << c.value;
        EXPECT_NEAR(bar.fill->anchorMin().x, c.anchorMin.x, 1e-6f) << c.value;
        EXPECT_NEAR(bar.fill->anchorMin().y, c.anchorMin.y, 1e-6f) << c.value;
        EXPECT_NEAR(bar.fill->anchorMax().x, c.anchorMax.x, 1e-6f) << c.value;
        EXPECT_NEAR(bar.fill->anchorMax().y, c.anchorMax.y, 1e-6f) << c.value;
        // Offsets are zeroed on the filled axis only.
        const Vector2 offsetMin = bar.fill->offsetMin(), offsetMax = bar.fill->offsetMax();
        EXPECT_NEAR(horizontal ? offsetMin.x : offsetMin.y, 0.0f, 1e-4f);
        EXPECT_NEAR(horizontal ? offsetMax.x : offsetMax.y, 0.0f, 1e-4f);
        // The axis that is not filled must still hold the offsets from Bar: y keeps 4 and -6 for a
        // horizontal bar, x keeps 3 and -5 for a vertical one.
        EXPECT_NEAR(horizontal ? offsetMin.y : offsetMin.x, horizontal ? 4.0f : 3.0f, 1e-4f);
        EXPECT_NEAR(horizontal ? offsetMax.y : offsetMax.x, horizontal ? -6.0f : -5.0f, 1e-4f);
    }
}

TEST(SlicedProgressBar, TheFillImageKeepsTheSizeOfTheWholeBar) {
    Bar bar;
    // The size of 17 x 9 and the position of 8, 8 set below differ from the expected results, so
    // the checks cannot pass on values that were there before the refresh.
    RectTransform* image = MakeRect("Image", bar.fill, {17, 9});
    image->gameObject()->AddComponent<engine::ui::Image>();
    image->SetAnchoredPosition({8, 8});
    bar.component->RefreshFIllImageSize();
    EXPECT_EQ(image->pivot(), Vector2(0.0f, 0.5f));
    EXPECT_EQ(image->anchorMin(), Vector2(0.0f, 0.5f));
    EXPECT_EQ(image->anchorMax(), Vector2(0.0f, 0.5f));
    // The image is a child of the fill, whose anchors span 0.6 of the bar, yet it must measure the
    // full 200 x 20. A size taken from the parent would shrink the picture with the fill.
    EXPECT_EQ(image->size(), Vector2(200.0f, 20.0f));
    EXPECT_NEAR(image->localPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(image->localPosition().y, 0.0f, 1e-4f);

    // FillRect is left unset here, so both calls below must cope with having no rect to work on.
    SlicedProgressBar* empty =
        engine::GameObject::Create<RectTransform>("Empty")->AddComponent<SlicedProgressBar>();
    empty->RefreshFIllImageSize();
    empty->SetFillAmount(0.5f);  // no fill rect: the value is kept, nothing else happens
    EXPECT_FLOAT_EQ(empty->fillAmount(), 0.5f);
}

#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestScene.h"

using namespace uitest;

namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

TEST(RectTransform, AnchorsPivotAndOffsetsPlaceTheRectInItsParent) {
    RectTransform* parent = MakeRect("Parent", nullptr, {0, 0}, {200, 100});
    RectTransform* child = MakeRect("Child", parent, {5, -5}, {-20, -10});
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({1, 0.5f});
    child->SetPivot({0, 1});

    // Width 200 * 1 - 20, height 100 * 0.5 - 10; the pivot at the upper left.
    ExpectRect(child->rect(), 0, -40, 180, 40);
    // Anchor point (-100, 0) in the parent (whose rect runs -100..100, -50..50), plus the anchored position.
    EXPECT_FLOAT_EQ(child->localPosition().x, -95);
    EXPECT_FLOAT_EQ(child->localPosition().y, -5);
    EXPECT_FLOAT_EQ(child->offsetMin().x, 5);
    EXPECT_FLOAT_EQ(child->offsetMin().y, 5);
    EXPECT_FLOAT_EQ(child->offsetMax().x, -15);
    EXPECT_FLOAT_EQ(child->offsetMax().y, -5);

    // Raising the lower edge keeps the upper one.
    child->SetOffsetMin({5, 20});
    EXPECT_FLOAT_EQ(child->offsetMax().y, -5);
    EXPECT_FLOAT_EQ(child->rect().height, 25);
    child->SetOffsetMax({0, 0});
    EXPECT_FLOAT_EQ(child->rect().width, 195);
    EXPECT_FLOAT_EQ(child->offsetMin().x, 5);

    // Setting the local position moves the anchored position, and back.
    child->SetLocalPosition({10, 20, 3});
    EXPECT_FLOAT_EQ(child->localPosition().x, 10);
    EXPECT_FLOAT_EQ(child->localPosition().z, 3);
    EXPECT_FLOAT_EQ(child->anchoredPosition().x, 110);

    child->SetSizeWithCurrentAnchors(1, 70);
    EXPECT_FLOAT_EQ(child->rect().height, 70);
    EXPECT_FLOAT_EQ(child->sizeDelta().y, 20);
}

TEST(RectTransform, WorldCornersFollowTheParentsScaleAndPosition) {
    RectTransform* parent = MakeRect("Parent", nullptr, {0, 0}, {200, 100});
    parent->SetLocalScale({2, 2, 1});
    parent->SetLocalPosition({10, 0, 0});
    RectTransform* child = MakeRect("Child", parent, {20, 10}, {40, 20});
    Vector3 corners[4];
    child->GetWorldCorners(corners);
    // Child rect -20..20 x -10..10 around (20, 10), then doubled and moved 10 right.
    EXPECT_FLOAT_EQ(corners[0].x, 10);
    EXPECT_FLOAT_EQ(corners[0].y, 0);
    EXPECT_FLOAT_EQ(corners[2].x, 90);
    EXPECT_FLOAT_EQ(corners[2].y, 40);
    EXPECT_FLOAT_EQ(child->position().x, 50);
}

}  // namespace

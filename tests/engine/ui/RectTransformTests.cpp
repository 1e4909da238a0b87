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

// The layout and draw walks hand each rect its parent's rect instead of climbing for it: what they read
// must be the very floats rect() and localPosition() give (cached or not), or a walk would place a rect a
// hair off.
TEST(RectTransform, WalksGivenTheParentRectReadExactlyWhatTheRectItselfGives) {
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}},
        {{0.1f, 0.3f}, {0.7f, 0.9f}, {0.33f, 0.67f}, {1.7f, -3.1f}, {12.3f, -4.9f}},
        {{1.0f / 3, 0.2f}, {2.0f / 3, 0.2f}, {0.9f, 0.1f}, {-0.01f, 250.5f}, {0.7f, 33.3f}},
    };
    RectTransform* parent = MakeRect("Parent", nullptr, {3.3f, -7.7f}, {333.3f, 517.1f});
    parent->SetPivot({0.31f, 0.77f});
    for (const Case& k : cases) {
        RectTransform* child = MakeRect("Child", parent, k.anchoredPosition, k.sizeDelta);
        child->SetPlacement(k.anchorMin, k.anchorMax, k.pivot, k.anchoredPosition, k.sizeDelta);
        child->SetLocalPosition({child->localPosition().x, child->localPosition().y, 0.25f});
        RectTransform* grandchild = MakeRect("Grandchild", child, {0.6f, -1.4f}, {-3.3f, 8.8f});
        grandchild->SetPlacement(k.pivot, k.anchorMax, k.anchorMin, {0.6f, -1.4f}, {-3.3f, 8.8f});
        // The rects cache what they read; a parent resized since must not leave a stale one behind.
        (void)grandchild->rect();
        parent->SetSizeDelta({parent->sizeDelta().x + 1.3f, parent->sizeDelta().y - 2.1f});
        for (const RectTransform* r : {child, grandchild}) {
            const Rect given = r->parentRect();
            const Rect a = r->RectIn(given);
            const Rect b = r->rect();
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
            EXPECT_EQ(a.width, b.width);
            EXPECT_EQ(a.height, b.height);
            const Vector3 p = r->LocalPositionIn(given);
            const Vector3 q = r->localPosition();
            EXPECT_EQ(p.x, q.x);
            EXPECT_EQ(p.y, q.y);
            EXPECT_EQ(p.z, q.z);
        }
        // Moving by the local position the walk reads puts the rect back where it was.
        const Vector2 before = child->anchoredPosition();
        child->SetLocalPosition(child->LocalPositionIn(child->parentRect()));
        EXPECT_EQ(child->anchoredPosition().x, before.x);
        EXPECT_EQ(child->anchoredPosition().y, before.y);
    }
}

}  // namespace

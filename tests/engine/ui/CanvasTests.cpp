#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "engine/ui/SafeArea.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace uitest;

namespace {

TEST(Canvas, ScalesTheReferenceResolutionToTheScreen) {
    struct Case {
        int width, height;
        float scale;
    };
    const Case cases[] = {
        {360, 640, 1}, {720, 1280, 2}, {1080, 1920, 3}, {720, 640, 1.41421356f}, {1440, 1280, 2.82842712f}};
    Canvas* canvas = MakeCanvas();
    for (const Case& c : cases) {
        Screen::SetResolution(c.width, c.height);
        canvas->Refresh();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5) << c.width << "x" << c.height;
        const Rect r = canvas->rectTransform()->rect();
        EXPECT_NEAR(r.width, c.width / c.scale, 1e-3);
        EXPECT_NEAR(r.height, c.height / c.scale, 1e-3);
    }
    canvas->matchWidthOrHeight = 0;
    Screen::SetResolution(720, 640);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
}

TEST(Canvas, ConvertsBetweenScreenPixelsAndCanvasUnits) {
    Canvas* canvas = MakeCanvas();
    const Vector2 local = canvas->ScreenToCanvas({0, 0});
    EXPECT_FLOAT_EQ(local.x, -180);
    EXPECT_FLOAT_EQ(local.y, -320);
    const Vector2 screen = canvas->CanvasToScreen({90, 160});
    EXPECT_FLOAT_EQ(screen.x, 540);
    EXPECT_FLOAT_EQ(screen.y, 960);
    RectTransform* child = MakeRect("Child", canvas->transform(), {-90, 0}, {10, 10});
    const Vector2 onScreen = canvas->WorldToScreen(child->position());
    EXPECT_FLOAT_EQ(onScreen.x, 180);
    EXPECT_FLOAT_EQ(onScreen.y, 640);
    EXPECT_FLOAT_EQ(canvas->ScreenToWorld({180, 640}).x, -90);
}

TEST(Canvas, AddsAnEventSystemOnceAndKnowsTheSafeArea) {
    MakeCanvas("A");
    MakeCanvas("B");
    EXPECT_NE(EventSystem::current(), nullptr);
    EXPECT_EQ(GameObject::FindObjectsOfType<EventSystem>().size(), 1u);
    EXPECT_FLOAT_EQ(SafeArea::rect().height, 1280);
    SafeArea::Set({0, 40, 720, 1200});
    EXPECT_FLOAT_EQ(SafeArea::rect().y, 40);
    SafeArea::Reset();
    EXPECT_FLOAT_EQ(SafeArea::rect().y, 0);
}

}  // namespace

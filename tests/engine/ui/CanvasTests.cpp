#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(Canvas, RootCanvasesFollowTheTreeAsCanvasesComeGoAndMove) {
    const auto names = [] {
        std::vector<std::string> out;
        for (Canvas* c : Canvas::RootCanvasesFrontToBack()) out.push_back(c->name());
        return out;
    };
    Canvas* a = MakeCanvas("A");
    Canvas* b = MakeCanvas("B");
    Canvas* c = MakeCanvas("C");
    EXPECT_EQ(names(), (std::vector<std::string>{"C", "B", "A"})) << "later in the hierarchy is in front";

    b->sortingOrder = 3;
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C", "A"})) << "a sorting order set later still counts";
    b->sortingOrder = 0;

    // Under A, C is no root; moved back out, it is one again, last among the roots.
    c->transform()->SetParent(a->transform());
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(c->rootCanvas(), a);
    a->SetEnabled(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"})) << "a disabled canvas above hands over the root";
    EXPECT_EQ(c->rootCanvas(), c);
    a->SetEnabled(true);
    c->transform()->SetParent(nullptr);
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C", "B"}));

    b->gameObject()->SetActive(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C"}));
    b->gameObject()->SetActive(true);
    DestroyImmediate(a->gameObject());
    Destroy(c);
    EXPECT_EQ(names(), (std::vector<std::string>{"C", "B"})) << "a destroy waits for the end of the frame";
    Runtime::Step(1.0 / 60);
    EXPECT_EQ(names(), (std::vector<std::string>{"B"}));

    // Under a plain holder a canvas is still a root, ordered by where it hangs there.
    GameObject* holder = GameObject::Create("Holder");
    Canvas* d = MakeCanvas("D");
    d->transform()->SetParent(holder->transform());
    EXPECT_EQ(names(), (std::vector<std::string>{"D", "B"}));
    b->transform()->SetParent(holder->transform());
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "D"}));
    d->transform()->SetAsLastSibling();
    EXPECT_EQ(names(), (std::vector<std::string>{"D", "B"}));
}

TEST(Canvas, AGraphicKnowsItsCanvasAgainAfterItMovesOrItsCanvasGoes) {
    Canvas* first = MakeCanvas("First");
    Canvas* second = MakeCanvas("Second");
    RectTransform* panel = MakeRect("Panel", first->transform(), {0, 0}, {100, 100});
    RectTransform* image = MakeImage("Image", panel, {0, 0}, {10, 10});
    auto* graphic = image->gameObject()->GetComponent<Image>();
    EXPECT_EQ(graphic->canvas(), first);

    // Moving a parent moves the graphic's canvas with it.
    panel->SetParent(second->transform());
    EXPECT_EQ(graphic->canvas(), second);

    // A canvas added on the way up is the nearer one; once destroyed, the next one above is.
    auto* inner = panel->gameObject()->AddComponent<Canvas>();
    EXPECT_EQ(graphic->canvas(), inner);
    EXPECT_EQ(inner->rootCanvas(), second);
    DestroyImmediate(inner);
    EXPECT_EQ(graphic->canvas(), second);

    // Inactive objects keep their canvas; a graphic off every canvas has none.
    panel->gameObject()->SetActive(false);
    EXPECT_EQ(graphic->canvas(), second);
    panel->SetParent(nullptr);
    EXPECT_EQ(graphic->canvas(), nullptr);
}

// A root canvas sizes itself at each frame's late update from the screen, its settings and the tree; a frame
// in which none of them changed leaves it as it was, and one after a change (or a size set by hand) sizes it
// again.
TEST(Canvas, EachFrameSizesARootCanvasToWhatChangedSinceTheLastFrame) {
    Canvas* canvas = MakeCanvas();
    Canvas* outer = MakeCanvas("Outer");
    RectTransform* rt = canvas->rectTransform();
    const auto expectSized = [&](float width, float height, const char* what) {
        EXPECT_EQ(rt->anchorMin(), (Vector2{0.5f, 0.5f})) << what;
        EXPECT_EQ(rt->anchorMax(), (Vector2{0.5f, 0.5f})) << what;
        EXPECT_NEAR(rt->sizeDelta().x, width, 1e-3) << what;
        EXPECT_NEAR(rt->sizeDelta().y, height, 1e-3) << what;
    };
    Runtime::Step(1.0 / 60);
    expectSized(360, 640, "at the start");
    Runtime::Step(1.0 / 60);
    expectSized(360, 640, "after a frame with no change");

    Screen::SetResolution(1440, 1280);
    Runtime::Step(1.0 / 60);
    expectSized(1440 / 2.82842712f, 1280 / 2.82842712f, "a new screen size");
    canvas->matchWidthOrHeight = 0;
    Runtime::Step(1.0 / 60);
    expectSized(360, 320, "matching the width");
    canvas->referenceResolution = {720, 1280};
    Runtime::Step(1.0 / 60);
    expectSized(720, 640, "a new reference resolution");

    rt->SetSizeDelta({10, 10});
    Runtime::Step(1.0 / 60);
    expectSized(720, 640, "a size set by hand");
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 0.25f});
    Runtime::Step(1.0 / 60);
    expectSized(720, 640, "anchors set by hand");

    // Below another canvas it is no root and keeps what it is given; out again it follows the screen.
    rt->SetParent(outer->transform());
    rt->SetSizeDelta({10, 20});
    Runtime::Step(1.0 / 60);
    EXPECT_EQ(rt->sizeDelta(), (Vector2{10, 20}));
    EXPECT_FALSE(canvas->isRootCanvas());
    rt->SetParent(nullptr);
    Runtime::Step(1.0 / 60);
    expectSized(720, 640, "a root again");
    Screen::SetResolution(720, 1280);
}

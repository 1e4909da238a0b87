#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystemScreens.h"
#include "engine/ui/HitTestEach.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace uitest;

namespace {

struct Counter {
    int clicks = 0;
};

Button* MakeButton(const std::string& name, Transform* parent, Vector2 at, Vector2 size, Counter& counter) {
    RectTransform* rt = MakeImage(name, parent, at, size);
    auto* b = rt->gameObject()->AddComponent<Button>();
    b->onClick.AddListener([&counter] { ++counter.clicks; });
    return b;
}

// Records the pointer events its object receives.
class PointerLog : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler {
  public:
    std::string log;
    void OnPointerDown(PointerEventData&) override { log += "down "; }
    void OnPointerUp(PointerEventData&) override { log += "up "; }
    void OnPointerClick(PointerEventData&) override { log += "click "; }
};

TEST(EventSystem, AButtonBehindAGroupThatDoesNotBlockRaycastsGetsTheTap) {
    Canvas* canvas = MakeCanvas();
    Counter back;
    MakeButton("Back", canvas->transform(), {0, 0}, {100, 100}, back);
    RectTransform* overlay = MakeImage("Overlay", canvas->transform(), {0, 0}, {360, 640});
    auto* group = overlay->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;

    TapThroughInput({360, 640});
    EXPECT_EQ(back.clicks, 1);

    group->blocksRaycasts = true;
    TapThroughInput({360, 640});
    EXPECT_EQ(back.clicks, 1) << "a blocking overlay swallows the tap";
}

// A child is hit where it lies, inside its parent's rect or not, and a stretched child follows its parent's
// size as it changes. Canvas units map to screen pixels at 2 around the centre (360, 640).
TEST(EventSystem, AChildOutsideItsParentAndAStretchedChildAreHitWhereTheyLie) {
    Canvas* canvas = MakeCanvas();
    Counter panel, badge, inset;
    Button* panelButton = MakeButton("Panel", canvas->transform(), {0, 0}, {100, 100}, panel);
    MakeButton("Badge", panelButton->transform(), {100, 0}, {40, 40}, badge);
    auto* insetRect = dynamic_cast<RectTransform*>(
        MakeButton("Inset", panelButton->transform(), {0, 0}, {-20, -20}, inset)->transform());
    insetRect->SetAnchorMin({0, 0});
    insetRect->SetAnchorMax({1, 1});
    const auto tap = [](float x) { EventSystem::current()->Tap({360 + 2 * x, 640}); };

    tap(100);
    EXPECT_EQ(badge.clicks, 1) << "outside the panel's rect";
    tap(45);
    EXPECT_EQ(panel.clicks, 1) << "the panel's rim, outside the inset";
    tap(0);
    EXPECT_EQ(inset.clicks, 1);
    tap(70);
    EXPECT_EQ(panel.clicks + badge.clicks + inset.clicks, 3) << "between the panel and the badge";

    dynamic_cast<RectTransform*>(panelButton->transform())->SetSizeDelta({200, 100});
    tap(70);
    EXPECT_EQ(inset.clicks, 2) << "the inset grew with the panel";
    tap(95);
    EXPECT_EQ(badge.clicks, 2) << "the badge, over the grown panel's rim";
}

TEST(EventSystem, HitTestingUsesTheRectInScreenPixelsExactly) {
    Canvas* canvas = MakeCanvas();
    Counter c;
    // Canvas units x 10..90, y 80..120; at scale 2 around the screen centre (360, 640): x 380..540, y
    // 800..880.
    Button* b = MakeButton("B", canvas->transform(), {50, 100}, {80, 40}, c);
    const Rect r = EventSystem::ScreenRect(*dynamic_cast<RectTransform*>(b->transform()));
    EXPECT_FLOAT_EQ(r.x, 380);
    EXPECT_FLOAT_EQ(r.y, 800);
    EXPECT_FLOAT_EQ(r.width, 160);
    EXPECT_FLOAT_EQ(r.height, 80);
    struct Point {
        Vector2 at;
        bool hit;
    };
    const Point points[] = {{{380, 800}, true},    {{539.9f, 879.9f}, true}, {{460, 840}, true},
                            {{540, 840}, false},   {{379.9f, 840}, false},   {{460, 880}, false},
                            {{460, 799.9f}, false}};
    for (const Point& p : points) {
        EXPECT_EQ(EventSystem::Raycast(p.at) != nullptr, p.hit) << p.at.x << "," << p.at.y;
    }
}

// The screen rect as its definition reads: the bounds of the four world corners, each taken to the screen.
Rect ScreenRectByCorners(const RectTransform& rt) {
    Vector3 corners[4];
    rt.GetWorldCorners(corners);
    const Canvas* canvas = Canvas::NearestOf(rt);
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector2 p = canvas ? canvas->WorldToScreen(corners[i]) : Vector2{corners[i].x, corners[i].y};
        if (i == 0 || p.x < minX) minX = p.x;
        if (i == 0 || p.y < minY) minY = p.y;
        if (i == 0 || p.x > maxX) maxX = p.x;
        if (i == 0 || p.y > maxY) maxY = p.y;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

TEST(EventSystem, AScreenRectIsTheBoundsOfItsCornersToTheLastBit) {
    Canvas* canvas = MakeCanvas();
    canvas->transform()->SetLocalPosition({3.25f, -1.5f, 0});
    RectTransform* panel = MakeImage("Panel", canvas->transform(), {-40.5f, 60.25f}, {200, 150});
    RectTransform* plain = MakeImage("Plain", panel, {10.1f, -20.3f}, {33.3f, 17.7f});
    RectTransform* turned = MakeImage("Turned", panel, {-30, 12}, {70, 30});
    turned->SetLocalEulerAngles({0, 0, 30});
    RectTransform* scaled = MakeImage("Scaled", turned, {5, 5}, {20, 10});
    scaled->SetLocalScale({1.5f, 0.25f, 1});
    RectTransform* shrunk = MakeImage("Shrunk", panel, {0, 0}, {40, 40});
    shrunk->SetLocalScale({0, 0, 1});
    RectTransform* off = MakeRect("Off", nullptr, {12.5f, 7}, {10, 10});
    off->SetLocalEulerAngles({0, 0, 45});
    GameObject* inner = GameObject::Create<RectTransform>("Inner", panel);
    inner->AddComponent<Canvas>();
    RectTransform* onInner = MakeImage("OnInner", inner->transform(), {8, -8}, {16, 12});
    // A canvas under a turned, scaled holder: its points come through the holder and back.
    Transform* holder = GameObject::Create("Holder")->transform();
    holder->SetLocalPosition({-2.5f, 4, 0});
    holder->SetLocalEulerAngles({0, 0, 10});
    holder->SetLocalScale({1.25f, 0.8f, 1});
    GameObject* held = GameObject::Create<RectTransform>("Held", holder);
    held->AddComponent<Canvas>()->sortingOrder = 5;
    RectTransform* onHeld = MakeImage("OnHeld", held->transform(), {-15, 25}, {50, 20});
    onHeld->SetLocalEulerAngles({0, 0, -20});
    // Rects that draw nothing, over the others: the walks pass them by.
    MakeRect("Bare", MakeRect("Frame", held->transform(), {0, 0}, {120, 120}), {5, 5}, {80, 80});
    // What the rects of a root canvas share, made once for each and kept for all of its rects.
    const CanvasScreen onMain(*canvas);
    const CanvasScreen onHolder(*held->GetComponent<Canvas>());
    for (const RectTransform* rt : {panel, plain, turned, scaled, shrunk, off, onInner, onHeld}) {
        const Rect fast = EventSystem::ScreenRect(*rt);
        const Rect slow = ScreenRectByCorners(*rt);
        EXPECT_TRUE(fast.x == slow.x && fast.y == slow.y && fast.width == slow.width &&
                    fast.height == slow.height)
            << rt->gameObject()->name() << ": " << fast.x << "," << fast.y << " " << fast.width << "x"
            << fast.height << " against " << slow.x << "," << slow.y << " " << slow.width << "x"
            << slow.height;
        const Canvas* nearest = Canvas::NearestOf(*rt);
        if (nearest == nullptr) continue;
        const CanvasScreen& screen = nearest->rootCanvas() == canvas ? onMain : onHolder;
        const Rect shared = screen.ScreenRect(*rt);
        EXPECT_TRUE(shared.x == fast.x && shared.y == fast.y && shared.width == fast.width &&
                    shared.height == fast.height)
            << rt->gameObject()->name() << " through its canvas's shared numbers: " << shared.x << ","
            << shared.y << " " << shared.width << "x" << shared.height;
    }
    // The same rects climbed through one table of their transforms, the shared levels kept once, before
    // and after the rects move between two looks.
    ClimbTable climbs;
    const int panelEntry = climbs.AddWithParents(panel);
    const int turnedEntry = climbs.Add(*turned, panelEntry);
    const int innerEntry = climbs.Add(*inner->transform(), panelEntry);
    const struct {
        const RectTransform* rect;
        int entry;
        const CanvasScreen& screen;
    } climbed[] = {{panel, panelEntry, onMain},
                   {plain, climbs.Add(*plain, panelEntry), onMain},
                   {turned, turnedEntry, onMain},
                   {scaled, climbs.Add(*scaled, turnedEntry), onMain},
                   {shrunk, climbs.Add(*shrunk, panelEntry), onMain},
                   {onInner, climbs.Add(*onInner, innerEntry), onMain},
                   {onHeld, climbs.AddWithParents(onHeld), onHolder}};
    for (const char* look : {"as placed", "after a move"}) {
        climbs.NewLook();
        for (const auto& c : climbed) {
            const Rect through = c.screen.ScreenRectThrough(*c.rect, climbs, c.entry);
            const Rect slow = ScreenRectByCorners(*c.rect);
            EXPECT_TRUE(through.x == slow.x && through.y == slow.y && through.width == slow.width &&
                        through.height == slow.height)
                << c.rect->gameObject()->name() << " " << look << ": " << through.x << "," << through.y << " "
                << through.width << "x" << through.height << " against " << slow.x << "," << slow.y << " "
                << slow.width << "x" << slow.height;
        }
        panel->SetAnchoredPosition({17.75f, -33.5f});
        panel->SetLocalScale({0.75f, 1.25f, 1});
        turned->SetLocalEulerAngles({0, 0, -65});
    }
    std::vector<Vector2> points;
    for (float x = 0; x <= 720; x += 17) {
        for (float y = 0; y <= 1280; y += 19) points.push_back({x, y});
    }
    const std::vector<Graphic*> hits = RaycastEach(points);
    bool heldHit = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(hits[i], EventSystem::Raycast(points[i])) << points[i].x << "," << points[i].y;
        heldHit = heldHit || (hits[i] != nullptr && hits[i]->gameObject() == onHeld->gameObject());
    }
    EXPECT_TRUE(heldHit) << "the held canvas's image is in front where it lies";
}

// A press hinted by a caller that has just hit-tested its point takes the hinted answer at the next frame's
// input, and only there: at another point, a frame later, or once the tree has changed or a rect was
// resized, it looks again. The hint names a picture the point does not hit, so where it is taken shows.
TEST(EventSystem, AHintedPressTakesTheHintOnlyAtTheNextFramesInputWithNothingChanged) {
    Canvas* canvas = MakeCanvas();
    RectTransform* a = MakeImage("A", canvas->transform(), {-100, 0}, {100, 100});
    RectTransform* b = MakeImage("B", canvas->transform(), {100, 0}, {100, 100});
    auto* onA = a->gameObject()->AddComponent<PointerLog>();
    auto* onB = b->gameObject()->AddComponent<PointerLog>();
    Runtime::Step(1.0 / 60);
    const Vector2 centre = EventSystem::ScreenRect(*a).center();
    const Vector2 beside = centre + Vector2{10, 10};
    Graphic* pictureOfB = b->gameObject()->GetComponent<Image>();
    const struct {
        const char* when;
        std::function<void()> between;
        Vector2 pressAt;
        const PointerLog* pressed;
    } cases[] = {
        {"at the next frame's input", [] {}, centre, onB},
        {"at another point", [] {}, beside, onA},
        {"a frame later", [] { Runtime::Step(1.0 / 60); }, centre, onA},
        {"after the tree changed",
         [&] {
             MakeRect("New", canvas->transform(), {0, 0}, {10, 10});
         },
         centre, onA},
        {"after a rect was resized",
         [&] {
             b->SetSizeDelta({90, 90});
         },
         centre, onA},
    };
    for (const auto& c : cases) {
        onA->log.clear();
        onB->log.clear();
        EventSystem::HintNextPress(centre, pictureOfB);
        c.between();
        TapThroughInput(c.pressAt);
        EXPECT_EQ(c.pressed->log.rfind("down ", 0), 0u) << c.when << ": " << onA->log << "/" << onB->log;
        EXPECT_EQ((c.pressed == onA ? onB : onA)->log, "") << c.when;
    }
}

TEST(EventSystem, TheFrontMostTargetTakesTheTap) {
    Canvas* back = MakeCanvas("BackCanvas", 0);
    Canvas* front = MakeCanvas("FrontCanvas", 5);
    Counter a, b, c, d;
    MakeButton("Early", back->transform(), {0, 0}, {100, 100}, a);
    MakeButton("Late", back->transform(), {0, 0}, {100, 100}, b);
    Button* onTop = MakeButton("OnTop", front->transform(), {0, 0}, {50, 50}, c);
    const Vector2 centre{360, 640};

    // The higher sorting order wins although its canvas came later in the hierarchy anyway.
    EventSystem::current()->Tap(centre);
    EXPECT_EQ(c.clicks, 1);
    // Outside the small front button, the later sibling is in front of the earlier one.
    EventSystem::current()->Tap({360 + 80, 640});
    EXPECT_EQ(b.clicks, 1);
    EXPECT_EQ(a.clicks, 0);

    // A graphic that is no raycast target, a rect that draws nothing (on a canvas in front, with an empty
    // one below it), an inactive object and a disabled canvas all let taps by.
    onTop->GetComponent<Image>()->raycastTarget = false;
    Canvas* bare = MakeCanvas("Bare", 7);
    MakeRect("Nothing", MakeRect("Holder", bare->transform(), {0, 0}, {300, 300}), {0, 0}, {200, 200});
    EventSystem::current()->Tap(centre);
    EXPECT_EQ(b.clicks, 2);
    back->transform()->Find("Late")->gameObject()->SetActive(false);
    EventSystem::current()->Tap(centre);
    EXPECT_EQ(a.clicks, 1);
    back->SetEnabled(false);
    EventSystem::current()->Tap(centre);
    EXPECT_EQ(a.clicks, 1);

    // A child of a mask is hit only inside the mask's rect.
    Canvas* masked = MakeCanvas("Masked", 9);
    RectTransform* viewport = MakeImage("Viewport", masked->transform(), {0, 0}, {40, 40});
    viewport->gameObject()->AddComponent<Mask>();
    viewport->GetComponent<Image>()->raycastTarget = false;
    MakeButton("Inside", viewport, {0, 0}, {300, 300}, d);
    EventSystem::current()->Tap(centre);
    EXPECT_EQ(d.clicks, 1);
    EventSystem::current()->Tap({360 + 100, 640});
    EXPECT_EQ(d.clicks, 1);
}

TEST(EventSystem, TheHitTestListsFrontFirstAndFollowsAGraphicThatMoves) {
    Canvas* back = MakeCanvas("Back", 0);
    Canvas* front = MakeCanvas("Front", 1);
    RectTransform* panel = MakeImage("Panel", back->transform(), {0, 0}, {200, 200});
    RectTransform* child = MakeImage("Child", panel, {0, 0}, {100, 100});
    RectTransform* sibling = MakeImage("Sibling", back->transform(), {0, 0}, {50, 50});
    const auto names = [](Vector2 at) {
        std::vector<std::string> out;
        for (Graphic* g : EventSystem::RaycastAll(at)) out.push_back(g->name());
        return out;
    };
    const Vector2 centre{360, 640};
    // A later sibling before an earlier one's branch, a child before its parent.
    EXPECT_EQ(names(centre), (std::vector<std::string>{"Sibling", "Child", "Panel"}));
    EXPECT_EQ(EventSystem::Raycast(centre)->name(), "Sibling");

    // Moved onto the front canvas, the child comes first; moved away from the centre, it drops out.
    child->SetParent(front->transform(), false);
    EXPECT_EQ(names(centre), (std::vector<std::string>{"Child", "Sibling", "Panel"}));
    child->SetAnchoredPosition({150, 0});
    EXPECT_EQ(names(centre), (std::vector<std::string>{"Sibling", "Panel"}));

    // Under a mask the point misses, nothing of the branch is hit, however large.
    sibling->SetAnchoredPosition({150, 0});
    sibling->gameObject()->AddComponent<Mask>();
    child->SetParent(sibling, false);
    child->SetAnchoredPosition({0, 0});
    child->SetSizeDelta({1000, 1000});
    EXPECT_EQ(names(centre), (std::vector<std::string>{"Panel"}));
}

TEST(EventSystem, ADisabledOrCoveredButtonIsNotPressedByPath) {
    Canvas* canvas = MakeCanvas();
    Counter ok, other;
    RectTransform* panel = MakeRect("Panel", canvas->transform(), {0, 0}, {300, 300});
    Button* button = MakeButton("OkButton", panel, {0, -60}, {120, 40}, ok);
    EXPECT_TRUE(EventSystem::current()->PressButton("Canvas/Panel/OkButton"));
    EXPECT_EQ(ok.clicks, 1);

    button->interactable = false;
    EXPECT_FALSE(EventSystem::current()->PressButton("Canvas/Panel/OkButton"));
    button->interactable = true;
    panel->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    EXPECT_FALSE(EventSystem::current()->PressButton("Canvas/Panel/OkButton"));
    EXPECT_EQ(ok.clicks, 1);
    panel->GetComponent<CanvasGroup>()->interactable = true;

    MakeButton("Popup", canvas->transform(), {0, 0}, {360, 640}, other);
    EXPECT_FALSE(EventSystem::current()->PressButton("Canvas/Panel/OkButton"));
    EXPECT_EQ(other.clicks, 1) << "the popup in front took the tap";
    EXPECT_FALSE(EventSystem::current()->PressButton("Canvas/Panel/Nothing"));
    EXPECT_EQ(ok.clicks, 1);
}

TEST(EventSystem, EventsGoToTheNearestHandlerAboveAndAClickNeedsTheReleaseOverIt) {
    Canvas* canvas = MakeCanvas();
    RectTransform* card = MakeRect("Card", canvas->transform(), {0, 0}, {200, 200});
    auto* log = card->gameObject()->AddComponent<PointerLog>();
    MakeImage("Picture", card, {0, 0}, {100, 100});
    EventSystem* es = EventSystem::current();

    es->Tap({360, 640});
    EXPECT_EQ(log->log, "down up click ");
    log->log.clear();
    // Pressed on the card, released off it: up but no click.
    es->PointerDown({360, 640});
    es->PointerUp({700, 100});
    EXPECT_EQ(log->log, "down up ");
}

TEST(EventSystem, DraggingAScrollRectMovesItsContentWithinBoundsAndClicksNothing) {
    Canvas* canvas = MakeCanvas();
    RectTransform* view = MakeImage("View", canvas->transform(), {0, 0}, {200, 300});
    view->gameObject()->AddComponent<Mask>();
    RectTransform* content = MakeRect("Content", view, {0, 0}, {200, 900});
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 900});
    Counter c;
    MakeButton("Row", content, {0, -50}, {200, 100}, c);
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);

    // Up by 200 pixels = 100 canvas units.
    EventSystem* es = EventSystem::current();
    es->PointerDown({360, 640});
    es->PointerMove({360, 700});
    es->PointerMove({360, 840});
    es->PointerUp({360, 840});
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 100);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f - 100.0f / 600.0f);
    EXPECT_EQ(c.clicks, 0);

    // Far past the end it stops at the bottom.
    es->PointerDown({360, 640});
    es->PointerMove({360, 3000});
    es->PointerUp({360, 3000});
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 600);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 300);
}

}  // namespace

TEST(EventSystem, TheHitTestForManyPointsAnswersAsOneTapAtEachWould) {
    Canvas* back = MakeCanvas("Back", 0);
    Canvas* front = MakeCanvas("Front", 3);
    MakeImage("Floor", back->transform(), {0, 0}, {300, 500});
    RectTransform* panel = MakeImage("Panel", back->transform(), {-60, 40}, {160, 160});
    MakeImage("Child", panel, {30, 30}, {60, 60});
    RectTransform* glass = MakeImage("Glass", back->transform(), {60, -40}, {120, 120});
    glass->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    RectTransform* viewport = MakeImage("Viewport", front->transform(), {0, -150}, {80, 80});
    viewport->gameObject()->AddComponent<Mask>();
    viewport->GetComponent<Image>()->raycastTarget = false;
    MakeImage("Masked", viewport, {0, 0}, {300, 300});
    RectTransform* turned = MakeImage("Turned", front->transform(), {90, 150}, {70, 30});
    turned->SetLocalEulerAngles({0, 0, 30});
    MakeImage("Hidden", front->transform(), {0, 0}, {400, 400})->gameObject()->SetActive(false);
    // Shrunk away: every point lands on its centre in its own space, yet it covers no pixel.
    RectTransform* shrunk = MakeImage("Shrunk", front->transform(), {-100, 150}, {80, 80});
    shrunk->SetLocalScale({0, 0, 1});
    // Pictures over the floor that take no tap, and one whose first picture takes none but its second does.
    MakeImage("Label", front->transform(), {-60, 40}, {90, 40})->GetComponent<Image>()->raycastTarget = false;
    MakeImage("Off", front->transform(), {0, 120}, {90, 40})->GetComponent<Image>()->SetEnabled(false);
    RectTransform* second = MakeImage("Second", front->transform(), {20, -20}, {50, 50});
    second->GetComponent<Image>()->raycastTarget = false;
    second->gameObject()->AddComponent<Image>();
    // A pane whose group lets taps through, with a child whose own group has its own say and one whose
    // group would have it but is switched off.
    RectTransform* pane = MakeImage("Pane", front->transform(), {0, 250}, {300, 100});
    pane->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    MakeImage("Through", pane, {-100, 0}, {60, 60});
    RectTransform* own = MakeImage("Own", pane, {0, 0}, {60, 60});
    own->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    RectTransform* offGroup = MakeImage("OffGroup", pane, {100, 0}, {60, 60});
    auto* switchedOff = offGroup->gameObject()->AddComponent<CanvasGroup>();
    switchedOff->ignoreParentGroups = true;
    switchedOff->SetEnabled(false);
    // Holders that draw nothing: one of labels that take no tap, one with a picture among its labels.
    RectTransform* labels = MakeRect("Labels", front->transform(), {-100, -250}, {120, 80});
    for (const char* name : {"Name", "Price"})
        MakeImage(name, labels, {0, 0}, {120, 80})->GetComponent<Image>()->raycastTarget = false;
    RectTransform* icons = MakeRect("Icons", front->transform(), {100, -250}, {120, 80});
    MakeImage("Caption", icons, {0, 0}, {120, 80})->GetComponent<Image>()->raycastTarget = false;
    RectTransform* icon = MakeImage("Icon", icons, {0, 0}, {60, 60});
    // A veil over everything on a canvas whose holder's group lets taps through.
    GameObject* holder = GameObject::Create("Holder");
    holder->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    GameObject* over = GameObject::Create<RectTransform>("Over", holder->transform());
    over->AddComponent<Canvas>()->sortingOrder = 5;
    MakeImage("Veil", over->transform(), {0, 0}, {360, 640});

    std::vector<Vector2> points;
    for (float x = -20; x <= 740; x += 23) {
        for (float y = -20; y <= 1300; y += 37) points.push_back({x, y});
    }
    const std::vector<Graphic*> hits = RaycastEach(points);
    ASSERT_EQ(hits.size(), points.size());
    int hitCount = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(hits[i], EventSystem::Raycast(points[i])) << points[i].x << "," << points[i].y;
        if (hits[i] != nullptr) ++hitCount;
    }
    EXPECT_GT(hitCount, 0);
    EXPECT_LT(hitCount, static_cast<int>(points.size()));
    const auto hitOn = [&hits](const std::string& name) {
        return std::any_of(hits.begin(), hits.end(), [&name](const Graphic* g) {
            return g != nullptr && g->gameObject()->name() == name;
        });
    };
    EXPECT_TRUE(hitOn("Second")) << "its second picture takes taps";
    EXPECT_TRUE(hitOn("Own")) << "its own group has its own say";
    EXPECT_TRUE(hitOn("Icon")) << "a picture among labels takes taps";
    EXPECT_TRUE(hitOn("Floor")) << "labels let taps through";
    EXPECT_FALSE(hitOn("Name") || hitOn("Price") || hitOn("Caption"));
    const Graphic* tapped = EventSystem::Raycast(EventSystem::ScreenRect(*icon).center());
    EXPECT_TRUE(tapped != nullptr && tapped->gameObject() == icon->gameObject()) << "one tap finds it too";
    EXPECT_FALSE(hitOn("Pane") || hitOn("Through") || hitOn("OffGroup") || hitOn("Veil"))
        << "a group that lets taps through, on it or above it, passes them on";
    EXPECT_FALSE(hitOn("Label") || hitOn("Off")) << "what takes no tap lets it through to what lies behind";
    EXPECT_EQ(RaycastEach(points), hits)
        << "a second walk, on the lists kept from the first, answers the same";
    // The screen rects a caller worked out already, the shrunk one among them, give the same answers.
    std::vector<KnownScreenRect> known;
    for (RectTransform* rt : {panel, glass, turned, shrunk})
        known.push_back({rt, EventSystem::ScreenRect(*rt)});
    EXPECT_EQ(RaycastEach(points, known), hits);
    EXPECT_TRUE(RaycastEach({}).empty());
}

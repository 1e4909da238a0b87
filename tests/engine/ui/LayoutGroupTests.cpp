#include "engine/ui/LayoutGroup.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestScene.h"

using namespace uitest;

namespace {

// Upper-left corner of a child in its parent's rect, measured from the parent's upper-left corner, y down.
Vector2 TopLeft(const RectTransform& child) {
    const auto* parent = dynamic_cast<const RectTransform*>(child.parent());
    const Rect pr = parent->rect();
    const Vector3 p = child.localPosition();
    const Rect r = child.rect();
    return {p.x + r.xMin() - pr.xMin(), pr.yMax() - (p.y + r.yMax())};
}

TEST(LayoutGroup, AVerticalGroupStacksItsActiveChildrenAndAFitterSizesIt) {
    Canvas* canvas = MakeCanvas();
    RectTransform* list = MakeRect("List", canvas->transform(), {0, 0}, {200, 50});
    RectTransform* a = MakeRect("A", list, {0, 0}, {80, 30});
    RectTransform* hidden = MakeRect("Hidden", list, {0, 0}, {80, 500});
    RectTransform* b = MakeRect("B", list, {0, 0}, {120, 40});
    RectTransform* free = MakeRect("Free", list, {7, 7}, {10, 10});
    hidden->gameObject()->SetActive(false);
    free->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;

    auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->padding = RectOffset{10, 5, 8, 4};
    group->spacing = 6;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    auto* fitter = list->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuildLayoutImmediate(list);

    EXPECT_FLOAT_EQ(list->rect().height, 8 + 30 + 6 + 40 + 4);
    EXPECT_FLOAT_EQ(TopLeft(*a).x, 10);
    EXPECT_FLOAT_EQ(TopLeft(*a).y, 8);
    EXPECT_FLOAT_EQ(TopLeft(*b).y, 44);
    EXPECT_FLOAT_EQ(b->rect().width, 120);
    EXPECT_FLOAT_EQ(free->anchoredPosition().x, 7) << "an ignored child stays where it was";

    // Controlling widths with force-expand fills the padded width.
    group->childControlWidth = true;
    group->childForceExpandWidth = true;
    LayoutRebuilder::ForceRebuildLayoutImmediate(list);
    EXPECT_FLOAT_EQ(a->rect().width, 185);
    EXPECT_FLOAT_EQ(b->rect().width, 185);

    // The next frame lays out a newly shown child by itself.
    hidden->gameObject()->SetActive(true);
    Runtime::Step(1.0 / 60);
    EXPECT_FLOAT_EQ(TopLeft(*b).y, 8 + 30 + 6 + 500 + 6);
}

TEST(LayoutGroup, HorizontalGroupsAlignAndGridsWrap) {
    Canvas* canvas = MakeCanvas();
    RectTransform* row = MakeRect("Row", canvas->transform(), {0, 0}, {300, 100});
    RectTransform* a = MakeRect("A", row, {0, 0}, {50, 20});
    RectTransform* b = MakeRect("B", row, {0, 0}, {70, 40});
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->childAlignment = TextAnchor::MiddleCenter;
    h->childForceExpandWidth = h->childForceExpandHeight = false;
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    // Content 130 wide, centred in 300: starts at 85; heights centred in 100.
    EXPECT_FLOAT_EQ(TopLeft(*a).x, 85);
    EXPECT_FLOAT_EQ(TopLeft(*a).y, 40);
    EXPECT_FLOAT_EQ(TopLeft(*b).x, 145);
    EXPECT_FLOAT_EQ(TopLeft(*b).y, 30);

    RectTransform* grid = MakeRect("Grid", canvas->transform(), {0, 0}, {230, 10});
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(MakeRect("Cell" + std::to_string(i), grid, {0, 0}, {1, 1}));
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {70, 50};
    g->spacing = {10, 5};
    g->padding.left = 5;
    grid->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    // (225 + 10) / 80 rounds down to two columns, so five cells take three rows.
    EXPECT_FLOAT_EQ(grid->rect().height, 3 * 50 + 2 * 5);
    EXPECT_FLOAT_EQ(TopLeft(*cells[1]).x, 85);
    EXPECT_FLOAT_EQ(TopLeft(*cells[4]).y, 110);
    EXPECT_FLOAT_EQ(cells[3]->rect().width, 70);
}

}  // namespace

// A forced update lays out again only what changed, yet a size change deep in nested groups still moves what
// depends on it: the groups and fitters around it, and the layouts below a panel that was resized.
TEST(LayoutGroup, AForcedUpdateFollowsAChangeThroughTheGroupsAroundItAndTheLayoutsBelowIt) {
    Canvas* canvas = MakeCanvas();
    const auto stack = [](RectTransform* rect) {
        auto* group = rect->gameObject()->AddComponent<VerticalLayoutGroup>();
        group->childForceExpandWidth = group->childForceExpandHeight = false;
        rect->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    };
    RectTransform* outer = MakeRect("Outer", canvas->transform(), {0, 0}, {200, 10});
    stack(outer);
    RectTransform* inner = MakeRect("Inner", outer, {0, 0}, {200, 10});
    stack(inner);
    RectTransform* item = MakeRect("Item", inner, {0, 0}, {50, 20});
    RectTransform* below = MakeRect("Below", outer, {0, 0}, {50, 30});
    // A panel on no layout, whose stretched child lays out a row of its own.
    RectTransform* panel = MakeRect("Panel", canvas->transform(), {0, 0}, {100, 100});
    RectTransform* fill = MakeRect("Fill", panel, {0, 0}, {0, 0});
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({1, 1});
    auto* row = fill->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->childControlWidth = true;
    RectTransform* cell = MakeRect("Cell", fill, {0, 0}, {10, 10});
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(inner->rect().height, 20);
    EXPECT_FLOAT_EQ(outer->rect().height, 50);
    EXPECT_FLOAT_EQ(TopLeft(*below).y, 20);
    EXPECT_FLOAT_EQ(cell->rect().width, 100);

    item->SetSizeDelta({50, 70});
    panel->SetSizeDelta({300, 100});
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(inner->rect().height, 70);
    EXPECT_FLOAT_EQ(outer->rect().height, 100);
    EXPECT_FLOAT_EQ(TopLeft(*below).y, 70);
    EXPECT_FLOAT_EQ(cell->rect().width, 300);

    // Unchanged, nothing moves; a rect changed behind the layouts' back is laid out once marked.
    cell->SetAnchoredPosition({3, 3});
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(cell->anchoredPosition().x, 3) << "nothing changed, so nothing was laid out";
    RectTransform::MarkGeometryChanged();
    Canvas::ForceUpdateCanvases();
    EXPECT_NE(cell->anchoredPosition().x, 3);
}

// Switching an object on or off lays out again what can see it, and only that: a world object with no canvas
// and no layout on it or above it (a floating number) leaves every layout as it stands, and so does a rect
// with no layout in its branch under a parent with none (a pooled effect on a canvas); a rect holding a
// layout lays out its canvas's tree and not another canvas's; a child of a layout that has no canvas is laid
// out (and, seen by no canvas in particular, every tree with it). A child moved behind the layouts' back
// shows which ran.
TEST(LayoutGroup, SwitchingAnObjectLaysOutOnlyTheLayoutsThatCanSeeIt) {
    const auto list = [](Transform* parent, const char* name) {
        RectTransform* rect = MakeRect(name, parent, {0, 0}, {200, 100});
        rect->gameObject()->AddComponent<VerticalLayoutGroup>();
        return MakeRect("Item", rect, {0, 0}, {50, 20});
    };
    Canvas* canvas = MakeCanvas();
    RectTransform* item = list(canvas->transform(), "List");
    RectTransform* spare = MakeRect("Spare", canvas->transform(), {0, 0}, {10, 10});
    RectTransform* holder = MakeRect("Holder", canvas->transform(), {0, 0}, {100, 100});
    MakeRect("Column", holder, {0, 0}, {50, 50})->gameObject()->AddComponent<VerticalLayoutGroup>();
    Canvas* popups = MakeCanvas("Popups", 5);
    RectTransform* row = list(popups->transform(), "Rows");
    RectTransform* book = list(nullptr, "Shelf");
    GameObject* floating = GameObject::Create("Floating");
    GameObject* label = GameObject::Create("Label", floating->transform());
    // Settled: laid out by the frame and by a forced update, and by the frame after what that moved.
    Runtime::Step(1.0 / 60);
    Canvas::ForceUpdateCanvases();
    Runtime::Step(1.0 / 60);
    RectTransform* const items[] = {item, row, book};
    Vector2 placed[3];
    for (int i = 0; i < 3; ++i) placed[i] = items[i]->anchoredPosition();

    struct Case {
        const char* what;
        GameObject* switched;
        bool laidOut[3];  // the list on the canvas, the one on the popups' canvas, the one on no canvas
    };
    const Case cases[] = {
        {"a world object", floating, {false, false, false}},
        {"a world object's child", label, {false, false, false}},
        {"a rect on the canvas with no layout in or around it", spare->gameObject(), {false, false, false}},
        {"a rect on the canvas holding a layout", holder->gameObject(), {true, false, false}},
        {"an item on the popups' canvas", row->gameObject(), {false, true, false}},
        {"a child of the layout with no canvas", book->gameObject(), {true, true, true}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) items[i]->SetAnchoredPosition(placed[i] + Vector2{3, 3});
        c.switched->SetActive(false);
        Runtime::Step(1.0 / 60);
        c.switched->SetActive(true);
        Runtime::Step(1.0 / 60);
        Canvas::ForceUpdateCanvases();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(items[i]->anchoredPosition() == placed[i], c.laidOut[i]) << c.what << " " << i;
    }
}

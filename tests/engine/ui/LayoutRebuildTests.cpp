#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ui/LayoutGroup.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace uitest;

namespace {

// Upper-left corner of a rect in its parent's rect, from the parent's upper-left corner, y down.
Vector2 Corner(const RectTransform& child) {
    const auto* parent = dynamic_cast<const RectTransform*>(child.parent());
    const Rect pr = parent->rect();
    const Vector3 p = child.localPosition();
    const Rect r = child.rect();
    return {p.x + r.xMin() - pr.xMin(), pr.yMax() - (p.y + r.yMax())};
}

template <typename Group>
Group* AddGroup(RectTransform* rect, bool fitWidth, bool fitHeight) {
    auto* group = rect->gameObject()->AddComponent<Group>();
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    auto* fitter = rect->gameObject()->AddComponent<ContentSizeFitter>();
    if (fitWidth) fitter->horizontalFit = FitMode::PreferredSize;
    if (fitHeight) fitter->verticalFit = FitMode::PreferredSize;
    return group;
}

// A list of rows that fit their content, a row hidden, a group behind a rect that lays out nothing and a
// row whose group is switched off: sizes are known from the inside out before the outer list places them.
struct NestedList {
    Canvas* canvas = MakeCanvas();
    RectTransform* list = MakeRect("List", canvas->transform(), {0, 0}, {200, 10});
    RectTransform* row = MakeRect("Row", list, {0, 0}, {1, 1});
    RectTransform* first = MakeRect("First", row, {0, 0}, {30, 20});
    RectTransform* second = MakeRect("Second", row, {0, 0}, {50, 10});
    RectTransform* hidden = MakeRect("Hidden", list, {0, 0}, {1, 1});
    RectTransform* hiddenCell = MakeRect("HiddenCell", hidden, {0, 0}, {300, 300});
    RectTransform* wrapper = MakeRect("Wrapper", list, {0, 0}, {100, 60});
    RectTransform* inner = MakeRect("Inner", wrapper, {0, 0}, {10, 1});
    RectTransform* top = MakeRect("Top", inner, {0, 0}, {10, 15});
    RectTransform* bottom = MakeRect("Bottom", inner, {0, 0}, {10, 25});
    RectTransform* still = MakeRect("Still", list, {0, 0}, {40, 5});
    RectTransform* stillCell = MakeRect("StillCell", still, {3, 3}, {90, 90});

    NestedList() {
        AddGroup<VerticalLayoutGroup>(list, false, true);
        AddGroup<HorizontalLayoutGroup>(row, true, true);
        AddGroup<HorizontalLayoutGroup>(hidden, true, true);
        hidden->gameObject()->SetActive(false);
        AddGroup<VerticalLayoutGroup>(inner, false, true);
        auto* off = still->gameObject()->AddComponent<HorizontalLayoutGroup>();
        off->SetEnabled(false);
        // A group lays out when it is switched on: these start where a switched-off or hidden one leaves
        // them.
        stillCell->SetAnchoredPosition({3, 3});
        hiddenCell->SetAnchoredPosition({0, 0});
    }

    void ExpectPlaced(float secondWidth) const {
        EXPECT_FLOAT_EQ(row->rect().width, 30 + secondWidth);
        EXPECT_FLOAT_EQ(row->rect().height, 20);
        EXPECT_FLOAT_EQ(Corner(*second).x, 30);
        EXPECT_FLOAT_EQ(inner->rect().height, 40);
        EXPECT_FLOAT_EQ(Corner(*bottom).y, 15);
        EXPECT_FLOAT_EQ(Corner(*top).y, 0);
        EXPECT_FLOAT_EQ(list->rect().height, 20 + 60 + 5) << "the hidden row takes no room";
        EXPECT_FLOAT_EQ(Corner(*wrapper).y, 20);
        EXPECT_FLOAT_EQ(Corner(*still).y, 80);
        EXPECT_FLOAT_EQ(stillCell->anchoredPosition().x, 3) << "a switched-off group places nothing";
        EXPECT_FLOAT_EQ(hiddenCell->anchoredPosition().x, 0) << "a hidden branch is not laid out";
    }
};

TEST(LayoutRebuild, NestedGroupsAreSizedFromTheInsideOutThenPlaced) {
    NestedList scene;
    LayoutRebuilder::ForceRebuildLayoutImmediate(scene.list);
    scene.ExpectPlaced(50);

    // A second rebuild with nothing changed places everything where it is.
    LayoutRebuilder::ForceRebuildLayoutImmediate(scene.list);
    scene.ExpectPlaced(50);

    // A cell growing deep inside moves the rows around it by the next frame.
    scene.second->SetSizeDelta({70, 10});
    Runtime::Step(1.0 / 60);
    scene.ExpectPlaced(70);

    // A rebuild of an inner branch alone sizes that branch.
    scene.top->SetSizeDelta({10, 35});
    LayoutRebuilder::ForceRebuildLayoutImmediate(scene.inner);
    EXPECT_FLOAT_EQ(scene.inner->rect().height, 60);
    EXPECT_FLOAT_EQ(Corner(*scene.bottom).y, 35);

    // Showing the hidden row lays it out with the rest.
    scene.top->SetSizeDelta({10, 15});
    scene.hidden->gameObject()->SetActive(true);
    Runtime::Step(1.0 / 60);
    EXPECT_FLOAT_EQ(scene.hidden->rect().width, 300);
    EXPECT_FLOAT_EQ(Corner(*scene.wrapper).y, 20 + 300);
    EXPECT_FLOAT_EQ(scene.list->rect().height, 20 + 300 + 60 + 5);
}

// Many rects changed at once on two canvases (as when a screen is built): every canvas is due for a whole
// rebuild, and what changes after that is laid out with the rest at the next frame.
TEST(LayoutRebuild, ManyChangesOnEveryCanvasAreLaidOutAtTheNextFrame) {
    struct Column {
        RectTransform* list;
        std::vector<RectTransform*> rows;
    };
    auto makeColumn = [](Canvas* canvas, int rows) {
        Column column{MakeRect("List", canvas->transform(), {0, 0}, {100, 10}), {}};
        AddGroup<VerticalLayoutGroup>(column.list, false, true);
        for (int i = 0; i < rows; ++i)
            column.rows.push_back(MakeRect("Row" + std::to_string(i), column.list, {0, 0}, {10, 10}));
        return column;
    };
    Column a = makeColumn(MakeCanvas("A"), 40);
    Column b = makeColumn(MakeCanvas("B", 1), 3);
    Runtime::Step(1.0 / 60);
    EXPECT_FLOAT_EQ(a.list->rect().height, 400);
    EXPECT_FLOAT_EQ(b.list->rect().height, 30);

    for (RectTransform* row : a.rows) row->SetSizeDelta({10, 5});
    b.rows[0]->SetSizeDelta({10, 20});
    // Both canvases are due now: these come after.
    b.rows[2]->SetSizeDelta({10, 40});
    a.rows[39]->SetSizeDelta({10, 15});
    Runtime::Step(1.0 / 60);
    EXPECT_FLOAT_EQ(a.list->rect().height, 39 * 5 + 15);
    EXPECT_FLOAT_EQ(Corner(*a.rows[39]).y, 39 * 5);
    EXPECT_FLOAT_EQ(b.list->rect().height, 20 + 10 + 40);
    EXPECT_FLOAT_EQ(Corner(*b.rows[2]).y, 30);

    // A single change afterwards is laid out by itself.
    b.rows[1]->SetSizeDelta({10, 1});
    Runtime::Step(1.0 / 60);
    EXPECT_FLOAT_EQ(b.list->rect().height, 20 + 1 + 40);
    EXPECT_FLOAT_EQ(Corner(*b.rows[2]).y, 21);
}

// A placement set at once marks its tree once: the twin tree whose rects get the same fields one setter at a
// time is laid out the same, rect by rect, after every change (a size, anchors in a group, a pivot, a
// position alone, nothing new, a row out of a group), and so is one placed while it is hidden, once it shows.
TEST(LayoutRebuild, APlacementSetAtOnceLaysOutAsItsFieldsSetOneByOne) {
    struct Tree {
        Canvas* canvas;
        RectTransform* list;
        std::vector<RectTransform*> rects;
    };
    auto makeTree = [](const std::string& name) {
        Tree tree{MakeCanvas(name), nullptr, {}};
        tree.list = MakeRect("List", tree.canvas->transform(), {0, 0}, {100, 10});
        AddGroup<VerticalLayoutGroup>(tree.list, true, true);
        tree.rects.push_back(tree.list);
        for (int i = 0; i < 3; ++i)
            tree.rects.push_back(MakeRect("Row" + std::to_string(i), tree.list, {0, 0}, {20, 10}));
        tree.rects.push_back(MakeRect("Free", tree.canvas->transform(), {5, 5}, {30, 30}));
        return tree;
    };
    Tree atOnce = makeTree("AtOnce");
    Tree oneByOne = makeTree("OneByOne");
    Runtime::Step(1.0 / 60);

    struct Case {
        const char* what;
        int rect;  // index into the tree's rects: 0 the list, 1-3 its rows, 4 a rect of no group
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        bool hidden = false;  // switched off (and laid out so) before it is placed, switched on after
    };
    const Case cases[] = {
        {"a hidden row grows", 1, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {35, 30}, true},
        {"a hidden list is placed anew", 0, {0, 1}, {0, 1}, {0, 1}, {12, -8}, {60, 40}, true},
        {"a hidden free rect stretches", 4, {0.2f, 0.1f}, {0.8f, 0.9f}, {0.5f, 0.5f}, {2, 1}, {-6, -4}, true},
        {"a row grows", 1, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 25}},
        {"a row stretches", 2, {0, 0}, {1, 1}, {0, 1}, {3, 4}, {-10, 12}},
        {"a row's pivot moves", 3, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 0}, {20, 10}},
        {"a free rect moves only", 4, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-20, 70}, {30, 30}},
        {"a free rect is given what it has",
         4,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {-20, 70},
         {30, 30}},
        {"a free rect stretches", 4, {0.1f, 0.2f}, {0.9f, 0.8f}, {0.25f, 0.75f}, {1, 2}, {-4, -6}},
        {"the list is placed anew", 0, {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 50}},
    };
    for (const Case& c : cases) {
        const float belowBefore = Corner(*atOnce.rects[2]).y;
        if (c.hidden) {
            atOnce.rects[c.rect]->gameObject()->SetActive(false);
            oneByOne.rects[c.rect]->gameObject()->SetActive(false);
            Runtime::Step(1.0 / 60);
        }
        atOnce.rects[c.rect]->SetPlacement(c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition,
                                           c.sizeDelta);
        RectTransform* rt = oneByOne.rects[c.rect];
        rt->SetAnchorMin(c.anchorMin);
        rt->SetAnchorMax(c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetAnchoredPosition(c.anchoredPosition);
        rt->SetSizeDelta(c.sizeDelta);
        if (c.hidden) {
            Runtime::Step(1.0 / 60);
            atOnce.rects[c.rect]->gameObject()->SetActive(true);
            oneByOne.rects[c.rect]->gameObject()->SetActive(true);
        }
        Runtime::Step(1.0 / 60);
        if (c.hidden && c.rect == 1) {
            EXPECT_NE(Corner(*atOnce.rects[2]).y, belowBefore) << c.what << ": the row below it moved";
        }
        for (std::size_t i = 0; i < atOnce.rects.size(); ++i) {
            const RectTransform& a = *atOnce.rects[i];
            const RectTransform& b = *oneByOne.rects[i];
            EXPECT_EQ(a.rect(), b.rect()) << c.what << ": " << b.name();
            EXPECT_EQ(a.localPosition(), b.localPosition()) << c.what << ": " << b.name();
            EXPECT_EQ(a.anchoredPosition(), b.anchoredPosition()) << c.what << ": " << b.name();
            EXPECT_EQ(a.sizeDelta(), b.sizeDelta()) << c.what << ": " << b.name();
        }
    }
    EXPECT_FLOAT_EQ(Corner(*oneByOne.rects[2]).y, 25) << "the rows below a grown row moved";
}

// A tree whose shape changes between layouts (a cell grown deep inside, rows reordered, shown, hidden and
// destroyed, a cell moved to another row, a group added or switched on), laid out by the frame's update
// after each change, ends where a twin built with the same changes from the start ends after its first
// layout, rect by rect. Each change of shape is followed by one of a size alone, which lays out from what
// the change of shape left.
TEST(LayoutRebuild, ATreeChangedStepByStepLaysOutAsOneBuiltChangedAndLaidOutOnce) {
    struct Tree {
        std::vector<RectTransform*> rects;  // by index, null once destroyed
        Component* off = nullptr;
        RectTransform* operator[](int i) const { return rects[static_cast<std::size_t>(i)]; }
    };
    enum {
        kList,
        kRow0,
        kCell00,
        kCell01,
        kRow1,
        kCell10,
        kRow2,
        kCell20,
        kRow3,
        kCell30,
        kBox,
        kBoxA,
        kBoxB,
        kStill,
        kStillCell
    };
    auto makeTree = [](const std::string& name) {
        Tree t;
        Canvas* canvas = MakeCanvas(name);
        auto add = [&t](const char* rect, int parent, Vector2 size) {
            t.rects.push_back(MakeRect(rect, t[parent], {0, 0}, size));
        };
        t.rects.push_back(MakeRect("List", canvas->transform(), {0, 0}, {200, 10}));
        add("Row0", kList, {1, 1});
        add("Cell00", kRow0, {30, 20});
        add("Cell01", kRow0, {50, 10});
        add("Row1", kList, {1, 1});
        add("Cell10", kRow1, {10, 40});
        add("Row2", kList, {1, 1});
        add("Cell20", kRow2, {300, 5});
        add("Row3", kList, {1, 1});
        add("Cell30", kRow3, {20, 20});
        add("Box", kList, {80, 30});
        add("BoxA", kBox, {15, 15});
        add("BoxB", kBox, {25, 10});
        add("Still", kList, {40, 5});
        add("StillCell", kStill, {90, 90});
        AddGroup<VerticalLayoutGroup>(t[kList], false, true);
        for (int row : {kRow0, kRow1, kRow2, kRow3}) AddGroup<HorizontalLayoutGroup>(t[row], true, true);
        t[kRow2]->gameObject()->SetActive(false);
        t.off = AddGroup<VerticalLayoutGroup>(t[kStill], true, true);
        t.off->SetEnabled(false);
        return t;
    };
    struct Change {
        const char* what;
        void (*apply)(Tree&);
    };
    const Change changes[] = {
        {"a cell deep inside grows",
         [](Tree& t) {
             t[kCell00]->SetSizeDelta({45, 30});
         }},
        {"rows change places", [](Tree& t) { t[kRow1]->SetSiblingIndex(0); }},
        {"a cell shrinks",
         [](Tree& t) {
             t[kCell10]->SetSizeDelta({10, 12});
         }},
        {"a hidden row shows", [](Tree& t) { t[kRow2]->gameObject()->SetActive(true); }},
        {"a shown cell grows",
         [](Tree& t) {
             t[kCell20]->SetSizeDelta({310, 7});
         }},
        {"a cell moves to another row", [](Tree& t) { t[kCell01]->SetParent(t[kRow3], false); }},
        {"the moved cell grows",
         [](Tree& t) {
             t[kCell01]->SetSizeDelta({55, 33});
         }},
        {"a plain rect gets a group", [](Tree& t) { AddGroup<HorizontalLayoutGroup>(t[kBox], true, true); }},
        {"a cell of the new group grows",
         [](Tree& t) {
             t[kBoxB]->SetSizeDelta({25, 44});
         }},
        {"a switched-off group is switched on", [](Tree& t) { t.off->SetEnabled(true); }},
        {"a cell of that group grows",
         [](Tree& t) {
             t[kStillCell]->SetSizeDelta({90, 95});
         }},
        {"a row is destroyed",
         [](Tree& t) {
             DestroyImmediate(t[kRow3]->gameObject());
             t.rects[kRow3] = t.rects[kCell30] = t.rects[kCell01] = nullptr;
         }},
        {"a cell grows after it",
         [](Tree& t) {
             t[kCell00]->SetSizeDelta({45, 36});
         }},
        {"a row hides", [](Tree& t) { t[kRow0]->gameObject()->SetActive(false); }},
        {"a cell grows after that",
         [](Tree& t) {
             t[kCell10]->SetSizeDelta({17, 12});
         }},
    };
    constexpr std::size_t kChanges = std::size(changes);
    // The twins, each with the changes up to its own made before anything is laid out.
    std::vector<Tree> twins;
    for (std::size_t k = 0; k < kChanges; ++k) {
        twins.push_back(makeTree("Twin" + std::to_string(k)));
        for (std::size_t j = 0; j <= k; ++j) changes[j].apply(twins.back());
    }
    Tree stepped = makeTree("Stepped");
    Canvas::ForceUpdateCanvases();
    for (std::size_t k = 0; k < kChanges; ++k) {
        changes[k].apply(stepped);
        Canvas::ForceUpdateCanvases();
        const Tree& twin = twins[k];
        for (std::size_t i = 0; i < stepped.rects.size(); ++i) {
            const RectTransform* a = stepped.rects[i];
            const RectTransform* b = twin.rects[i];
            ASSERT_EQ(a == nullptr, b == nullptr) << changes[k].what;
            if (a == nullptr || !a->gameObject()->activeInHierarchy()) continue;
            EXPECT_EQ(a->rect(), b->rect()) << changes[k].what << ": " << a->name();
            EXPECT_EQ(a->localPosition(), b->localPosition()) << changes[k].what << ": " << a->name();
        }
    }
    EXPECT_FLOAT_EQ(stepped[kList]->rect().height, 12 + 7 + 44 + 95) << "the rows left, stacked";
}

}  // namespace

namespace {

// Every rect below the canvas as laid out now, in hierarchy order, with its object's path.
struct Placed {
    std::string path;
    Rect rect;
    Vector3 position;
    bool operator==(const Placed&) const = default;
};

void CollectPlaced(const GameObject& go, const std::string& path, std::vector<Placed>& out) {
    for (int i = 0; i < go.childCount(); ++i) {
        const GameObject& child = *go.GetChild(i);
        const std::string childPath = path + "/" + child.name();
        if (const auto* rt = dynamic_cast<const RectTransform*>(child.transform()); rt && child.activeSelf())
            out.push_back({childPath, rt->rect(), rt->localPosition()});
        CollectPlaced(child, childPath, out);
    }
}

std::vector<Placed> PlacedBelow(const Canvas& canvas) {
    std::vector<Placed> out;
    CollectPlaced(*canvas.gameObject(), canvas.name(), out);
    return out;
}

}  // namespace

// Two trees side by side, changed in turn between layouts (objects made, destroyed, moved from one tree into
// the other and back, moved among their siblings, given a layout element, a layout element, a group and an
// image switched off, an object with no layout around it made, a row made hidden and shown, a cell
// switched off while its row sleeps), a change of size
// before a change of shape in the same frame: after each update both trees stand where a whole pass over them
// leaves them, rect by rect.
TEST(LayoutRebuild, ChangesInsideAndOutsideATreeLayOutAsAWholePass) {
    struct Side {
        Canvas* canvas;
        RectTransform* list;
    };
    auto makeSide = [](const std::string& name, int order) {
        Side side{MakeCanvas(name, order), nullptr};
        side.list = MakeRect("List", side.canvas->transform(), {0, 0}, {200, 10});
        AddGroup<VerticalLayoutGroup>(side.list, false, true);
        for (int r = 0; r < 3; ++r) {
            RectTransform* row = MakeRect("Row" + std::to_string(r), side.list, {0, 0}, {1, 1});
            AddGroup<HorizontalLayoutGroup>(row, true, true);
            for (int c = 0; c < 2; ++c)
                MakeRect("Cell" + std::to_string(c), row, {0, 0}, {10.0f + 7 * r + 3 * c, 5.0f + 4 * c + r});
        }
        MakeRect("Free", side.canvas->transform(), {5, 5}, {30, 30});
        return side;
    };
    Side here = makeSide("Here", 0);
    Side there = makeSide("There", 1);
    const auto at = [](const Side& side, const char* path) {
        return dynamic_cast<RectTransform*>(side.canvas->transform()->Find(path));
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a row is made here",
         [&] {
             RectTransform* row = MakeRect("Row3", here.list, {0, 0}, {1, 1});
             AddGroup<HorizontalLayoutGroup>(row, true, true);
             MakeRect("Cell0", row, {0, 0}, {25, 35});
         }},
        {"a cell is made there",
         [&] {
             MakeRect("Cell2", at(there, "List/Row1"), {0, 0}, {12, 44});
         }},
        {"a cell here grows, then a row there is destroyed",
         [&] {
             at(here, "List/Row0/Cell1")->SetSizeDelta({16, 21});
             DestroyImmediate(at(there, "List/Row2")->gameObject());
         }},
        {"a cell there grows, then its row is destroyed",
         [&] {
             at(there, "List/Row0/Cell0")->SetSizeDelta({40, 30});
             DestroyImmediate(at(there, "List/Row0")->gameObject());
         }},
        {"a cell moves from there into a row here",
         [&] { at(there, "List/Row1/Cell2")->SetParent(at(here, "List/Row2"), false); }},
        {"the moved cell grows",
         [&] {
             at(here, "List/Row2/Cell2")->SetSizeDelta({14, 50});
         }},
        {"a cell moves from here to there",
         [&] { at(here, "List/Row1/Cell0")->SetParent(at(there, "List/Row1"), false); }},
        {"rows change places here", [&] { at(here, "List/Row3")->SetSiblingIndex(0); }},
        {"cells change places there", [&] { at(there, "List/Row1/Cell0")->SetSiblingIndex(0); }},
        {"a cell here grows, then cells there change places",
         [&] {
             at(here, "List/Row3/Cell0")->SetSizeDelta({25, 38});
             at(there, "List/Row1/Cell1")->SetSiblingIndex(0);
         }},
        {"a cell here is given a layout element",
         [&] {
             auto* element = at(here, "List/Row0/Cell0")->gameObject()->AddComponent<LayoutElement>();
             element->preferredHeight = 60;
         }},
        {"a cell there is given a layout element",
         [&] {
             auto* element = at(there, "List/Row1/Cell1")->gameObject()->AddComponent<LayoutElement>();
             element->preferredHeight = 90;
         }},
        {"an image here and the layout element there are switched off",
         [&] {
             at(here, "Free")->gameObject()->AddComponent<Image>()->SetEnabled(false);
             at(there, "List/Row1/Cell1")->gameObject()->GetComponent<LayoutElement>()->SetEnabled(false);
         }},
        {"a row's group here is switched off",
         [&] {
             at(here, "List/Row0")->gameObject()->GetComponent<HorizontalLayoutGroup>()->SetEnabled(false);
         }},
        {"a cell of that row grows",
         [&] {
             at(here, "List/Row0/Cell1")->SetSizeDelta({18, 70});
         }},
        {"the group is switched on again",
         [&] {
             at(here, "List/Row0")->gameObject()->GetComponent<HorizontalLayoutGroup>()->SetEnabled(true);
         }},
        {"a cell here grows, then a rect with no layout around it is made here and another there",
         [&] {
             at(here, "List/Row2/Cell1")->SetSizeDelta({9, 26});
             MakeRect("Mark", at(here, "Free"), {0, 0}, {3, 3});
             MakeRect("Mark", at(there, "Free"), {0, 0}, {3, 3});
         }},
        {"a row made hidden here shows",
         [&] {
             GameObject* row =
                 GameObject::Create("Row4", here.list, std::make_unique<RectTransform>(), false);
             AddGroup<HorizontalLayoutGroup>(dynamic_cast<RectTransform*>(row->transform()), true, true);
             MakeRect("Cell0", row->transform(), {0, 0}, {11, 48});
             row->SetActive(true);
         }},
        {"a row here hides", [&] { at(here, "List/Row2")->gameObject()->SetActive(false); }},
        {"a cell of the hidden row is switched off, then the row shows",
         [&] {
             at(here, "List/Row2/Cell2")->gameObject()->SetActive(false);
             at(here, "List/Row2")->gameObject()->SetActive(true);
         }},
        {"a row here is destroyed", [&] { DestroyImmediate(at(here, "List/Row1")->gameObject()); }},
    };
    Canvas::ForceUpdateCanvases();
    for (const Change& change : changes) {
        change.apply();
        Canvas::ForceUpdateCanvases();
        for (const Side* side : {&here, &there}) {
            const std::vector<Placed> updated = PlacedBelow(*side->canvas);
            LayoutRebuilder::ForceRebuildLayoutImmediate(side->canvas->rectTransform());
            const std::vector<Placed> whole = PlacedBelow(*side->canvas);
            ASSERT_EQ(updated.size(), whole.size()) << change.what;
            for (std::size_t i = 0; i < whole.size(); ++i) {
                EXPECT_EQ(updated[i].rect, whole[i].rect) << change.what << ": " << whole[i].path;
                EXPECT_EQ(updated[i].position, whole[i].position) << change.what << ": " << whole[i].path;
            }
        }
    }
    EXPECT_FLOAT_EQ(here.list->rect().height, 38 + 70 + 26 + 48) << "the rows left here, stacked";
}

// A tree with a canvas of its own inside it (a panel drawn apart), the outer canvas and the inner one
// switched off and on between changes, a cell on either side of the inner canvas growing each time: after
// each update every tree an enabled root canvas heads stands where a whole pass over it leaves it.
TEST(LayoutRebuild, ATreeWithACanvasInsideLaysOutAsAWholePassAsEitherCanvasIsSwitched) {
    Canvas* outer = MakeCanvas("Outer");
    RectTransform* list = MakeRect("List", outer->transform(), {0, 0}, {200, 10});
    AddGroup<VerticalLayoutGroup>(list, false, true);
    RectTransform* rowA = MakeRect("RowA", list, {0, 0}, {1, 1});
    AddGroup<HorizontalLayoutGroup>(rowA, true, true);
    RectTransform* cellA = MakeRect("CellA", rowA, {0, 0}, {20, 10});
    RectTransform* panel = MakeRect("Panel", list, {0, 0}, {1, 1});
    Canvas* inner = panel->gameObject()->AddComponent<Canvas>();
    AddGroup<VerticalLayoutGroup>(panel, false, false);
    RectTransform* rowB = MakeRect("RowB", panel, {0, 0}, {1, 1});
    AddGroup<HorizontalLayoutGroup>(rowB, true, true);
    RectTransform* cellB = MakeRect("CellB", rowB, {0, 0}, {30, 15});
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    float grow = 1;
    const auto growBoth = [&] {
        grow += 3;
        cellA->SetSizeDelta({20 + grow, 10 + grow});
        cellB->SetSizeDelta({30 + grow, 15 + 2 * grow});
    };
    const Change changes[] = {
        {"both cells grow", growBoth},
        {"the outer canvas is switched off", [&] { outer->SetEnabled(false); }},
        {"both cells grow while it is off", growBoth},
        {"a row is made inside while it is off",
         [&] {
             MakeRect("CellB2", rowB, {0, 0}, {7, 33});
         }},
        {"the outer canvas is switched on again", [&] { outer->SetEnabled(true); }},
        {"both cells grow once it is on", growBoth},
        {"the inner canvas is switched off", [&] { inner->SetEnabled(false); }},
        {"both cells grow while the inner one is off", growBoth},
        {"the inner canvas is switched on again", [&] { inner->SetEnabled(true); }},
        {"both cells grow at the end", growBoth},
        {"the outer canvas is switched off again", [&] { outer->SetEnabled(false); }},
        {"the inner cell grows",
         [&] {
             cellB->SetSizeDelta({90, 70});
         }},
        {"the outer canvas is switched on, then the inner cell grows",
         [&] {
             outer->SetEnabled(true);
             cellB->SetSizeDelta({95, 75});
         }},
    };
    Canvas::ForceUpdateCanvases();
    for (const Change& change : changes) {
        change.apply();
        Canvas::ForceUpdateCanvases();
        for (Canvas* root : {outer, inner}) {
            if (!root->enabled() || root->rootCanvas() != root) continue;
            const std::vector<Placed> updated = PlacedBelow(*root);
            LayoutRebuilder::ForceRebuildLayoutImmediate(root->rectTransform());
            const std::vector<Placed> whole = PlacedBelow(*root);
            ASSERT_EQ(updated.size(), whole.size()) << change.what;
            for (std::size_t i = 0; i < whole.size(); ++i) {
                EXPECT_EQ(updated[i].rect, whole[i].rect) << change.what << ": " << whole[i].path;
                EXPECT_EQ(updated[i].position, whole[i].position) << change.what << ": " << whole[i].path;
            }
        }
    }
}

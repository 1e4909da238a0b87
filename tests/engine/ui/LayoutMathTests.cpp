/*
 * Checks the layout arithmetic on plain numbers, with no scene or components. Linear layouts are
 * run from a table of variants against exact slots, then their preferred size is checked with and
 * without children. The grid test reuses one grid and changes its constraint as it goes, so its
 * later checks still carry the padding, cell size and spacing set at the top.
 */
#include "engine/ui/LayoutMath.h"

#include <gtest/gtest.h>

namespace {

using namespace engine::ui;

// A size mismatch returns from this helper before the loop can index past the shorter list; the
// calling test carries on with its next case.
void ExpectSlots(const std::vector<Slot>& got, const std::vector<Slot>& want, const char* name) {
    ASSERT_EQ(got.size(), want.size()) << name;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].x, want[i].x) << name << " child " << i;
        EXPECT_FLOAT_EQ(got[i].y, want[i].y) << name << " child " << i;
        EXPECT_FLOAT_EQ(got[i].width, want[i].width) << name << " child " << i;
        EXPECT_FLOAT_EQ(got[i].height, want[i].height) << name << " child " << i;
    }
}

TEST(LayoutMath, LinearLayoutsPlaceChildrenExactly) {
    // Parent 200 x 300; two children of 50 x 40 and 80 x 60 (preferred 70 x 30 and 90 x 50).
    const std::vector<AxisRequest> widths = {{50, 70, 0}, {80, 90, 0}};
    // Each request reads as current size, preferred size and flexible weight. Without control the
    // current 40 and 60 are used, with control the preferred 30 and 50.
    const std::vector<AxisRequest> heights = {{40, 30, 0}, {60, 50, 1}};
    struct Case {
        const char* name;
        LinearLayout layout;
        std::vector<Slot> want;
    };
    // The variants below are copies of this one or of each other, so a change to its padding or
    // spacing shifts the expected slots of every case.
    LinearLayout padded;
    padded.padLeft = 10;
    padded.padTop = 5;
    padded.spacing = 4;
    padded.forceExpandWidth = padded.forceExpandHeight = false;
    LinearLayout centred = padded;
    centred.childAlignment = TextAnchor::MiddleCenter;
    LinearLayout controlled = padded;
    controlled.controlWidth = controlled.controlHeight = true;
    controlled.forceExpandWidth = true;
    LinearLayout expanded = controlled;
    // The spare 211 is split into 105.5 each: 30 + 105.5 = 135.5 and 50 + 105.5 = 155.5, the
    // second starting at 5 + 135.5 + 4 = 144.5.
    expanded.forceExpandHeight = true;
    LinearLayout row = padded;
    row.vertical = false;
    row.childAlignment = TextAnchor::LowerRight;
    LinearLayout reversed = padded;
    // The last child is placed first, at 5, and the first follows at 5 + 60 + 4 = 69; slots are
    // still returned in child order.
    reversed.reverse = true;
    const Case cases[] = {
        {"padded", padded, {{10, 5, 50, 40}, {10, 49, 80, 60}}},
        // Inner 190 x 295, content 104 tall: (295 - 104) / 2 = 95.5 down, widths centred in 190.
        {"centred", centred, {{80, 100.5f, 50, 40}, {65, 144.5f, 80, 60}}},
        // Controlled: preferred heights 30 and 50, the flexible one takes the spare 295 - 84 = 211.
        {"controlled", controlled, {{10, 5, 190, 30}, {10, 39, 190, 261}}},
        // Force-expand shares the spare equally (both count as flexible 1).
        {"expanded", expanded, {{10, 5, 190, 135.5f}, {10, 144.5f, 190, 155.5f}}},
        // Left to right, aligned to the lower right: 190 - 134 = 56 right, heights at the bottom.
        {"row", row, {{66, 260, 50, 40}, {120, 240, 80, 60}}},
        {"reversed", reversed, {{10, 69, 50, 40}, {10, 5, 80, 60}}},
    };
    for (const Case& c : cases) ExpectSlots(PlaceLinear(c.layout, 200, 300, widths, heights), c.want, c.name);
}

TEST(LayoutMath, PreferredSizeOfALinearLayoutIncludesPaddingAndSpacing) {
    LinearLayout l;
    l.padLeft = 1;
    l.padRight = 2;
    l.padTop = 3;
    l.padBottom = 4;
    l.spacing = 5;
    float w = 0, h = 0;
    // In a column the width is the widest child plus side padding, 80 + 3, while the height adds
    // up the children and two gaps of 5.
    PreferredLinear(l, {{50, 0, 0}, {80, 0, 0}, {10, 0, 0}}, {{40, 0, 0}, {60, 0, 0}, {1, 0, 0}}, w, h);
    EXPECT_FLOAT_EQ(w, 83);
    EXPECT_FLOAT_EQ(h, 3 + 4 + 101 + 10);
    // With no children there are no gaps to count, so just the padding is left.
    PreferredLinear(l, {}, {}, w, h);
    EXPECT_FLOAT_EQ(w, 3);
    EXPECT_FLOAT_EQ(h, 7);
}

TEST(LayoutMath, GridFillsRowsThenColumns) {
    GridLayout g;
    g.padLeft = 10;
    g.padTop = 20;
    g.cellWidth = 100;
    g.cellHeight = 50;
    g.spacingX = 8;
    g.spacingY = 4;
    // Flexible in a 330-wide parent: (320 + 8) / 108 = 3 columns.
    auto slots = PlaceGrid(g, 330, 400, 5);
    ExpectSlots(
        slots,
        {{10, 20, 100, 50}, {118, 20, 100, 50}, {226, 20, 100, 50}, {10, 74, 100, 50}, {118, 74, 100, 50}},
        "flexible");
    int columns = 0, rows = 0;
    GridShape(g, 330, 400, 5, columns, rows);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 2);
    float w = 0, h = 0;
    PreferredGrid(g, 330, 400, 5, w, h);
    // Three columns take 3 * 100 + 2 * 8 = 316 and two rows take 2 * 50 + 4 = 104; the parent's
    // 330 is not the answer.
    EXPECT_FLOAT_EQ(w, 10 + 316);
    EXPECT_FLOAT_EQ(h, 20 + 104);

    g.constraint = GridConstraint::FixedColumnCount;
    g.constraintCount = 2;
    g.childAlignment = TextAnchor::UpperCenter;
    // Two columns (208 wide) centred in the inner 320: 56 from the padding.
    slots = PlaceGrid(g, 330, 400, 3);
    ExpectSlots(slots, {{66, 20, 100, 50}, {174, 20, 100, 50}, {66, 74, 100, 50}}, "fixed columns");

    g.constraint = GridConstraint::FixedRowCount;
    g.constraintCount = 2;
    // Five cells over two fixed rows round up to three columns.
    GridShape(g, 330, 400, 5, columns, rows);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(PlaceGrid(g, 330, 400, 0).empty());
    // A parent narrower than one cell still has one column.
    g.constraint = GridConstraint::Flexible;
    // (40 + 8) / 108 rounds down to 0 and is raised to 1, so three cells take three rows.
    GridShape(g, 50, 400, 3, columns, rows);
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(rows, 3);
}

}  // namespace

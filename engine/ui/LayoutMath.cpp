/*
 * Computes child slots and preferred sizes for linear and grid layouts from plain numbers, keeping
 * no state between calls. The linear placement maps width and height onto a main and a cross axis,
 * so one pass serves both rows and columns. Grid placing and measuring both take their columns and
 * rows from GridShape, so they agree for the same input. Alignment becomes two fractions that
 * scale the left-over space.
 */
#include "engine/ui/LayoutMath.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float AlignX(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}
float AlignY(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}

namespace {

float Wanted(const AxisRequest& r, bool control) {
    return control ? r.preferred : r.current;
}

}  // namespace

// Each slot sits at its child's own index, even when reversed; if the two lists differ in length,
// the surplus entries get no slot.
std::vector<Slot> PlaceLinear(const LinearLayout& layout, float parentWidth, float parentHeight,
                              const std::vector<AxisRequest>& widths,
                              const std::vector<AxisRequest>& heights) {
    const std::size_t n = std::min(widths.size(), heights.size());
    std::vector<Slot> slots(n);
    if (n == 0) return slots;
    const float innerW = std::max(0.0f, parentWidth - layout.padLeft - layout.padRight);
    const float innerH = std::max(0.0f, parentHeight - layout.padTop - layout.padBottom);

    const bool v = layout.vertical;
    const std::vector<AxisRequest>& main = v ? heights : widths;
    const std::vector<AxisRequest>& cross = v ? widths : heights;
    const bool controlMain = v ? layout.controlHeight : layout.controlWidth;
    const bool controlCross = v ? layout.controlWidth : layout.controlHeight;
    const bool expandMain = v ? layout.forceExpandHeight : layout.forceExpandWidth;
    const bool expandCross = v ? layout.forceExpandWidth : layout.forceExpandHeight;
    const float innerMain = v ? innerH : innerW;
    const float innerCross = v ? innerW : innerH;
    const float alignMain = v ? AlignY(layout.childAlignment) : AlignX(layout.childAlignment);
    const float alignCross = v ? AlignX(layout.childAlignment) : AlignY(layout.childAlignment);

    std::vector<float> sizes(n);
    // n is at least 1 here, so the unsigned n - 1 cannot wrap.
    float total = layout.spacing * static_cast<float>(n - 1);
    float flexTotal = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sizes[i] = std::max(0.0f, Wanted(main[i], controlMain));
        total += sizes[i];
        // Force expand raises a share to at least 1. The division of spare space below must use
        // the same expression, or the parts would not add up to the whole.
        if (controlMain) flexTotal += std::max(main[i].flexible, expandMain ? 1.0f : 0.0f);
    }
    const float spare = innerMain - total;
    float start = 0;
    // With inner size 300, spacing 10, preferred sizes 100 and 50 and shares 1 and 3, total is 160
    // and spare 140, so the sizes become 135 and 155. When spare is negative nothing shrinks and
    // the children run past the end.
    if (controlMain && flexTotal > 0 && spare > 0) {
        for (std::size_t i = 0; i < n; ++i)
            sizes[i] += spare * std::max(main[i].flexible, expandMain ? 1.0f : 0.0f) / flexTotal;
    } else if (spare > 0) {
        // Nothing takes up the spare space, so the whole run shifts instead: 40 spare, centred,
        // starts at 20.
        start = spare * alignMain;
    }

    float cursor = start;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = layout.reverse ? n - 1 - k : k;
        float crossSize = Wanted(cross[i], controlCross);
        if (controlCross && (expandCross || cross[i].flexible > 0)) crossSize = innerCross;
        crossSize = std::max(0.0f, crossSize);
        // Negative for a child larger than the inner space unless it is aligned to the start: 140
        // in 100, centred, gives -20 and overhangs both sides equally.
        const float crossPos = (innerCross - crossSize) * alignCross;
        Slot& s = slots[i];
        if (v) {
            s = Slot{layout.padLeft + crossPos, layout.padTop + cursor, crossSize, sizes[i]};
        } else {
            s = Slot{layout.padLeft + cursor, layout.padTop + crossPos, sizes[i], crossSize};
        }
        cursor += sizes[i] + layout.spacing;
    }
    return slots;
}

// Adds up the main axis and takes the largest child across it; flexible shares play no part.
// Vertical heights 30 and 20 with spacing 5 and padding 10 above and below give 75.
void PreferredLinear(const LinearLayout& layout, const std::vector<AxisRequest>& widths,
                     const std::vector<AxisRequest>& heights, float& width, float& height) {
    const std::size_t n = std::min(widths.size(), heights.size());
    float sumMain = n > 0 ? layout.spacing * static_cast<float>(n - 1) : 0.0f;
    float maxCross = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float w = Wanted(widths[i], layout.controlWidth);
        const float h = Wanted(heights[i], layout.controlHeight);
        sumMain += layout.vertical ? h : w;
        maxCross = std::max(maxCross, layout.vertical ? w : h);
    }
    const float mainSize = sumMain;
    width = layout.padLeft + layout.padRight + (layout.vertical ? maxCross : mainSize);
    height = layout.padTop + layout.padBottom + (layout.vertical ? mainSize : maxCross);
}

void GridShape(const GridLayout& grid, float parentWidth, float parentHeight, int count, int& columns,
               int& rows) {
    columns = 1;
    rows = 1;
    if (count <= 0) {
        rows = 0;
        return;
    }
    // At least 1, because it is used as a divisor below.
    const int fixed = std::max(1, grid.constraintCount);
    switch (grid.constraint) {
        case GridConstraint::FixedColumnCount:
            columns = fixed;
            rows = (count + columns - 1) / columns;
            break;
        case GridConstraint::FixedRowCount:
            rows = fixed;
            columns = (count + rows - 1) / rows;
            break;
        case GridConstraint::Flexible: {
            const float inner = parentWidth - grid.padLeft - grid.padRight;
            const float step = grid.cellWidth + grid.spacingX;
            // The last column needs no gap after it, so one spacing is added before dividing:
            // inner 320, cell 100 and spacing 10 give 330 / 110 = 3 columns. The 0.001 keeps float
            // rounding from losing a column that fits exactly.
            columns =
                step > 0 ? static_cast<int>(std::floor((inner + grid.spacingX + 0.001f) / step)) : count;
            // A parent narrower than one cell still gets a column. The early return above
            // guarantees count >= 1, which clamp needs for its bounds to be in order.
            columns = std::clamp(columns, 1, count);
            rows = (count + columns - 1) / columns;
            break;
        }
    }
    (void)parentHeight;
}

std::vector<Slot> PlaceGrid(const GridLayout& grid, float parentWidth, float parentHeight, int count) {
    std::vector<Slot> slots(static_cast<std::size_t>(std::max(0, count)));
    int columns = 0;
    int rows = 0;
    GridShape(grid, parentWidth, parentHeight, count, columns, rows);
    if (count <= 0) return slots;
    // A fixed column count can exceed the children, so alignment uses only the columns filled: 2
    // children under 5 columns are centred as 2 cells.
    const int usedColumns = std::min(columns, count);
    const float blockW = static_cast<float>(usedColumns) * grid.cellWidth +
                         static_cast<float>(usedColumns - 1) * grid.spacingX;
    const float blockH =
        static_cast<float>(rows) * grid.cellHeight + static_cast<float>(rows - 1) * grid.spacingY;
    const float innerW = parentWidth - grid.padLeft - grid.padRight;
    const float innerH = parentHeight - grid.padTop - grid.padBottom;
    const float startX = grid.padLeft + (innerW - blockW) * AlignX(grid.childAlignment);
    const float startY = grid.padTop + (innerH - blockH) * AlignY(grid.childAlignment);
    for (int i = 0; i < count; ++i) {
        const int col = i % columns;
        const int row = i / columns;
        slots[static_cast<std::size_t>(i)] =
            Slot{startX + static_cast<float>(col) * (grid.cellWidth + grid.spacingX),
                 startY + static_cast<float>(row) * (grid.cellHeight + grid.spacingY), grid.cellWidth,
                 grid.cellHeight};
    }
    return slots;
}

void PreferredGrid(const GridLayout& grid, float parentWidth, float parentHeight, int count, float& width,
                   float& height) {
    int columns = 0;
    int rows = 0;
    GridShape(grid, parentWidth, parentHeight, count, columns, rows);
    // With no children GridShape still reports one column; this brings it to 0, leaving just the
    // padding.
    const int usedColumns = std::min(columns, std::max(count, 0));
    width = grid.padLeft + grid.padRight +
            (usedColumns > 0 ? static_cast<float>(usedColumns) * grid.cellWidth +
                                   static_cast<float>(usedColumns - 1) * grid.spacingX
                             : 0.0f);
    height =
        grid.padTop + grid.padBottom +
        (rows > 0 ? static_cast<float>(rows) * grid.cellHeight + static_cast<float>(rows - 1) * grid.spacingY
                  : 0.0f);
}

}  // namespace engine::ui

#pragma once

#include <string_view>
#include <vector>

namespace engine::reflect {
template <typename E>
struct EnumNames;
}

namespace engine::ui {

// Nine places a layout can align its children to, read row by row from the upper left.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// 0 (left) .. 1 (right) and 0 (top) .. 1 (bottom) for an alignment.
float AlignX(TextAnchor a);
float AlignY(TextAnchor a);

// What a child asks of a layout along one axis.
struct AxisRequest {
    float current = 0;    // its size now (used when the layout does not control that axis)
    float preferred = 0;  // the size it would like
    float flexible = 0;   // its share of left-over space (0 = none)
};

// A child's place inside the parent's rect, measured from the parent rect's upper-left corner, y downwards.
struct Slot {
    float x = 0, y = 0, width = 0, height = 0;
};

struct LinearLayout {
    bool vertical = true;
    float padLeft = 0, padRight = 0, padTop = 0, padBottom = 0;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool controlWidth = false, controlHeight = false;
    bool forceExpandWidth = true, forceExpandHeight = true;
    bool reverse = false;
};

// Places children one after another (top to bottom or left to right) in a parent of this size.
std::vector<Slot> PlaceLinear(const LinearLayout& layout, float parentWidth, float parentHeight,
                              const std::vector<AxisRequest>& widths,
                              const std::vector<AxisRequest>& heights);
// The size the children ask for along each axis, padding included (for a content size fitter).
void PreferredLinear(const LinearLayout& layout, const std::vector<AxisRequest>& widths,
                     const std::vector<AxisRequest>& heights, float& width, float& height);

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

struct GridLayout {
    float padLeft = 0, padRight = 0, padTop = 0, padBottom = 0;
    float cellWidth = 100, cellHeight = 100;
    float spacingX = 0, spacingY = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;
};

// Places count children in rows, left to right then top to bottom, every cell the same size.
std::vector<Slot> PlaceGrid(const GridLayout& grid, float parentWidth, float parentHeight, int count);
// Columns and rows the grid uses for count children in a parent this wide (or tall).
void GridShape(const GridLayout& grid, float parentWidth, float parentHeight, int count, int& columns,
               int& rows);
void PreferredGrid(const GridLayout& grid, float parentWidth, float parentHeight, int count, float& width,
                   float& height);

}  // namespace engine::ui

template <>
struct engine::reflect::EnumNames<engine::ui::TextAnchor> {
    static constexpr std::string_view names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                 "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                 "LowerLeft",  "LowerCenter",  "LowerRight"};
};
template <>
struct engine::reflect::EnumNames<engine::ui::GridConstraint> {
    static constexpr std::string_view names[] = {"Flexible", "FixedColumnCount", "FixedRowCount"};
};

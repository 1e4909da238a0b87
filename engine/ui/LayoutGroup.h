#pragma once

#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/ui/LayoutMath.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    TAPCAST_FIELDS(RectOffset, engine::reflect::NoBase, left, right, top, bottom)
};

// What one child asks of the layout above it; without one a child asks for its current size.
class LayoutElement : public Component {
  public:
    bool ignoreLayout = false;
    // Negative means "not set" (the current size is used).
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    TAPCAST_FIELDS(LayoutElement, engine::Component, ignoreLayout, preferredWidth, preferredHeight,
                   flexibleWidth, flexibleHeight)
};

// When a layout last ran: the geometry count and the version of its tree after it had placed.
struct LayoutStamp {
    uint64_t geometry = 0;
    uint64_t hierarchy = 0;
    uint64_t tree = 0;
    // The whole hierarchy's version and every rect's geometry count the stamp was last found current at:
    // while neither moved, the tree and its counts are as they were, so the stamp holds without looking them
    // up.
    uint64_t wholeHierarchy = UINT64_MAX;
    uint64_t wholeGeometry = UINT64_MAX;
    bool operator==(const LayoutStamp& other) const {
        return geometry == other.geometry && hierarchy == other.hierarchy && tree == other.tree;
    }
    static LayoutStamp Now(const Transform& rect);
    // The stamp is what Now would give for the rect.
    bool Holds(const Transform& rect);
};

// Places the active children of its rect. It lays out when enabled, in a LateUpdate after any rect or the
// hierarchy changed (not every frame: a layout is a function of the rects and the tree), and at once
// through LayoutRebuilder::ForceRebuildLayoutImmediate. Children are anchored to the upper left.
class LayoutGroup : public Component {
  public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    TAPCAST_FIELDS(LayoutGroup, engine::Component, padding, childAlignment)
    TAPCAST_METHODS(LayoutGroup, engine::Component, SetLayout)

    // Places the children now.
    virtual void SetLayout() = 0;
    // The size the children ask for, padding included.
    virtual Vector2 PreferredSize() const = 0;

    void OnEnable() override { SetLayout(); }
    void LateUpdate() override {
        if (laidOut_.Holds(*transform())) return;
        SetLayout();
        laidOut_ = LayoutStamp::Now(*transform());
    }

  protected:
    std::vector<RectTransform*> LaidOutChildren() const;
    static void Place(RectTransform& child, const Slot& slot, const RectTransform& parent);

  private:
    LayoutStamp laidOut_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = true, childForceExpandHeight = true;
    bool reverseArrangement = false;
    TAPCAST_FIELDS(HorizontalOrVerticalLayoutGroup, LayoutGroup, spacing, childControlWidth,
                   childControlHeight, childForceExpandWidth, childForceExpandHeight, reverseArrangement)

    void SetLayout() override;
    Vector2 PreferredSize() const override;

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

  private:
    LinearLayout Settings() const;
    void Requests(std::vector<AxisRequest>& widths, std::vector<AxisRequest>& heights,
                  std::vector<RectTransform*>& children) const;
    bool vertical_;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    TAPCAST_FIELDS(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    TAPCAST_FIELDS(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
};

// Cells of one size in rows, left to right then top to bottom, in child order.
class GridLayoutGroup : public LayoutGroup {
  public:
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;
    TAPCAST_FIELDS(GridLayoutGroup, LayoutGroup, cellSize, spacing, constraint, constraintCount)

    void SetLayout() override;
    Vector2 PreferredSize() const override;

  private:
    GridLayout Settings() const;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

}  // namespace engine::ui

template <>
struct engine::reflect::EnumNames<engine::ui::FitMode> {
    static constexpr std::string_view names[] = {"Unconstrained", "MinSize", "PreferredSize"};
};

namespace engine::ui {

// Sizes its rect to what the layout group on the same object asks for.
class ContentSizeFitter : public Component {
  public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    TAPCAST_FIELDS(ContentSizeFitter, engine::Component, horizontalFit, verticalFit)

    void SetLayout();
    void OnEnable() override { SetLayout(); }
    void LateUpdate() override {
        if (fitted_.Holds(*transform())) return;
        SetLayout();
        fitted_ = LayoutStamp::Now(*transform());
    }

  private:
    LayoutStamp fitted_;
};

class LayoutRebuilder {
  public:
    // Lays out this rect's subtree now, innermost groups first, so sizes that fit their content are known
    // before the groups around them place them.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
};

}  // namespace engine::ui

#pragma once

#include "engine/Math.h"
#include "engine/Reflect.h"
#include "engine/Transform.h"

namespace engine::ui {

// A UI rectangle placed in its parent's rectangle: anchors (fractions of the parent rect), a pivot
// (fraction of its own rect), the anchored position (pivot relative to the anchor point) and the size
// delta (size beyond the anchors' span). Units are canvas units (the 360 x 640 reference frame).
class RectTransform : public Transform {
  public:
    RectTransform() = default;

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v) { Change(anchorMin_, v); }
    void SetAnchorMax(Vector2 v) { Change(anchorMax_, v); }
    // Moving the pivot keeps the anchored position (so the rect moves), as the editor does when typed in.
    void SetPivot(Vector2 v) { Change(pivot_, v); }
    void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
    void SetSizeDelta(Vector2 v) { Change(sizeDelta_, v); }
    // Sets anchors, pivot, position and size together as the setters one by one would, counted as one
    // change: a rect placed from a template marks its tree once.
    void SetPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                      Vector2 sizeDelta);

    // Counts the changes to any rect's anchors, pivot or size (a position alone is none): a layout or a
    // cached rect made at the same count (and hierarchy version) is still right. Code that changes what a
    // layout reads behind its back (a LayoutElement's or a group's fields at run time) calls
    // MarkGeometryChanged so the layouts run again.
    static uint64_t GeometryVersion();
    static void MarkGeometryChanged();

    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in local space, relative to the pivot.
    Rect rect() const;
    // rect() with the parent's rect given (what parentRect() would give), for walks that have it. Inline:
    // the layout and draw walks call it for every rect.
    Rect RectIn(const Rect& parentRect) const {
        const float w = parentRect.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
        const float h = parentRect.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
        return Rect{-pivot_.x * w, -pivot_.y * h, w, h};
    }
    Vector2 size() const { return rect().size(); }
    // Sets the size along one axis (0 = x, 1 = y), keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The pivot in the parent's space: anchor point plus anchored position (z as set).
    Vector3 localPosition() const override;
    // localPosition with the parent's rect given (what parentRect() would give), for walks that have it.
    Vector3 LocalPositionIn(const Rect& parentRect) const {
        const Vector2 ref = AnchorReference(parentRect);
        return {ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, z_};
    }
    void SetLocalPosition(Vector3 value) override;

    // The four world corners: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    // The parent's rect (a zero rect at the origin for an object without a rect parent).
    Rect parentRect() const;

  private:
    // The point the anchored position is measured from, in the parent's space.
    Vector2 AnchorReference(const Rect& pr) const {
        return {pr.x + pr.width * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x),
                pr.y + pr.height * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y)};
    }
    void Change(Vector2& field, Vector2 value) {
        if (field == value) return;
        field = value;
        Changed();
    }
    // Counts the change and marks this rect's tree to be laid out again.
    void Changed() const;

    // rect() as last computed, and the versions it was computed at.
    mutable Rect cachedRect_{};
    mutable uint64_t cachedGeometry_ = 0;
    mutable uint64_t cachedHierarchy_ = 0;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0.0f, 0.0f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    float z_ = 0.0f;
};

}  // namespace engine::ui

/*
 * Scrolls by moving the content's anchored position and measures the result by mapping the
 * content's world corners into the viewport's space. Slack, the content size beyond the view, is
 * the scale between that measured offset and the 0 to 1 position. A drag stores its start in
 * OnBeginDrag, which must run before OnDrag; OnDrag then moves the content, clamps it and raises
 * onValueChanged. Setting a position from code raises no event.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

namespace {

// The content's bounds in the viewport's local space.
Rect ContentInView(const RectTransform& content, const RectTransform& view) {
    Vector3 corners[4];
    content.GetWorldCorners(corners);
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        // All four corners are compared because a rotated content can have its extremes at any of
        // them; the first corner seeds the bounds.
        const Vector3 p = view.InverseTransformPoint(corners[i]);
        if (i == 0 || p.x < minX) minX = p.x;
        if (i == 0 || p.y < minY) minY = p.y;
        if (i == 0 || p.x > maxX) maxX = p.x;
        if (i == 0 || p.y > maxY) maxY = p.y;
    }
    return Rect{minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return engine::detail::ComponentCast<RectTransform>(transform());
}

Vector2 ScrollRect::Slack() const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (c == nullptr || v == nullptr) return {};
    const Rect in = ContentInView(*c, *v);
    const Rect view = v->rect();
    return {std::max(0.0f, in.width - view.width), std::max(0.0f, in.height - view.height)};
}

Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (c == nullptr || v == nullptr) return {};
    const Rect in = ContentInView(*c, *v);
    const Rect view = v->rect();
    const Vector2 slack = Slack();
    const float x = slack.x > 0 ? (view.xMin() - in.xMin()) / slack.x : 0.0f;
    // With the view's bottom at -100 and a slack of 300, a content bottom at -100 gives 0 and one
    // at -400 gives 1, the top. Without slack the result is 0, which also avoids a division by
    // zero.
    const float y = slack.y > 0 ? (view.yMin() - in.yMin()) / slack.y : 0.0f;
    return {x, y};
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (c == nullptr || v == nullptr) return;
    const Rect in = ContentInView(*c, *v);
    const Rect view = v->rect();
    const Vector2 slack = Slack();
    // Where the content's lower-left corner should land: a view bottom of -100, a slack of 300 and
    // a value of 0.25 give -175.
    const Vector2 target{view.xMin() - Mathf::Clamp01(value.x) * slack.x,
                         view.yMin() - Mathf::Clamp01(value.y) * slack.y};
    const Vector3 shift{slack.x > 0 ? target.x - in.xMin() : 0.0f, slack.y > 0 ? target.y - in.yMin() : 0.0f,
                        0.0f};
    // The shift is in viewport units; the content moves in its parent's.
    const Vector3 worldFrom = v->TransformPoint(Vector3::zero());
    const Vector3 worldTo = v->TransformPoint(shift);
    // Subtracting two transformed points cancels the translation, leaving the shift with only
    // scale and rotation applied. Without a parent the world shift is used as it is.
    Vector3 moved = worldTo - worldFrom;
    if (Transform* parent = c->parent())
        moved = parent->InverseTransformPoint(worldTo) - parent->InverseTransformPoint(worldFrom);
    c->SetAnchoredPosition(c->anchoredPosition() + Vector2{moved.x, moved.y});
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedPosition({value, normalizedPosition().y});
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalizedPosition({normalizedPosition().x, value});
}

void ScrollRect::Clamp() {
    const Vector2 n = normalizedPosition();
    const Vector2 clamped{Mathf::Clamp01(n.x), Mathf::Clamp01(n.y)};
    if (!(clamped == n)) SetNormalizedPosition(clamped);
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (RectTransform* c = content.get()) dragStartContent_ = c->anchoredPosition();
    // From the press, so the content stays under the finger from the first pixel.
    dragStartPointer_ = eventData.pressPosition;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    RectTransform* c = content.get();
    if (c == nullptr) return;
    Canvas* canvas = GetComponentInParent<Canvas>(true);
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // Pointer positions are pixels and anchored positions canvas units: 90 pixels at a scale
    // factor of 1.5 move the content by 60.
    const Vector2 moved = (eventData.position - dragStartPointer_) / (scale > 0 ? scale : 1.0f);
    // Starting from the current position leaves a locked axis untouched. The free axes are set
    // from the drag's start rather than by adding deltas, so clamping in one event does not build
    // up an error in the next.
    Vector2 next = c->anchoredPosition();
    if (horizontal) next.x = dragStartContent_.x + moved.x;
    if (vertical) next.y = dragStartContent_.y + moved.y;
    c->SetAnchoredPosition(next);
    Clamp();
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    Clamp();
}

}  // namespace engine::ui

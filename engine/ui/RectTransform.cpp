#include "engine/ui/RectTransform.h"

#include "engine/ObjectStore.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

namespace {
uint64_t geometryVersion = 1;

Rect ParentRectOf(const Transform* parent) {
    if (const auto* p = engine::detail::ComponentCast<RectTransform>(const_cast<Transform*>(parent)))
        return p->rect();
    return Rect{};
}
}  // namespace

uint64_t RectTransform::GeometryVersion() {
    return geometryVersion;
}

void RectTransform::MarkGeometryChanged() {
    ++geometryVersion;
    Canvas::MarkEveryLayoutChanged();
}

void RectTransform::Changed() const {
    ++geometryVersion;
    Canvas::MarkLayoutChanged(*this);
}

void RectTransform::SetPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                                 Vector2 anchoredPosition, Vector2 sizeDelta) {
    const bool changed =
        anchorMin_ != anchorMin || anchorMax_ != anchorMax || pivot_ != pivot || sizeDelta_ != sizeDelta;
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
    if (!changed) return;
    // A rect asleep (a template's, placed as it is built under its sleeping root) is laid out by nobody until
    // it shows, and showing it lays out what it can move: only the kept rects are told, and its canvas is not
    // looked up for every rect of the tree.
    if (gameObject() != nullptr && !gameObject()->activeInHierarchy()) {
        ++geometryVersion;
        Canvas::NoteSleepingGeometryChanged();
        return;
    }
    Changed();
}

Rect RectTransform::parentRect() const {
    return ParentRectOf(parent());
}

Rect RectTransform::rect() const {
    // A rect depends on its own anchors, pivot and size and on its parents': unchanged while no rect
    // anywhere changed and the tree kept its shape.
    const uint64_t hierarchy = ObjectStore::HierarchyVersion();
    if (cachedGeometry_ == geometryVersion && cachedHierarchy_ == hierarchy) return cachedRect_;
    cachedRect_ = RectIn(ParentRectOf(parent()));
    cachedGeometry_ = geometryVersion;
    cachedHierarchy_ = hierarchy;
    return cachedRect_;
}

Vector3 RectTransform::localPosition() const {
    const Vector2 ref = AnchorReference(ParentRectOf(parent()));
    return {ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, z_};
}

void RectTransform::SetLocalPosition(Vector3 value) {
    const Vector2 ref = AnchorReference(ParentRectOf(parent()));
    anchoredPosition_ = {value.x - ref.x, value.y - ref.y};
    z_ = value.z;
}

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition_.x + sizeDelta_.x * (1.0f - pivot_.x),
            anchoredPosition_.y + sizeDelta_.y * (1.0f - pivot_.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 max = offsetMax();
    Change(sizeDelta_, {max.x - v.x, max.y - v.y});
    anchoredPosition_ = {v.x + sizeDelta_.x * pivot_.x, v.y + sizeDelta_.y * pivot_.y};
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 min = offsetMin();
    Change(sizeDelta_, {v.x - min.x, v.y - min.y});
    anchoredPosition_ = {min.x + sizeDelta_.x * pivot_.x, min.y + sizeDelta_.y * pivot_.y};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const Rect pr = parentRect();
    Vector2 delta = sizeDelta_;
    if (axis == 0) {
        delta.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
    } else {
        delta.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
    }
    Change(sizeDelta_, delta);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    corners[0] = TransformPoint({r.xMin(), r.yMin(), 0.0f});
    corners[1] = TransformPoint({r.xMin(), r.yMax(), 0.0f});
    corners[2] = TransformPoint({r.xMax(), r.yMax(), 0.0f});
    corners[3] = TransformPoint({r.xMax(), r.yMin(), 0.0f});
}

}  // namespace engine::ui

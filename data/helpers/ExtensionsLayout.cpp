/*
 * Computes a RectTransform's rectangle from its pivot and scale, and an offset that cancels a
 * child's position in a scroll view.
 */
#include "data/helpers/Extensions.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace Default {

engine::Rect Extensions::GetScreenSpaceRect(const engine::ui::RectTransform& rectTransform) {
    const engine::Vector2 size = rectTransform.rect().size();
    const engine::Vector3 scale = rectTransform.lossyScale();
    const engine::Vector3 position = rectTransform.position();
    const engine::Vector2 pivot = rectTransform.pivot();
    const float w = size.x * scale.x;
    const float h = size.y * scale.y;
    // The position marks the pivot, so the corner lies pivot times scaled size before it: width
    // 100 at scale 2, pivot 0.5 and x 300 gives x 200, width 200.
    return {position.x - w * pivot.x, position.y - h * pivot.y, w, h};
}

engine::Vector2 Extensions::GetSnapToPositionToBringChildIntoView(const engine::ui::ScrollRect& scrollView,
                                                                  const engine::ui::RectTransform& child) {
    // Must come before the positions are read, so that pending layout changes are in them.
    engine::ui::Canvas::ForceUpdateCanvases();
    const engine::ui::RectTransform* viewport = scrollView.viewRect();
    const engine::Vector3 view = viewport ? viewport->localPosition() : engine::Vector3{};
    const engine::Vector3 item = child.localPosition();
    return {-(view.x + item.x), -(view.y + item.y)};
}

}  // namespace Default

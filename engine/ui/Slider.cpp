/*
 * Keeps a value within its bounds and mirrors it into the anchors of the fill and handle rects.
 * Pointer input runs from a screen position to a fraction along the slider, then through
 * SetNormalizedValue to SetValue, which cleans it, redraws and raises onValueChanged. Both pointer
 * handlers take the absolute position, so a tap jumps straight to that point.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

void Slider::Awake() {
    value = Clean(value);
    UpdateVisuals();
}

float Slider::Clean(float v) const {
    // Sorting the bounds lets minValue exceed maxValue, which makes the value fall along the
    // slider.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    // NaN compares unequal even to itself, so letting it in would defeat the change test in
    // SetValue.
    if (std::isnan(v)) v = lo;
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    v = Clean(v);
    // Compared after cleaning: with wholeNumbers on, moving from 2.2 to 2.4 gives 2 both times and
    // raises nothing.
    if (v == value) return;
    value = v;
    UpdateVisuals();
    onValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float v) {
    value = Clean(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // Swapped bounds work too: min 10, max 0 and value 7.5 give -2.5 / -10 = 0.25.
    return Mathf::Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(std::isnan(t) ? 0.0f : t));
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    if (RectTransform* fill = fillRect.get()) {
        Vector2 min = fill->anchorMin();
        Vector2 max = fill->anchorMax();
        float& lo = vertical ? min.y : min.x;
        float& hi = vertical ? max.y : max.x;
        // Anchors are fractions of the parent, so no size is needed. At t = 0.3 the fill spans 0
        // to 0.3, or 0.7 to 1 when reversed; the other axis keeps its anchors.
        lo = reversed ? 1.0f - t : 0.0f;
        hi = reversed ? 1.0f : t;
        fill->SetAnchorMin(min);
        fill->SetAnchorMax(max);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 min = handle->anchorMin();
        Vector2 max = handle->anchorMax();
        const float at = reversed ? 1.0f - t : t;
        (vertical ? min.y : min.x) = at;
        (vertical ? max.y : max.x) = at;
        handle->SetAnchorMin(min);
        handle->SetAnchorMax(max);
    }
}

void Slider::SetFromScreen(Vector2 screen) {
    auto* rt = engine::detail::ComponentCast<RectTransform>(transform());
    Canvas* canvas = GetComponentInParent<Canvas>(true);
    if (rt == nullptr || canvas == nullptr) return;
    const Vector3 local = rt->InverseTransformPoint(canvas->ScreenToWorld(screen));
    const Rect r = rt->rect();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const float span = vertical ? r.height : r.width;
    if (span <= 0) return;
    // Local coordinates are relative to the pivot, so the rect's minimum is subtracted: with xMin
    // -100 and width 200, x = 50 gives 0.75, or 0.25 once reversed.
    float t = vertical ? (local.y - r.yMin()) / span : (local.x - r.xMin()) / span;
    if (reversed) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (!IsInteractable()) return;
    SetFromScreen(eventData.position);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (!IsInteractable()) return;
    SetFromScreen(eventData.position);
}

}  // namespace engine::ui

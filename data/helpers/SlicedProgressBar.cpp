/*
 * Shows a progress value by moving the anchors of a fill rectangle, while the image inside it is
 * held at the full size of the bar. SetFillAmount changes the rectangle, RefreshFIllImageSize the
 * image.
 */
#include "data/helpers/SlicedProgressBar.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

namespace Kestrova::Windows::Tools {

void SlicedProgressBar::SetFillAmount(float value) {
    // Negated because every comparison with NaN is false; a plain test for values below zero would
    // let NaN through.
    if (!(value > 0.0f)) value = 0.0f;  // negatives and NaN
    if (value > 1.0f) value = 1.0f;
    fillValue = value;
    engine::ui::RectTransform* fill = FillRect.get();
    // The value is already stored, so fillAmount() reports it even without a FillRect.
    if (!fill) return;
    engine::Vector2 min = fill->anchorMin();
    engine::Vector2 max = fill->anchorMax();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float& from = horizontal ? min.x : min.y;
    float& to = horizontal ? max.x : max.y;
    if (direction == Direction::LeftToRight || direction == Direction::DownToTop) {
        from = 0.0f;
        to = value;
    } else {
        // The bar grows from the far end: 0.25 spans the anchors 0.75 to 1.
        from = 1.0f - value;
        to = 1.0f;
    }
    fill->SetAnchorMin(min);
    fill->SetAnchorMax(max);
    engine::Vector2 offsetMin = fill->offsetMin();
    engine::Vector2 offsetMax = fill->offsetMax();
    (horizontal ? offsetMin.x : offsetMin.y) = 0.0f;
    (horizontal ? offsetMax.x : offsetMax.y) = 0.0f;
    fill->SetOffsetMin(offsetMin);
    fill->SetOffsetMax(offsetMax);
}

void SlicedProgressBar::RefreshFIllImageSize() {
    engine::ui::RectTransform* fill = FillRect.get();
    if (!fill) return;
    engine::ui::RectTransform* image = nullptr;
    for (engine::ui::Graphic* graphic : fill->GetComponentsInChildren<engine::ui::Graphic>(true)) {
        // The search also returns the fill's own graphic; resizing that would undo the anchors set
        // by SetFillAmount.
        if (graphic->gameObject() == fill->gameObject()) continue;
        image = dynamic_cast<engine::ui::RectTransform*>(graphic->transform());
        if (image) break;
    }
    if (!image) return;
    const engine::Vector2 leftMiddle{0.0f, 0.5f};
    image->SetPivot(leftMiddle);
    image->SetAnchorMin(leftMiddle);
    image->SetAnchorMax(leftMiddle);
    image->SetLocalPosition({0.0f, 0.0f, 0.0f});
    const auto* bar = dynamic_cast<const engine::ui::RectTransform*>(transform());
    // With both anchors at one point the size delta is the size itself. It is copied once, so a
    // resized bar needs another call.
    if (bar) image->SetSizeDelta(bar->rect().size());
}

}  // namespace Kestrova::Windows::Tools

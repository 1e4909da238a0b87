#pragma once

#include "engine/ReflectComponent.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// Shows part of a larger content rect through a viewport; dragging moves the content, kept inside the
// viewport's bounds. Normalised positions run 0..1 (vertical 1 = top, horizontal 0 = left).
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    BoundEvent<Vector2> onValueChanged;
    TAPCAST_FIELDS(ScrollRect, engine::Component, content, viewport, horizontal, vertical, onValueChanged)

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);
    // The viewport (its own rect when none is set).
    RectTransform* viewRect() const;

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

  private:
    // How far the content can travel beyond the viewport along each axis (never negative).
    Vector2 Slack() const;
    void Clamp();

    Vector2 dragStartContent_;
    Vector2 dragStartPointer_;
};

}  // namespace engine::ui

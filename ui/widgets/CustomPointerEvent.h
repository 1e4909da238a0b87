#pragma once

#include "engine/ReflectComponent.h"
#include "engine/ui/PointerEvents.h"

// Hands the press and the release on its object to methods bound in data.
class CustomPointerEvent : public engine::Component,
                           public engine::ui::IPointerDownHandler,
                           public engine::ui::IPointerUpHandler {
  public:
    engine::BoundEvent<> PointerDown;
    engine::BoundEvent<> PointerUp;
    TAPCAST_FIELDS(CustomPointerEvent, engine::Component, PointerDown, PointerUp)

    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(engine::ui::PointerEventData& eventData) override;
};

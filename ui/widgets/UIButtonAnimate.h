#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/EventSystem.h"

// Shrinks its button while the finger holds it.
class UIButtonAnimate : public engine::Component {
  public:
    TAPCAST_FIELDS(UIButtonAnimate, engine::Component)
    void Start() override;

  private:
    engine::Ref<engine::ui::EventTrigger> trigger_;
    engine::Vector3 originalScale{1, 1, 1};
};

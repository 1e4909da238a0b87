#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

// A button that can be pressed only while a rewarded video can be shown.
class UIRewardButton : public engine::Component {
  public:
    engine::Color activeColor{0, 1, 0, 1};
    engine::Color passiveColor{0, 1, 0, 0.5f};
    TAPCAST_FIELDS(UIRewardButton, engine::Component, activeColor, passiveColor)

    void Awake() override;
    void FixedUpdate() override;

  private:
    engine::Ref<engine::ui::Button> button_;
    engine::Ref<engine::ui::Image> image_;
};

#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/RectTransform.h"

// Gives a set of rectangles the width of one other rectangle when it starts, each keeping its height.
class UIWightCorrector : public engine::Component {
  public:
    engine::Ref<engine::ui::RectTransform> requiredRect;
    std::vector<engine::Ref<engine::ui::RectTransform>> rects;
    TAPCAST_FIELDS(UIWightCorrector, engine::Component, requiredRect, rects)

    // The screen size in pixels when it started.
    engine::Vector2 screenSize;

    void Start() override;
};

#pragma once

#include <vector>

#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

// Scrolls a list back so that its first anchor is in view (bound to a button or a tab in data).
class ScrollRectReset : public engine::Component {
  public:
    engine::Ref<engine::ui::ScrollRect> scroll;
    std::vector<engine::Ref<engine::ui::RectTransform>> anchorRect;
    TAPCAST_FIELDS(ScrollRectReset, engine::Component, scroll, anchorRect)
    TAPCAST_METHODS(ScrollRectReset, engine::Component, Reset)

    void Reset();
};

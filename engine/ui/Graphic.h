#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace engine::ui {

class Canvas;
class RectTransform;

// Something drawn on a canvas. Headless nothing is drawn; the state a renderer needs is kept, and taps
// hit a graphic whose raycastTarget is set.
class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;
    TAPCAST_FIELDS(Graphic, engine::Component, color, raycastTarget)

    RectTransform* rectTransform() const;
    // The nearest canvas above (null when the graphic is not on one).
    Canvas* canvas() const;
    // The colour's alpha times every CanvasGroup's alpha above.
    float EffectiveAlpha() const;
};

}  // namespace engine::ui

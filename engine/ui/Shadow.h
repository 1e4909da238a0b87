#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace engine::ui {

// A drop shadow under the text on the same object: a copy of it in effectColor, moved by effectDistance
// (canvas units, y up). Disabling the component takes the shadow away.
class Shadow : public Component {
  public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance{1.0f, -1.0f};
    TAPCAST_FIELDS(Shadow, engine::Component, effectColor, effectDistance)
};

}  // namespace engine::ui

#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace engine {

// A text drawn in the 3D world (floating numbers, signs), not on a canvas. Headless it only keeps its state.
class TextMesh : public Component {
  public:
    std::string text;
    int fontSize = 0;
    float characterSize = 1.0f;
    Color color = Color::white();
    TAPCAST_FIELDS(TextMesh, engine::Component, text, fontSize, characterSize, color)
};

}  // namespace engine

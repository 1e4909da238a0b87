#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace engine {

enum class LightType { Spot, Directional, Point };

template <>
struct reflect::EnumNames<LightType> {
    static constexpr std::string_view names[] = {"Spot", "Directional", "Point"};
};

// A light; headless it only keeps what the renderer will need.
class Light : public Component {
  public:
    LightType type = LightType::Point;
    float range = 10.0f;  // metres reached by point and spot lights
    float intensity = 1.0f;
    Color color = Color::white();
    float spotAngle = 30.0f;
    TAPCAST_FIELDS(Light, Component, type, range, intensity, color, spotAngle)
};

}  // namespace engine

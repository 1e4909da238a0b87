#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/Reflect.h"

namespace engine {

// What a surface looks like: a texture by name and a tint.
struct Material {
    std::string name;
    std::string mainTexture;  // texture asset name; empty for none
    Color color = Color::white();
    TAPCAST_FIELDS(Material, reflect::NoBase, name, mainTexture, color)
};

}  // namespace engine

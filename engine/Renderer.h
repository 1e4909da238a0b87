#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Reflect.h"

namespace engine {

// Draws its object's mesh with its materials; disabling it hides the mesh. Each renderer owns its
// materials, so tinting one figure's hair leaves the others alone.
class Renderer : public Component {
  public:
    std::vector<Material> materials;
    TAPCAST_FIELDS(Renderer, Component, materials)

    // The first material (made when the renderer has none).
    Material& material() {
        if (materials.empty()) materials.emplace_back();
        return materials.front();
    }
};

}  // namespace engine

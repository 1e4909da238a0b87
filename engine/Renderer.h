#pragma once

#include <string>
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
    // The placeholder mesh: "Cube", "Cylinder" or "Sphere" (unit size, scaled by the transform); empty for a
    // marker (a card showing the first material's texture when it names one).
    std::string mesh;
    // Renderers with a lower order are drawn first (walls and floors behind what stands in the room).
    int sortingOrder = 0;
    TAPCAST_FIELDS(Renderer, Component, materials, mesh, sortingOrder)

    // The first material (made when the renderer has none).
    Material& material() {
        if (materials.empty()) materials.emplace_back();
        return materials.front();
    }
};

}  // namespace engine

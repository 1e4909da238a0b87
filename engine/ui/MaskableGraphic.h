#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// A colour as four bytes, the way a mesh vertex carries it.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color32&) const = default;
};

// One vertex of a UI mesh: position in the graphic's local units (relative to its pivot).
struct UIVertex {
    Vector3 position;
    Color32 color;
    Vector2 uv0;
};

// The vertex buffer a graphic fills when it builds its own mesh.
class VertexHelper {
  public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    void AddVert(Vector3 position, Color32 color, Vector2 uv0) {
        vertices_.push_back({position, color, uv0});
    }
    void AddTriangle(int a, int b, int c) {
        indices_.push_back(a);
        indices_.push_back(b);
        indices_.push_back(c);
    }
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }
    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

  private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

// A graphic that may build a mesh of its own (rounded panels and the like). Masks clip it like any image.
// A renderer asks for the mesh with PopulateMesh whenever it draws the graphic.
class MaskableGraphic : public Graphic {
  public:
    TAPCAST_FIELDS(MaskableGraphic, Graphic)

    // Fills vh with the graphic's mesh; the base draws its rect as two triangles.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // Whether a renderer must draw the mesh rather than the plain rect.
    virtual bool hasCustomMesh() const { return false; }
};

}  // namespace engine::ui

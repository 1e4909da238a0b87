/*
 * Builds the default mesh, a quad over the graphic's rect in its flat colour, and leaves the mesh
 * empty when there is no rect transform.
 */
#include "engine/ui/MaskableGraphic.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

void MaskableGraphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const RectTransform* rt = rectTransform();
    if (rt == nullptr) return;
    const Rect r = rt->rect();
    // Clamped before scaling, since a value outside 0..1 would not fit the byte; 0.5 becomes 127.5
    // and rounds to 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const Color32 c{byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
    vh.AddVert({r.xMin(), r.yMin(), 0}, c, {0, 0});
    vh.AddVert({r.xMin(), r.yMax(), 0}, c, {0, 1});
    vh.AddVert({r.xMax(), r.yMax(), 0}, c, {1, 1});
    vh.AddVert({r.xMax(), r.yMin(), 0}, c, {1, 0});
    // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

}  // namespace engine::ui

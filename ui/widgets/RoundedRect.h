#pragma once

#include <vector>

#include "engine/ReflectComponent.h"
#include "engine/ui/MaskableGraphic.h"

namespace Default {

// A panel or button face with rounded corners, drawn as its own mesh in one colour with an optional soft
// edge of about one pixel. Arcs get more segments as they grow on screen, so they stay smooth at any size.
class RoundedRect : public engine::ui::MaskableGraphic {
  public:
    static constexpr float halfPi = 1.5707964f;
    static constexpr float quarterPi = 0.7853982f;
    static constexpr float radiusMin = 0.001f;
    static constexpr float radiusMax = 1000.0f;
    static constexpr int RT = 0, LT = 1, LB = 2, RB = 3;

    bool smoothEdge = true;
    bool rt = true, lt = true, rb = true, lb = true;
    // One radius for every corner, or four: right top, left top, left bottom, right bottom.
    std::vector<float> radius{16.0f};
    TAPCAST_FIELDS(RoundedRect, engine::ui::MaskableGraphic, smoothEdge, rt, lt, rb, lb, radius)

    float unitsPerPixel = 1.0f;
    bool IsSameRadius() const { return radius.size() == 1; }

    void SetRadius(float commonRadius);
    void SetRadius(float rightTop, float leftTop, float leftBottom, float rightBottom);

    void OnPopulateMesh(engine::ui::VertexHelper& vh) override;
    bool hasCustomMesh() const override { return true; }

    // Segments of an arc of radius r at the current units per pixel.
    int SegmentCount(float r) const;
};

}  // namespace Default

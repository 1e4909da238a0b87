#pragma once

#include <vector>

#include "engine/Math.h"

namespace engine::ui {

class Graphic;
class RectTransform;

// A rect's EventSystem::ScreenRect as the caller has just worked it out, with nothing moved since.
struct KnownScreenRect {
    const RectTransform* rect;
    Rect onScreen;
};

// EventSystem::Raycast for many screen points in one walk down the canvases: answer i is what a tap at
// points[i] would hit (null for nothing), the same graphic Raycast gives, found with the same arithmetic.
// A probe that asks about every widget on the screen walks the tree once instead of once per widget. The
// screen rects the caller already has (mostly those of the widgets it aims at) are not worked out again.
std::vector<Graphic*> RaycastEach(const std::vector<Vector2>& points,
                                  const std::vector<KnownScreenRect>& known = {});

}  // namespace engine::ui

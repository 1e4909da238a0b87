#pragma once

#include <vector>

#include "engine/Math.h"

namespace engine::ui {

class Graphic;

// EventSystem::Raycast for many screen points in one walk down the canvases: answer i is what a tap at
// points[i] would hit (null for nothing), the same graphic Raycast gives, found with the same arithmetic.
// A probe that asks about every widget on the screen walks the tree once instead of once per widget.
std::vector<Graphic*> RaycastEach(const std::vector<Vector2>& points);

}  // namespace engine::ui

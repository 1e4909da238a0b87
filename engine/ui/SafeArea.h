#pragma once

#include "engine/Math.h"

namespace engine::ui {

// The part of the screen not covered by notches or rounded corners, in pixels (origin lower left).
// The whole screen unless the platform or a test sets one.
class SafeArea {
  public:
    static Rect rect();
    static void Set(Rect area);
    // Back to the whole screen.
    static void Reset();
};

}  // namespace engine::ui

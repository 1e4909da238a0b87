#pragma once

namespace engine {

// The screen (or window) size in pixels; 360 x 640 unless the player or a test sets it.
class Screen {
  public:
    static int width();
    static int height();
    // Sizes below 1 pixel are refused with an error.
    static void SetResolution(int width, int height);
};

}  // namespace engine

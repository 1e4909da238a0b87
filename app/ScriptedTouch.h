#pragma once

#include "engine/Input.h"
#include "engine/Math.h"

namespace app {

// The one finger that scripts, the monkey and the consent answer share. Its touches go into the engine's
// input queue exactly as the window's mouse does, so the game cannot tell them from a player's.
class ScriptedTouch {
  public:
    // A reference-canvas point (360 x 640, origin lower left) on the screen as it is now sized.
    static engine::Vector2 FromCanvas(double x, double y);
    // Whether a new touch may begin: none is held, and none was let go in the frame about to run.
    static bool Free();
    static void Down(engine::Vector2 screen);
    static void Move(engine::Vector2 screen);
    static void Up(engine::Vector2 screen);
    // The runner calls it after every frame.
    static void AfterFrame();
};

}  // namespace app

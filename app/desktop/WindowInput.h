#pragma once

#include <SDL.h>

#include "app/desktop/DesktopPlayer.h"

namespace app::desktop {

// Turns the window's events into the game's: the left mouse button as one touch (press, hold, drag,
// release), Esc as the back key, focus as application focus, minimising as pause, closing as quit.
class WindowInput {
  public:
    // Where the game sits in the window, and drawing pixels per window unit (above 1 on dense screens).
    void SetMapping(const Viewport& viewport, float pixelsPerUnitX = 1.0f, float pixelsPerUnitY = 1.0f);
    void Handle(const SDL_Event& event);

    bool minimised() const { return minimised_; }
    // Set by events after which the picture must be drawn again even if it did not change.
    bool redraw = true;
    // Set when the window changed size; the player then lays out the viewport again.
    bool resized = false;

  private:
    engine::Vector2 ToScreen(int x, int y) const;

    Viewport viewport_;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    bool pressed_ = false;
    bool minimised_ = false;
};

}  // namespace app::desktop

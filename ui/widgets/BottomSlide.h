#pragma once

#include <functional>

namespace engine {
class Transform;
}

// The slide of a screen that comes up from below the bottom of the screen and goes back down: a quarter
// second, easing out on the way in and in on the way out. It remembers where the screen rests, so a slide
// cut short leaves the screen there, ready to slide again.
class BottomSlide {
  public:
    static constexpr float kSeconds = 0.25f;
    // Puts the screen one screen height below its place and slides it up; onDone once it is in place.
    void In(engine::Transform& screen, std::function<void()> onDone = {});
    // Slides it one screen height down, puts it back at its place and calls onDone. On its way out the
    // screen lets taps through (when it has a canvas group): the game it uncovers is already back.
    void Out(engine::Transform& screen, std::function<void()> onDone = {});
    // Ends a running slide at once, the screen at its place; no onDone.
    void Stop(engine::Transform& screen);
    // Slides an open screen out and switches it off, then onComplete; a screen already off just calls it.
    void OutAndOff(engine::Transform& screen, const std::function<void()>& onComplete);
    // Ends any slide and switches the screen off at once.
    void Off(engine::Transform& screen);
    bool sliding() const { return sliding_; }
    // How far a slide goes: the height of what the screen fills (the canvas), else of the screen.
    static float Distance(const engine::Transform& screen);
    // The bounce of a tab just chosen on these screens (the wardrobe's, the streamer choice's): a quarter
    // second's upward punch of its scale, from its rest size whatever bounce was running.
    static void BounceTab(engine::Transform& tab);

  private:
    bool sliding_ = false;
    float restY_ = 0.0f;
};

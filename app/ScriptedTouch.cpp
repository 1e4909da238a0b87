/*
 * Feeds one simulated finger into the engine's pointer queue, with its state in a function-local
 * static that the static methods share.
 */
#include "app/ScriptedTouch.h"

#include "engine/Screen.h"

namespace app {

namespace {

struct Finger {
    bool held = false;
    bool releasedThisFrame = false;
};

Finger& F() {
    static Finger finger;
    return finger;
}

}  // namespace

// Each axis scales by itself: on a 720 x 1280 screen, (180, 320) becomes (360, 640).
engine::Vector2 ScriptedTouch::FromCanvas(double x, double y) {
    return {static_cast<float>(x * engine::Screen::width() / 360.0),
            static_cast<float>(y * engine::Screen::height() / 640.0)};
}

bool ScriptedTouch::Free() {
    return !F().held && !F().releasedThisFrame;
}

void ScriptedTouch::Down(engine::Vector2 screen) {
    F().held = true;
    engine::Input::QueuePointerDown(screen);
}

void ScriptedTouch::Move(engine::Vector2 screen) {
    engine::Input::QueuePointerMove(screen);
}

void ScriptedTouch::Up(engine::Vector2 screen) {
    F().held = false;
    // Keeps Free() false until AfterFrame(), so a release and the next press never share a frame.
    F().releasedThisFrame = true;
    engine::Input::QueuePointerUp(screen);
}

void ScriptedTouch::AfterFrame() {
    F().releasedThisFrame = false;
}

}  // namespace app

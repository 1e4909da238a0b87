/*
 * Checks how queued pointer and key events turn into the state that Input reports frame by frame,
 * and how Screen takes a new resolution. The input tests queue events, call Runtime::Step to begin
 * a frame, then poll. Press and release flags last one frame, while the held flag and the touch
 * list carry over, so the order of queue calls and steps is what is being tested.
 */
#include "engine/Input.h"

#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/Screen.h"

using namespace engine;

namespace {

struct PointerState {
    bool down, held, up;
    int touches;
};

// The braces fill PointerState by position, so the calls must stay in the order down, held, up,
// touches.
PointerState Read() {
    return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
            Input::touchCount()};
}

void ExpectState(PointerState want, const char* when) {
    // EXPECT rather than ASSERT lets one call report all mismatching fields, each tagged with the
    // moment named in when.
    const PointerState got = Read();
    EXPECT_EQ(got.down, want.down) << when;
    EXPECT_EQ(got.held, want.held) << when;
    EXPECT_EQ(got.up, want.up) << when;
    EXPECT_EQ(got.touches, want.touches) << when;
}

}  // namespace

TEST(InputTest, PressHoldReleaseAcrossFrames) {
    Input::QueuePointerDown({100, 200});
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "queued events wait for the next frame";
    Runtime::Step(0.01);
    ExpectState({true, true, false, 1}, "pressed");
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);

    Input::QueuePointerMove({110, 190});
    // The delta is measured from the press point: 110 - 100 = 10 and 190 - 200 = -10.
    Runtime::Step(0.01);
    ExpectState({false, true, false, 1}, "held");
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -10));

    // With nothing queued the finger stays down but turns Stationary.
    Runtime::Step(0.01);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    Input::QueuePointerUp({120, 180});
    Runtime::Step(0.01);
    ExpectState({false, false, true, 1}, "released: the ended touch is still counted this frame");
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    // The ended touch drops out one frame after the release, while mousePosition keeps the release
    // point.
    Runtime::Step(0.01);
    ExpectState({false, false, false, 0}, "after");
    EXPECT_EQ(Input::mousePosition(), Vector3(120, 180, 0));
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << "out of range: an empty touch";
}

TEST(InputTest, QuickTapInOneFrameIsBothPressedAndReleased) {
    Input::QueuePointerDown({5, 5});
    Input::QueuePointerUp({5, 5});
    Runtime::Step(0.01);
    // Both edges show in the same frame, yet held is already false because the finger is up once
    // both events are applied.
    ExpectState({true, false, true, 1}, "tap");
}

TEST(InputTest, SecondFingerIsCountedButTheFirstStaysPrimary) {
    Input::QueuePointerDown({10, 10}, 3);
    Input::QueuePointerDown({50, 50}, 7);
    Runtime::Step(0.01);
    EXPECT_EQ(Input::touchCount(), 2);
    // GetTouch takes an index into the touch list, not a finger id: index 1 holds finger 7.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 7);
    Input::QueuePointerUp({50, 50}, 7);
    Runtime::Step(0.01);
    // Lifting finger 7 raises no button-up, because finger 3 came first and drives the mouse
    // state. The count stays 2 until the next step.
    ExpectState({false, true, false, 2}, "the second finger lifts");
    Runtime::Step(0.01);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 10, 0));
}

TEST(InputTest, KeysGoDownHoldAndUp) {
    Input::QueueKeyDown(KeyCode::Escape);
    Input::QueueKeyDown(KeyCode::Escape);  // a key repeat is not a new press
    Runtime::Step(0.01);
    EXPECT_TRUE(Input::backPressed());
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    Runtime::Step(0.01);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::QueueKeyUp(KeyCode::Escape);
    Runtime::Step(0.01);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST(InputTest, ScreenDefaultsToPortraitPhoneSizeAndRefusesNonsense) {
    EXPECT_EQ(Screen::width(), 360);
    EXPECT_EQ(Screen::height(), 640);
    // A zero width is refused, so the width stays at 360.
    Screen::SetResolution(0, 100);
    EXPECT_EQ(Screen::width(), 360);
    Screen::SetResolution(1080, 1920);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
}

#pragma once

#include <vector>

#include "engine/Math.h"

namespace engine {

enum class KeyCode {
    None,
    Escape,  // also the phone's back key
    Space,
    Return,
    Backspace,
    Tab,
    LeftShift,
    LeftControl,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, origin bottom left
    Vector2 deltaPosition;  // moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// Pointer and key state of the current frame. Events are queued (by the desktop player, or by
// tests through exactly the same calls) and become the frame's state in the runtime's input phase.
// A mouse is finger 0: a mouse press counts as one touch. The primary pointer is the oldest touch.
class Input {
  public:
    // ---- feeding (any thread) ----
    static void QueuePointerDown(Vector2 screenPosition, int fingerId = 0);
    static void QueuePointerMove(Vector2 screenPosition, int fingerId = 0);
    static void QueuePointerUp(Vector2 screenPosition, int fingerId = 0);
    static void QueueKeyDown(KeyCode key);
    static void QueueKeyUp(KeyCode key);

    // ---- reading (this frame) ----
    // Primary pointer pressed this frame / held / released this frame; button 0 only.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // The primary pointer's last position in screen pixels (z 0).
    static Vector3 mousePosition();
    // Touches on the screen this frame, those that ended this frame included.
    static int touchCount();
    // Touch by index (0 .. touchCount-1); an empty touch and an error when out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // The back key (Escape) went down this frame.
    static bool backPressed() { return GetKeyDown(KeyCode::Escape); }

    // Applies the queued events; the runtime calls it at the start of each frame.
    static void BeginFrame();
    // Forgets all state and queued events.
    static void Reset();
};

}  // namespace engine

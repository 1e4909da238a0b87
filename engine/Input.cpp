/*
 * Turns pointer and key events queued from any thread into the input state of one frame. Queuing
 * only appends to a list under a mutex; BeginFrame takes that list whole, clears what held for the
 * last frame alone and replays the events in order. The getters read the result without the lock,
 * so they belong on the thread that runs BeginFrame. An event queued after the list is taken waits
 * for the next frame.
 */
#include "engine/Input.h"

#include <array>
#include <mutex>
#include <string>
#include <utility>

#include "engine/Debug.h"

namespace engine {

namespace {

struct QueuedEvent {
    enum class Kind { Down, Move, Up, KeyDown, KeyUp } kind = Kind::Down;
    Vector2 position;
    int finger = 0;
    KeyCode key = KeyCode::None;
};

constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);

struct InputState {
    // Guards only the queue; the touch, pointer and key fields are used without it.
    std::mutex mutex;
    std::vector<QueuedEvent> queue;
    // The events a frame takes from the queue; the two trade places each frame and keep their room.
    std::vector<QueuedEvent> taken;
    std::vector<Touch> touches;
    // The finger that acts as the mouse, -1 while there is none.
    int primaryFinger = -1;
    bool primaryDown = false;
    bool primaryUp = false;
    Vector2 lastPosition;
    std::array<bool, kKeys> held{};
    std::array<bool, kKeys> down{};
    std::array<bool, kKeys> up{};
};

InputState& In() {
    // Made on first use and never deleted, so calls made while statics are destroyed at exit still
    // find it.
    static InputState* state = new InputState();
    return *state;
}

void Queue(QueuedEvent e) {
    InputState& in = In();
    std::lock_guard<std::mutex> lock(in.mutex);
    in.queue.push_back(e);
}

Touch* FindTouch(InputState& in, int finger) {
    for (Touch& t : in.touches) {
        // An ended touch stays listed until the next BeginFrame. Skipping it gives a finger that
        // lifts and presses again within one frame a second entry.
        if (t.fingerId == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            return &t;
    }
    return nullptr;
}

std::size_t KeyIndex(KeyCode key) {
    const auto i = static_cast<std::size_t>(key);
    // Values out of range fold to 0, the slot of None, which is never set, so the arrays are not
    // read past their end.
    return i < kKeys ? i : 0;
}

}  // namespace

void Input::QueuePointerDown(Vector2 p, int finger) {
    Queue({QueuedEvent::Kind::Down, p, finger, KeyCode::None});
}
void Input::QueuePointerMove(Vector2 p, int finger) {
    Queue({QueuedEvent::Kind::Move, p, finger, KeyCode::None});
}
void Input::QueuePointerUp(Vector2 p, int finger) {
    Queue({QueuedEvent::Kind::Up, p, finger, KeyCode::None});
}
void Input::QueueKeyDown(KeyCode key) {
    Queue({QueuedEvent::Kind::KeyDown, {}, 0, key});
}
void Input::QueueKeyUp(KeyCode key) {
    Queue({QueuedEvent::Kind::KeyUp, {}, 0, key});
}

void Input::BeginFrame() {
    InputState& in = In();
    std::vector<QueuedEvent>& events = in.taken;
    // Must come before the swap, or the last frame's events would go back into the queue and be
    // replayed.
    events.clear();
    {
        // Held for the swap alone, so queuing threads do not wait for the replay.
        std::lock_guard<std::mutex> lock(in.mutex);
        events.swap(in.queue);
    }
    std::erase_if(in.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : in.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    in.primaryDown = false;
    in.primaryUp = false;
    in.down.fill(false);
    in.up.fill(false);

    for (const QueuedEvent& e : events) {
        switch (e.kind) {
            case QueuedEvent::Kind::Down: {
                if (Touch* t = FindTouch(in, e.finger)) {
                    // A second press without a release: the finger just moved there.
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    break;
                }
                in.touches.push_back(Touch{e.finger, e.position, {}, TouchPhase::Began});
                // Only a press takes the primary role; a finger already down does not inherit it
                // when the primary one lifts.
                if (in.primaryFinger < 0) {
                    in.primaryFinger = e.finger;
                    in.primaryDown = true;
                    in.lastPosition = e.position;
                }
                break;
            }
            case QueuedEvent::Kind::Move: {
                if (Touch* t = FindTouch(in, e.finger)) {
                    // Several moves in a frame add up: from x 10 to 15 and then 12 gives 5 - 3 =
                    // 2.
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    // A touch that both starts and moves in this frame stays Began, so readers do
                    // not miss its start.
                    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                }
                // With nothing pressed, finger 0 still moves the position: a hovering mouse.
                if (e.finger == in.primaryFinger || (in.primaryFinger < 0 && e.finger == 0)) {
                    in.lastPosition = e.position;
                }
                break;
            }
            case QueuedEvent::Kind::Up: {
                if (Touch* t = FindTouch(in, e.finger)) {
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    t->phase = TouchPhase::Ended;
                }
                if (e.finger == in.primaryFinger) {
                    // A press and release within one frame leave primaryDown and primaryUp both
                    // true, while GetMouseButton is already false.
                    in.primaryUp = true;
                    in.primaryFinger = -1;
                    in.lastPosition = e.position;
                }
                break;
            }
            case QueuedEvent::Kind::KeyDown: {
                const std::size_t k = KeyIndex(e.key);
                // A repeated key down while the key is held is ignored, so GetKeyDown reports only
                // the first.
                if (k && !in.held[k]) {
                    in.held[k] = true;
                    in.down[k] = true;
                }
                break;
            }
            case QueuedEvent::Kind::KeyUp: {
                const std::size_t k = KeyIndex(e.key);
                if (k && in.held[k]) {
                    in.held[k] = false;
                    in.up[k] = true;
                }
                break;
            }
        }
    }
}

void Input::Reset() {
    InputState& in = In();
    {
        std::lock_guard<std::mutex> lock(in.mutex);
        in.queue.clear();
    }
    in.touches.clear();
    in.primaryFinger = -1;
    in.primaryDown = in.primaryUp = false;
    in.lastPosition = {};
    in.held.fill(false);
    in.down.fill(false);
    in.up.fill(false);
}

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && In().primaryDown;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && In().primaryFinger >= 0;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && In().primaryUp;
}
Vector3 Input::mousePosition() {
    return Vector3(In().lastPosition);
}
int Input::touchCount() {
    return static_cast<int>(In().touches.size());
}
const std::vector<Touch>& Input::touches() {
    // The live list, not a copy: the next BeginFrame or Reset changes it.
    return In().touches;
}

Touch Input::GetTouch(int index) {
    const auto& touches = In().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        Debug::LogError("Input::GetTouch(" + std::to_string(index) + "): there are " +
                        std::to_string(touches.size()) + " touches");
        return {};
    }
    return touches[static_cast<std::size_t>(index)];
}

bool Input::GetKeyDown(KeyCode key) {
    return In().down[KeyIndex(key)] && key != KeyCode::None;
}
bool Input::GetKey(KeyCode key) {
    return In().held[KeyIndex(key)] && key != KeyCode::None;
}
bool Input::GetKeyUp(KeyCode key) {
    return In().up[KeyIndex(key)] && key != KeyCode::None;
}

}  // namespace engine

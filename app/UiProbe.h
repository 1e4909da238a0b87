#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace app {

// What a script sees of the object at a UI path ("Canvas/Panel/OkButton", as the UI dump prints it).
struct WidgetLook {
    engine::GameObject* object = nullptr;  // null when there is no such object
    bool visible =
        false;  // active, not under a group faded to 0, on an enabled canvas (objects off the UI: active)
    bool interactable = false;  // a selectable that takes taps now
    std::optional<std::string> text;
    std::string why;  // when missing or hidden: what the script finds instead
};

WidgetLook LookAt(const std::string& path);

// Where a press at the path lands, through the engine's own hit test. On success the screen point to tap;
// otherwise why a player could not press it ("covered by ...", "not interactable", ...).
struct PressAim {
    std::optional<engine::Vector2> point;
    std::string why;
};
PressAim AimAt(const std::string& path);

// The widget at the path, or a screen it stands on, is sliding into or out of place (a running position
// tween): a player waits for it to stop before pressing.
bool IsSliding(const std::string& path);
// Frames a press waits at most for a sliding widget to stop.
constexpr int kSlideWaitFrames = 60;

// The paths of every visible widget a press can reach now, in UI dump order (for the monkey).
std::vector<std::string> PressablePaths();

// The path of an object from its root, as the UI dump writes it.
std::string PathOf(const engine::GameObject& object);

}  // namespace app

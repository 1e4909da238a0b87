#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

// One visible object of the UI as a test or a person at a terminal sees it.
struct UiDumpEntry {
    int depth = 0;
    std::string path;  // from its root object, "Canvas/Panel/OkButton"
    Rect screenRect;   // pixels, origin lower left
    bool hasText = false;
    std::string text;    // as a player reads it (tags removed)
    std::string sprite;  // the image's sprite, if any
    bool selectable = false;
    bool interactable = false;
    bool hasValue = false;  // a slider: its value
    float value = 0.0f;
};

// The visible widget tree: active objects of enabled root canvases, back canvas first, in hierarchy order;
// a subtree under a CanvasGroup faded to alpha 0 is left out.
std::vector<UiDumpEntry> CollectVisibleUi();
// The objects CollectVisibleUi lists, in its order, with their depth, for a caller that needs only a few of
// them (its entries' texts and rectangles are not worked out). Brings every layout up to date first.
void ForEachVisibleObject(const std::function<void(const GameObject&, int depth)>& visit);
// The same, one object per line, indented by depth:
//   Canvas/Panel/OkButton [130,560 100x40] text="OK" sprite="btn_green" interactable
std::string DumpUi();
// The active root objects of the loaded scenes, the active scene's before those kept across loads: where a
// UI path starts.
std::vector<GameObject*> RootObjects();

}  // namespace engine::ui

#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

// Small UI scenes built in code for the widget tests: a canvas on a 720 x 1280 screen (scale 2, so a
// canvas unit is two pixels) and rectangles placed by anchored position and size.
namespace uitest {

using namespace engine;
using namespace engine::ui;

inline Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    Screen::SetResolution(720, 1280);
    GameObject* go = GameObject::Create<RectTransform>(name);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->Refresh();
    return canvas;
}

inline RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 anchoredPosition,
                               Vector2 size) {
    GameObject* go = GameObject::Create<RectTransform>(name, parent);
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    rt->SetAnchoredPosition(anchoredPosition);
    rt->SetSizeDelta(size);
    return rt;
}

// A rectangle with an image (so taps hit it).
inline RectTransform* MakeImage(const std::string& name, Transform* parent, Vector2 anchoredPosition,
                                Vector2 size) {
    RectTransform* rt = MakeRect(name, parent, anchoredPosition, size);
    rt->gameObject()->AddComponent<Image>();
    return rt;
}

// A tap at a screen point through the same input path a player's finger takes.
inline void TapThroughInput(Vector2 screen) {
    Input::QueuePointerDown(screen);
    Runtime::Step(1.0 / 60);
    Input::QueuePointerUp(screen);
    Runtime::Step(1.0 / 60);
}

}  // namespace uitest

#pragma once

#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

class Graphic;
class RectTransform;

// Turns the primary pointer into UI events. Each frame it reads engine::Input (a player's touch or mouse,
// or a test's injected tap): the front-most graphic under the pointer that takes taps is hit, and the
// handler on its object or the nearest one above receives down, up, click and drag. A graphic under a
// CanvasGroup that does not block raycasts is passed over, so what lies behind it gets the tap.
class EventSystem : public Component {
  public:
    // Pixels a pressed pointer moves before a drag begins (and the click is off).
    float dragThreshold = 10.0f;
    TAPCAST_FIELDS(EventSystem, engine::Component, dragThreshold)

    ~EventSystem() override;

    // The enabled event system, or null.
    static EventSystem* current();

    // Graphics under a screen point that take taps, front first.
    static std::vector<Graphic*> RaycastAll(Vector2 screen);
    static Graphic* Raycast(Vector2 screen);
    // The object's rect on the screen (the bounds of its corners), in pixels.
    static Rect ScreenRect(const RectTransform& rect);
    // A caller that has just found what a tap at the point hits (with RaycastEach, after the layouts were
    // brought up to date) and queues a press there for the next frame's input: that press takes the answer
    // instead of looking again. The answer is dropped at another point, at any later frame, and once the
    // tree's version moved (objects or components added, moved or destroyed, a canvas switched) or a rect's
    // anchors, pivot or size changed; nothing else is looked at, so a rect moved, scaled or turned, or a
    // graphic or group that stops taking taps after the hint, is not seen. Give it only when nothing can run
    // between the hint and that frame's input: the monkey queues its press in the hook just before the frame,
    // and the frame reads its input before any game code runs.
    static void HintNextPress(Vector2 screen, Graphic* hit);

    // The pointer path, one step at a time (Update calls these from Input).
    void PointerDown(Vector2 screen);
    void PointerMove(Vector2 screen);
    void PointerUp(Vector2 screen);
    // Down and up at one point.
    void Tap(Vector2 screen);
    // Taps the centre of the active object at this path ("Canvas/Panel/OkButton", from a root object).
    // True when the tap's click reached that object; false when there is no such object or something
    // else (a popup in front, a disabled button) took or swallowed it.
    bool PressButton(std::string_view path);
    // The object that received the last click, or null.
    GameObject* lastClicked() const { return lastClicked_.get(); }
    // Whether the pointer is held over a UI graphic that takes taps.
    bool IsPointerOverGameObject() const { return overUi_; }

    void OnEnable() override;
    void OnDisable() override;
    // Reads this frame's pointer from engine::Input (the runtime calls it after input).
    void ProcessInput();

    // Finds the object at a path from a root object of the loaded scenes; null when absent or inactive.
    static GameObject* FindByPath(std::string_view path);

  private:
    PointerEventData data_;
    Ref<Component> pressHandler_;
    Ref<Component> clickHandler_;
    Ref<Component> dragHandler_;
    Ref<GameObject> lastClicked_;
    bool pressed_ = false;
    bool overUi_ = false;
};

enum class EventTriggerType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

// Hands the pointer events of its object to listeners added in code (press effects, sounds).
class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
  public:
    TAPCAST_FIELDS(EventTrigger, engine::Component)

    using Listener = std::function<void(PointerEventData&)>;
    void AddListener(EventTriggerType type, Listener listener);
    void RemoveAllListeners();

    void OnPointerDown(PointerEventData& eventData) override {
        Raise(EventTriggerType::PointerDown, eventData);
    }
    void OnPointerUp(PointerEventData& eventData) override { Raise(EventTriggerType::PointerUp, eventData); }
    void OnPointerClick(PointerEventData& eventData) override {
        Raise(EventTriggerType::PointerClick, eventData);
    }

  private:
    void Raise(EventTriggerType type, PointerEventData& eventData);
    std::vector<std::pair<EventTriggerType, Listener>> listeners_;
};

}  // namespace engine::ui

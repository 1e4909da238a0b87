#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

// One pointer's state as the event system hands it to handlers. Positions are screen pixels.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 pressPosition;
    Vector2 delta;
    bool dragging = false;
    int clickCount = 0;
    // The object that took the press, and the one under the pointer now.
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerEnter;
    // Set by a handler to keep the event from others (handlers up the tree are not asked anyway).
    bool used = false;
};

// Interfaces a component implements to receive pointer events on its object (or from the objects below it
// when they hold no handler of their own).
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui

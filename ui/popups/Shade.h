#pragma once

#include "engine/Event.h"
#include "engine/ReflectComponent.h"

// The dimming backdrop behind popups; a tap on it tells the armed popups.
class Shade : public engine::Component {
  public:
    static inline engine::Event<> OnClickEvent;
    TAPCAST_FIELDS(Shade, engine::Component)
    TAPCAST_METHODS(Shade, engine::Component, OnClick)

    // Shows or hides the backdrop; it fades in with the popup's tween.
    void SetActive(bool active);
    void OnClick() { OnClickEvent.Invoke(); }
};

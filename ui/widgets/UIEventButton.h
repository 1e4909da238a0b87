#pragma once

#include "engine/ReflectComponent.h"

// The guest streamer's side button: it opens the event popup while no guest is on.
class UIEventButton : public engine::Component {
  public:
    TAPCAST_FIELDS(UIEventButton, engine::Component)
    TAPCAST_METHODS(UIEventButton, engine::Component, OnButtonClick)

    void OnButtonClick();
};

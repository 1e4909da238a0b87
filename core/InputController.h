#pragma once

#include "engine/Event.h"
#include "engine/ReflectComponent.h"

#include "core/BaseController.h"

// Turns the phone's back key (Escape on the desktop) into one event a frame that everything listens to.
class InputController : public BaseController {
  public:
    static inline engine::Event<> OnEscapeButtonPressedEvent;

    void CustomeUpdate() override;

    TAPCAST_FIELDS(InputController, BaseController)
};

#pragma once

#include "core/BaseController.h"
#include "engine/Event.h"

// Turns the back key into the scene's escape event, once per press.
class InputController : public BaseController {
  public:
    static inline engine::Event<> OnEscapeButtonPressedEvent;
    TAPCAST_FIELDS(InputController, BaseController)
    void CustomeUpdate() override;
};

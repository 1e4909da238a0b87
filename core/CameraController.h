#pragma once

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/ReflectComponent.h"

#include "core/BaseController.h"

// Reads the pointer of the main screen and turns a release into a click.
class CameraController : public BaseController {
  public:
    // A click at this screen position.
    static inline engine::Event<engine::Vector3> OnClickEvent;

    void CustomeUpdate() override;

    TAPCAST_FIELDS(CameraController, BaseController)
};

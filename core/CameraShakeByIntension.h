#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

#include "core/BaseController.h"

// Shakes the camera rig while the tap intensity stays above the shake border: a fresh random offset
// every frame, as large as the intensity above the border allows.
class CameraShakeByIntension : public BaseController {
  public:
    engine::Ref<engine::Transform> shaker;
    engine::Vector3 defaultLocalPosition;
    float power = 0.0f;
    bool isShaking = false;

    void Subscribe() override;
    void UnSubscribe() override;
    void Init() override;

    void IntensionChangedHandler(float value);
    // One frame of the shake (or the rest position).
    void ShakeStep();

    TAPCAST_FIELDS(CameraShakeByIntension, BaseController, shaker)

  private:
    engine::Routine ShakeRoutine();
};

#pragma once

#include "engine/Camera.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"

#include "core/BaseController.h"

// Zooms the camera in as the smoothed tap intensity rises above the shake border: 52 degrees at rest,
// 42 at full intensity. Held still while the comment-rating game runs.
class CameraFOVByIntension : public BaseController {
  public:
    engine::Ref<engine::Camera> camera;
    float defaultFOV = 52.0f;
    float targetFOV = 42.0f;
    bool isActive = true;

    void Subscribe() override;
    void UnSubscribe() override;

    void SmoothIntensionChangedHandler(float value);
    void RateGameActivateHandler(bool active) { isActive = !active; }

    TAPCAST_FIELDS(CameraFOVByIntension, BaseController, camera)
};

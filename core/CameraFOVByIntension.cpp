#include "core/CameraFOVByIntension.h"

#include "core/ClickIntensionController.h"
#include "data/config/Constants.h"

void CameraFOVByIntension::Subscribe() {
    ClickIntensionController::SmoothIntensionChangedEvent.Add(
        this, &CameraFOVByIntension::SmoothIntensionChangedHandler);
}

void CameraFOVByIntension::UnSubscribe() {
    ClickIntensionController::SmoothIntensionChangedEvent.Remove(
        this, &CameraFOVByIntension::SmoothIntensionChangedHandler);
}

void CameraFOVByIntension::SmoothIntensionChangedHandler(float value) {
    if (!isActive || !camera) return;
    const float border = Data::Constants::CameraShakeBorder();
    const float fov = value > border && border < 1.0f
                          ? defaultFOV - (defaultFOV - targetFOV) * (value - border) / (1.0f - border)
                          : defaultFOV;
    if (camera->fieldOfView != fov) camera->fieldOfView = fov;
}

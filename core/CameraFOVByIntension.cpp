/*
 * Maps the smoothed tap intensity straight to the camera's field of view, one event at a time,
 * with no update of its own. While the rating game runs, events are ignored and the last value
 * stays.
 */
#include "core/CameraFOVByIntension.h"

#include "core/ClickIntensionController.h"
#include "core/chat/CommentRateController.h"
#include "data/config/Constants.h"

void CameraFOVByIntension::Subscribe() {
    ClickIntensionController::SmoothIntensionChangedEvent.Add(
        this, &CameraFOVByIntension::SmoothIntensionChangedHandler);
    CommentRateController::OnActivateEvent.Add(this, &CameraFOVByIntension::RateGameActivateHandler);
}

void CameraFOVByIntension::UnSubscribe() {
    ClickIntensionController::SmoothIntensionChangedEvent.Remove(
        this, &CameraFOVByIntension::SmoothIntensionChangedHandler);
    CommentRateController::OnActivateEvent.Remove(this, &CameraFOVByIntension::RateGameActivateHandler);
}

void CameraFOVByIntension::SmoothIntensionChangedHandler(float value) {
    if (!isActive || !camera) return;
    const float border = Data::Constants::CameraShakeBorder();
    // With a border of 0.5, an intensity of 0.75 is halfway up and gives 52 - 10 * 0.25 / 0.5 =
    // 47. A border of 1 or more would divide by zero or less, so it means no zoom.
    const float fov = value > border && border < 1.0f
                          ? defaultFOV - (defaultFOV - targetFOV) * (value - border) / (1.0f - border)
                          : defaultFOV;
    if (camera->fieldOfView != fov) camera->fieldOfView = fov;
}

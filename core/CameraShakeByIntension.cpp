/*
 * Splits the shake in two: intensity events decide whether to shake and how strongly, and an
 * endless routine applies that to the rig once a frame. They meet only in isShaking and power.
 */
#include "core/CameraShakeByIntension.h"

#include "core/ClickIntensionController.h"
#include "data/config/Constants.h"
#include "engine/Random.h"

void CameraShakeByIntension::Subscribe() {
    ClickIntensionController::IntensionChangedEvent.Add(this,
                                                        &CameraShakeByIntension::IntensionChangedHandler);
}

void CameraShakeByIntension::UnSubscribe() {
    ClickIntensionController::IntensionChangedEvent.Remove(this,
                                                           &CameraShakeByIntension::IntensionChangedHandler);
}

void CameraShakeByIntension::Init() {
    BaseController::Init();
    // Must be read before the routine starts, since both the offsets and the return to rest are
    // measured from it.
    if (shaker) defaultLocalPosition = shaker->localPosition();
    StartRoutine(ShakeRoutine());
}

void CameraShakeByIntension::IntensionChangedHandler(float value) {
    const float border = Data::Constants::CameraShakeBorder();
    if (isShaking) {
        // Starting needs a value above the border and stopping one below it, so a value exactly on
        // it changes nothing.
        if (value < border) isShaking = false;
        // A border of 1 or more leaves no room above it: no strength rather than a division by zero.
        power = border < 1.0f ? (value - border) / (1.0f - border) : 0.0f;
    } else if (value > border) {
        isShaking = true;
    }
}

void CameraShakeByIntension::ShakeStep() {
    if (!shaker) return;
    if (!isShaking) {
        // At rest the transform is written only if it is off its place.
        if (!(shaker->localPosition() == defaultLocalPosition))
            shaker->SetLocalPosition(defaultLocalPosition);
        return;
    }
    // Power scales the radius only when the setting is above zero; otherwise the full radius
    // applies.
    const float radius =
        Data::Constants::CameraShakeRadius() * (Data::Constants::isCameraShakeUsesPower() > 0 ? power : 1.0f);
    const engine::Vector3 d = defaultLocalPosition;
    // Each offset is taken from the rest position, not the current one, so the rig cannot wander
    // off.
    shaker->SetLocalPosition({engine::Random::Range(d.x - radius, d.x + radius),
                              engine::Random::Range(d.y - radius, d.y + radius),
                              engine::Random::Range(d.z - radius, d.z + radius)});
}

engine::Routine CameraShakeByIntension::ShakeRoutine() {
    for (;;) {
        co_await engine::WaitForEndOfFrame();
        ShakeStep();
    }
}

#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace engine {

// A camera looking along its transform's forward (+z) with +y up. Viewport points run 0..1 from the
// bottom left; screen points are pixels of engine::Screen from the bottom left; z is the distance in
// front of the camera.
class Camera : public Component {
  public:
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool isMainCamera = true;  // a candidate for Camera::main()
    TAPCAST_FIELDS(Camera, Component, fieldOfView, orthographic, orthographicSize, nearClipPlane,
                   farClipPlane, isMainCamera)

    // The first enabled main camera on an active object, in the order they were enabled; null when none.
    [[nodiscard]] static Camera* main();

    [[nodiscard]] float aspect() const;
    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;

    [[nodiscard]] Vector3 WorldToViewportPoint(Vector3 world) const;
    [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 world) const;
    [[nodiscard]] Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    [[nodiscard]] Vector3 ScreenToWorldPoint(Vector3 screen) const;
    [[nodiscard]] Vector3 ScreenToViewportPoint(Vector3 screen) const;
    [[nodiscard]] Vector3 ViewportToScreenPoint(Vector3 viewport) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine

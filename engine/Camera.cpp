/*
 * Converts points between world, viewport (0 to 1 across the view) and screen pixels, for
 * perspective and orthographic cameras. Both directions use the half height of the view at the
 * point's depth, and z carries that depth through each step, so a round trip needs it kept.
 * Enabled cameras sit in a shared list that main() searches.
 */
#include "engine/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Screen.h"
#include "engine/Transform.h"

namespace engine {

namespace {

std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

Camera::~Camera() {
    std::erase(Cameras(), this);
}

// The earliest enabled camera with the flag wins; a disabled one is never returned.
Camera* Camera::main() {
    for (Camera* c : Cameras())
        if (c->isMainCamera) return c;
    return nullptr;
}

void Camera::OnEnable() {
    if (std::find(Cameras().begin(), Cameras().end(), this) == Cameras().end()) Cameras().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Cameras(), this);
}

int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}

float Camera::aspect() const {
    const int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform* t = transform();
    const Vector3 local = t ? Quaternion::Inverse(t->rotation()) * (world - t->position()) : world;
    float halfHeight = orthographicSize;
    if (!orthographic) {
        // A point on (or behind) the camera plane has no projection; it is reported at the centre.
        if (std::fabs(local.z) < 1e-6f) return {0.5f, 0.5f, local.z};
        // At a field of view of 90 and depth 10 the half height is 10, so a local y of 5 maps to
        // 0.5 + 5/20 = 0.75. Behind the camera the half height is negative, which mirrors x and y,
        // and the negative z tells callers so.
        halfHeight = local.z * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    }
    const float halfWidth = halfHeight * aspect();
    // Guards the divisions below when the view has no extent, such as an orthographic size or
    // screen width of 0.
    if (halfHeight == 0.0f || halfWidth == 0.0f) return {0.5f, 0.5f, local.z};
    return {0.5f + local.x / (2.0f * halfWidth), 0.5f + local.y / (2.0f * halfHeight), local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    float halfHeight = orthographicSize;
    // In perspective the viewport's z sets the spread: at z 0 every point collapses onto the
    // camera's position.
    if (!orthographic) halfHeight = viewport.z * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float halfWidth = halfHeight * aspect();
    const Vector3 local{(viewport.x - 0.5f) * 2.0f * halfWidth, (viewport.y - 0.5f) * 2.0f * halfHeight,
                        viewport.z};
    const Transform* t = transform();
    return t ? t->position() + t->rotation() * local : local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    // At least one pixel, so a screen without a size does not divide by zero.
    const float w = static_cast<float>(std::max(1, pixelWidth()));
    const float h = static_cast<float>(std::max(1, pixelHeight()));
    return {screen.x / w, screen.y / h, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()),
            viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

}  // namespace engine

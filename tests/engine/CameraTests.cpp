/*
 * Checks the camera's conversions between world, viewport and screen points against values worked
 * out by hand, in perspective and orthographic views. The projection cases fix a 360 by 640 screen
 * first, because the width of the view follows from its shape. The rest covers which camera counts
 * as the main one and that settings on lights and materials stay with their own component.
 */
#include "engine/Camera.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Renderer.h"
#include "engine/Screen.h"
#include "engine/Transform.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(Camera, PerspectiveProjectionToViewportAndScreenAndBack) {
    Screen::SetResolution(360, 640);
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->fieldOfView = 90.0f;  // tan(45) = 1: at 10 m the view is 20 m high and 11.25 m wide
    cam->transform()->SetPosition({0.0f, 0.0f, -10.0f});
    EXPECT_EQ(Camera::main(), cam);
    ExpectNear(cam->WorldToViewportPoint({0.0f, 0.0f, 0.0f}), {0.5f, 0.5f, 10.0f});
    ExpectNear(cam->WorldToViewportPoint({5.625f, 10.0f, 0.0f}), {1.0f, 1.0f, 10.0f});
    // 5 m below the centre is a quarter of the 20 m view, so y is 0.25 of 640, or 160 pixels
    // counted from the bottom; z stays the depth.
    ExpectNear(cam->WorldToScreenPoint({0.0f, -5.0f, 0.0f}), {180.0f, 160.0f, 10.0f});
    // The canvas point of a world object, as the flying icons compute it.
    const Vector3 vp = cam->WorldToViewportPoint({2.8125f, 5.0f, 0.0f});
    EXPECT_NEAR(vp.x * 360.0f - 180.0f, 90.0f, 1e-3f);
    EXPECT_NEAR(vp.y * 640.0f - 320.0f, 160.0f, 1e-3f);
    ExpectNear(cam->ScreenToWorldPoint({180.0f, 160.0f, 10.0f}), {0.0f, -5.0f, 0.0f});
    // The depth is zero here, so a plain perspective divide would give no finite result; the
    // centre is expected instead.
    ExpectNear(cam->WorldToViewportPoint({0.0f, 0.0f, -10.0f}),
               {0.5f, 0.5f, 0.0f});  // on the camera: no crash
}

TEST(Camera, RotationAndOrthographicSizeShapeTheView) {
    Screen::SetResolution(360, 640);
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 8.0f;
    cam->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});  // looks along +x
    // The orthographic size is half the view's height: 4 up gives 0.5 + 4 / 16 = 0.75, whatever
    // the depth.
    ExpectNear(cam->WorldToViewportPoint({3.0f, 4.0f, 0.0f}), {0.5f, 0.75f, 3.0f});
    ExpectNear(cam->ViewportToWorldPoint({0.5f, 0.75f, 3.0f}), {3.0f, 4.0f, 0.0f});
    cam->isMainCamera = false;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* other = GameObject::Create("other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), other);
    // An inactive object's camera stops being the main one although its own flag was not touched.
    other->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Camera, LightsAndRenderersKeepWhatTheRendererNeeds) {
    GameObject* go = GameObject::Create("hair");
    auto* light = go->AddComponent<Light>();
    light->range = 3.5f;
    EXPECT_FLOAT_EQ(light->range, 3.5f);
    auto* a = go->AddComponent<Renderer>();
    auto* b = GameObject::Create("other hair")->AddComponent<Renderer>();
    a->material().mainTexture = "skin_2";
    a->material().color = Color::red();
    EXPECT_EQ(a->material().mainTexture, "skin_2");
    EXPECT_EQ(b->material().color, Color::white());  // each renderer owns its material
}

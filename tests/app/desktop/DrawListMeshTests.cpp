#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/desktop/DrawList.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"

namespace {

using app::desktop::DrawKind;
using engine::GameObject;

// The room's placeholder shapes: boxes and cylinders seen by a camera at the origin looking along +z.
class DrawListMeshTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::SetResolution(360, 640);
        camera = GameObject::Create("Camera");
        camera->AddComponent<engine::Camera>()->fieldOfView = 52.0f;
    }
    void TearDown() override {
        for (GameObject* go : made) engine::Destroy(go);
        engine::Destroy(camera);
        engine::Runtime::Step(0.0);
    }
    engine::Renderer* Shape(const char* mesh, engine::Vector3 at, engine::Color color, int order = 0) {
        GameObject* go = GameObject::Create(mesh);
        made.push_back(go);
        go->transform()->SetPosition(at);
        go->transform()->SetLocalEulerAngles({20, 30, 0});
        auto* r = go->AddComponent<engine::Renderer>();
        r->mesh = mesh;
        r->sortingOrder = order;
        r->material().color = color;
        return r;
    }
    // The draw commands of this colour (shading only darkens, so the brightest channel tells them apart).
    static std::vector<app::desktop::DrawCommand> Of(const app::desktop::DrawList& list, float red) {
        std::vector<app::desktop::DrawCommand> out;
        for (const auto& c : list.commands)
            if (c.kind == DrawKind::Polygon && c.color.r > red - 0.45f && c.color.r <= red) out.push_back(c);
        return out;
    }
    GameObject* camera = nullptr;
    std::vector<GameObject*> made;
};

TEST_F(DrawListMeshTest, ABoxShowsItsFacesTowardTheCameraShadedAndACylinderItsSidesAndCap) {
    Shape("Cube", {-1, 0, 6}, {1, 0, 0, 1});
    Shape("Cylinder", {1, 0, 6}, {0.5f, 0, 1, 1});
    const app::desktop::DrawList list = app::desktop::BuildDrawList();
    const auto box = Of(list, 1.0f);
    ASSERT_GE(box.size(), 2u);
    EXPECT_LE(box.size(), 3u) << "a box never shows more than three faces";
    bool shadedApart = false;
    for (const auto& face : box) {
        EXPECT_EQ(face.points.size(), 4u);
        EXPECT_LT(face.rect.x + face.rect.w, 180.0f) << "left of the centre, where it stands";
        if (face.color.r != box.front().color.r) shadedApart = true;
    }
    EXPECT_TRUE(shadedApart) << "its sides read apart";
    EXPECT_GT(Of(list, 0.5f).size(), 3u) << "a cylinder shows several sides and a cap";
}

// Faces share their corners: each face's corner stands where the camera sees that corner of the object, so
// neighbouring faces meet without a gap, on every kind of shape.
TEST_F(DrawListMeshTest, EveryFaceCornerIsWhereTheCameraSeesThatCornerOfTheShape) {
    const struct {
        const char* mesh;
        float red;
    } shapes[] = {{"Cube", 1.0f}, {"Cylinder", 0.5f}, {"Sphere", 0.04f}};
    const engine::Vector3 at[] = {{-1.2f, 0.8f, 6}, {1.2f, 0.4f, 7}, {0, -1, 5}};
    for (std::size_t i = 0; i < 3; ++i) Shape(shapes[i].mesh, at[i], {shapes[i].red, 0, 0, 1});
    made[1]->transform()->SetLocalScale({1.5f, 0.7f, 1.0f});
    const app::desktop::DrawList list = app::desktop::BuildDrawList();
    const auto* eye = camera->GetComponent<engine::Camera>();
    const float height = static_cast<float>(engine::Screen::height());
    for (std::size_t i = 0; i < 3; ++i) {
        const auto faces = Of(list, shapes[i].red);
        ASSERT_FALSE(faces.empty()) << shapes[i].mesh;
        std::vector<engine::Vector2> seen;
        for (const auto& face : faces) seen.insert(seen.end(), face.points.begin(), face.points.end());
        if (i == 0) {
            // A box's face corners are its eight corners as the camera sees them.
            for (const engine::Vector2& p : seen) {
                float nearest = 1e9f;
                for (int k = 0; k < 8; ++k) {
                    const engine::Vector3 corner{k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f,
                                                 k & 4 ? 0.5f : -0.5f};
                    const engine::Vector3 s =
                        eye->WorldToScreenPoint(made[0]->transform()->TransformPoint(corner));
                    nearest = std::min(nearest, std::hypot(s.x - p.x, height - s.y - p.y));
                }
                EXPECT_LT(nearest, 0.01f) << "a box's face corner at " << p.x << "," << p.y;
            }
        }
        // Corners shared by two faces are the very same point on both.
        std::size_t shared = 0;
        for (std::size_t a = 0; a < seen.size(); ++a)
            for (std::size_t b = a + 1; b < seen.size(); ++b)
                if (seen[a].x == seen[b].x && seen[a].y == seen[b].y) ++shared;
        EXPECT_GT(shared, 0u) << shapes[i].mesh << ": neighbouring faces meet at their corners";
        // Every corner lies on the shape as the camera sees it: the object's centre is inside their box.
        const engine::Vector3 centre = eye->WorldToScreenPoint(made[i]->transform()->position());
        float x0 = seen[0].x, x1 = x0, y0 = seen[0].y, y1 = y0;
        for (const engine::Vector2& p : seen)
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        EXPECT_GT(centre.x, x0) << shapes[i].mesh;
        EXPECT_LT(centre.x, x1) << shapes[i].mesh;
        EXPECT_GT(height - centre.y, y0) << shapes[i].mesh;
        EXPECT_LT(height - centre.y, y1) << shapes[i].mesh;
    }
}

TEST_F(DrawListMeshTest, LowerOrdersAreDrawnFirstAndWithinAnOrderFarBeforeNear) {
    Shape("Cube", {0, 0, 4}, {1, 0, 0, 1}, 0);    // near, standing in the room: red
    Shape("Cube", {0, 0, 12}, {0, 0, 1, 1}, 0);   // far: blue
    Shape("Cube", {0, 0, 2}, {0, 1, 0, 1}, -10);  // a wall's order, under everything however near: green
    const app::desktop::DrawList list = app::desktop::BuildDrawList();
    auto first = [&](int channel) {
        for (std::size_t i = 0; i < list.commands.size(); ++i) {
            const engine::Color& c = list.commands[i].color;
            if ((channel == 0 ? c.r : channel == 1 ? c.g : c.b) > 0.0f) return static_cast<int>(i);
        }
        return -1;
    };
    const int near = first(0), wall = first(1), far = first(2);
    ASSERT_GE(wall, 0);
    EXPECT_LT(wall, far);
    EXPECT_LT(far, near);
}

TEST_F(DrawListMeshTest, AShapeReachingBehindTheCameraIsLeftOut) {
    Shape("Cube", {0, 0, 0.5f}, {1, 0, 0, 1})->transform()->SetLocalScale({0.6f, 0.6f, 0.6f});
    EXPECT_TRUE(Of(app::desktop::BuildDrawList(), 1.0f).empty());
}

}  // namespace

/*
 * The tests build a rounded rectangle's mesh on a canvas and check its vertices against plain
 * circle geometry, with no rendering. Build sets the screen, makes the canvas and the graphic,
 * then calls OnPopulateMesh once, so each test starts from a filled VertexHelper. Expected counts
 * come from SegmentCount where they depend on it, and positions are measured from a corner's fan
 * centre. Some tests change the graphic afterwards and either fill the same helper again or read
 * its radii back.
 */
#include "ui/widgets/RoundedRect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using Default::RoundedRect;

namespace {

struct Built {
    engine::ui::VertexHelper vh;
    RoundedRect* graphic = nullptr;
};

// A rounded rect of this size on a root canvas whose scale factor is `scale`.
Built Build(float w, float h, std::vector<float> radius, bool smooth = true, float scale = 1.0f) {
    // The resolution must be set before the canvas refreshes, because the scale factor is taken
    // from it: 360 x 640 gives 1, and a scale of 2 gives 720 x 1280.
    engine::Screen::SetResolution(static_cast<int>(360 * scale), static_cast<int>(640 * scale));
    auto* canvasObject = engine::GameObject::Create<engine::ui::RectTransform>("Canvas");
    canvasObject->AddComponent<engine::ui::Canvas>()->Refresh();
    auto* go = engine::GameObject::Create<engine::ui::RectTransform>("Rect", canvasObject->transform());
    static_cast<engine::ui::RectTransform*>(go->transform())->SetSizeDelta({w, h});
    Built b;
    b.graphic = go->AddComponent<RoundedRect>();
    b.graphic->radius = std::move(radius);
    b.graphic->smoothEdge = smooth;
    b.graphic->color = {1, 0.5f, 0.25f, 1};
    b.graphic->OnPopulateMesh(b.vh);
    return b;
}

float Distance(engine::Vector3 a, engine::Vector2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

TEST(RoundedRect, SegmentsGrowWithTheSquareRootOfTheRadiusOnScreen) {
    // Doubling the scale takes a radius of 100 to 200 pixels, yet 7 segments grow to 9, not 14. A
    // radius of half a pixel still gets one segment.
    const struct {
        float radius, scale;
        int segments;
    } cases[] = {{100, 1, 7}, {100, 2, 9}, {4, 1, 2}, {0.5f, 1, 1}};
    for (const auto& c : cases) {
        Built b = Build(400, 400, {c.radius}, true, c.scale);
        EXPECT_EQ(b.graphic->SegmentCount(c.radius), c.segments) << c.radius << " at scale " << c.scale;
    }
}

TEST(RoundedRect, APillShrinksItsRadiiToTheShortSide) {
    // Half of the short side is 20, so the radius of 30 is cut to 20 and the segments are counted
    // for 20.
    Built b = Build(100, 40, {30}, false);
    const int s = b.graphic->SegmentCount(20);
    // Each corner: its fan centre, s + 1 arc points; the arc points lie 20 from the centre.
    ASSERT_EQ(b.vh.currentVertCount(), 4 * (s + 2));
    const engine::Vector2 rtCentre{50 - 20, 20 - 20};
    EXPECT_NEAR(Distance(b.vh.vertices()[1].position, rtCentre), 20.0f, 1e-4f);
    EXPECT_NEAR(b.vh.vertices()[1].position.y, 20.0f, 1e-4f) << "the right-top arc starts at its top point";
    for (const auto& v : b.vh.vertices()) EXPECT_EQ(v.color.a, 255) << "no soft edge without smoothEdge";
}

TEST(RoundedRect, SquareCornersGiveFourVerticesCoveredByTwoTriangles) {
    Built b = Build(80, 60, {0.001f});
    ASSERT_EQ(b.vh.currentVertCount(), 4);
    EXPECT_EQ(b.vh.currentIndexCount(), 30);
    b.graphic->radius = {20};
    b.graphic->rt = b.graphic->lt = b.graphic->lb = b.graphic->rb = false;
    // The same helper is filled a second time; a count of 4 and not 8 shows that the old mesh is
    // dropped first.
    b.graphic->OnPopulateMesh(b.vh);
    EXPECT_EQ(b.vh.currentVertCount(), 4);
    EXPECT_EQ(b.vh.vertices()[0].position, (engine::Vector3{40, 30, 0}));
    EXPECT_EQ(b.vh.vertices()[2].position, (engine::Vector3{-40, -30, 0}));
}

TEST(RoundedRect, TheSoftEdgeFadesOutsideTheArcAndTheInnerPointsSitAPixelIn) {
    Built b = Build(200, 200, {16});
    const int s = b.graphic->SegmentCount(16);
    ASSERT_EQ(b.vh.currentVertCount(), 4 * (2 * s + 2));
    const engine::Vector2 centre{100 - 16, 100 - 16};
    const auto& v = b.vh.vertices();
    EXPECT_NEAR(Distance(v[1].position, centre), 16.0f, 1e-4f);
    EXPECT_NEAR(Distance(v[2].position, centre), 15.0f, 1e-4f);
    const auto& outer = v[static_cast<std::size_t>(s + 2)];
    EXPECT_EQ(outer.color.a, 0);
    // One segment spans pi / (2s), so tangents at its two ends meet at radius / cos(pi / (4s)),
    // which is where the faded point lies.
    EXPECT_NEAR(Distance(outer.position, centre), 16.0f / std::cos(3.14159265f / (4.0f * s)), 1e-3f);
    EXPECT_EQ(v[0].color.r, 255);
    EXPECT_EQ(v[0].color.g, 128);
    EXPECT_EQ(v[0].color.b, 64);
    for (int i : b.vh.indices()) ASSERT_LT(i, b.vh.currentVertCount());
}

TEST(RoundedRect, FourRadiiMoveEachFanCentreHalfARadiusTowardsItsArc) {
    Built one = Build(200, 200, {20});
    EXPECT_NEAR(Distance(one.vh.vertices()[0].position, {80, 80}), 0.0f, 1e-4f);
    Built four = Build(200, 200, {20, 10, 10, 10});
    // The first radius is 20, so its centre moves by 10 from (80, 80).
    EXPECT_NEAR(Distance(four.vh.vertices()[0].position, {80, 80}), 10.0f, 1e-4f);
    four.graphic->SetRadius(8);
    EXPECT_TRUE(four.graphic->IsSameRadius());
    four.graphic->SetRadius(1, 2, 3, 4);
    EXPECT_EQ(four.graphic->radius, (std::vector<float>{1, 2, 3, 4}));
}

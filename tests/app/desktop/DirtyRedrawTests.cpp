/*
 * Plays a small animated scene and, for each frame, hands one draw list to renderers that redraw
 * everything and to renderers that redraw only what changed, then compares their pixels. The
 * incremental renderers build on the picture left by their own previous frame, so frames must be
 * drawn in order and none skipped. The full picture is also compared with the previous frame's, to
 * check that the reported changed areas cover each pixel that differs. Counters kept along the way
 * guard against passing on a still picture or on full redraws.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PixelTarget.h"
#include "app/desktop/DrawList.h"
#include "app/desktop/SdlRenderer.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/widgets/RoundedRect.h"

namespace {

using desktoptest::Rect;
using engine::GameObject;
using engine::ui::RectTransform;

using Target = desktoptest::PixelTarget;

// The parameter is the picture's width in pixels.
class DirtyRedraw : public ::testing::TestWithParam<int> {
  protected:
    // The test keeps only raw pointers to its scene objects. Clearing the roots, even after a
    // failed assertion, stops one size's objects from entering the next size's draw list.
    void TearDown() override { desktoptest::DestroyAllRoots(); }
};

// A room with a figure walking across it under panels, a counter whose text changes and a bar that fills:
// drawn frame after frame only where it changed, the picture is the one a whole redraw gives.
TEST_P(DirtyRedraw, DrawingOnlyTheChangesGivesTheSamePixelsAsDrawingEverything) {
    // Multiplying before dividing keeps this exact for both sizes: 360 gives 640 and 405 gives
    // 720.
    const int width = GetParam(), height = width * 16 / 9;
    engine::Screen::SetResolution(width, height);
    GameObject* camera = GameObject::Create("Camera");
    camera->AddComponent<engine::Camera>()->fieldOfView = 52.0f;
    auto shape = [](const char* mesh, engine::Vector3 at, engine::Vector3 scale, engine::Color color) {
        GameObject* go = GameObject::Create(mesh);
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale(scale);
        go->transform()->SetLocalEulerAngles({10, 25, 0});
        auto* r = go->AddComponent<engine::Renderer>();
        r->mesh = mesh;
        r->material().color = color;
        return go;
    };
    shape("Cube", {0, 0, 9}, {8, 8, 0.5f}, {0.3f, 0.25f, 0.5f, 1});     // the wall
    shape("Cube", {1.5f, -1, 6}, {1.5f, 1, 1}, {0.6f, 0.4f, 0.2f, 1});  // a desk
    GameObject* figure = shape("Sphere", {-2, -0.5f, 5}, {0.8f, 1.2f, 0.8f}, {0.9f, 0.7f, 0.5f, 1});

    GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
    canvas->AddComponent<engine::ui::Canvas>()->Refresh();
    auto* panel = Rect("Panel", canvas, {0, 150}, {300, 90})->AddComponent<Default::RoundedRect>();
    // Alpha 0.9 lets what lies behind show through, so repainting part of the panel is right only
    // if the layers under it are repainted there first.
    panel->color = {0.23f, 0.18f, 0.37f, 0.9f};
    auto* counter =
        Rect("Counter", panel->gameObject(), {0, 10}, {260, 40})->AddComponent<engine::ui::Text>();
    counter->fontSize = 22;
    counter->alignment = engine::ui::TextAnchor::MiddleCenter;
    auto* track = Rect("Track", canvas, {0, -200}, {280, 18})->AddComponent<engine::ui::Image>();
    track->color = {0.07f, 0.05f, 0.13f, 1};
    // The bar has its track's size and lies over it, so the track shows wherever the bar is not
    // filled yet.
    auto* bar = Rect("Bar", track->gameObject(), {0, 0}, {280, 18})->AddComponent<engine::ui::Image>();
    bar->color = {1, 0.82f, 0.29f, 1};
    bar->type = engine::ui::ImageType::Filled;
    bar->fillMethod = engine::ui::FillMethod::Horizontal;
    auto* button = Rect("Button", canvas, {-60, -120}, {120, 48})->AddComponent<Default::RoundedRect>();
    button->color = {0.2f, 0.7f, 0.3f, 1};
    auto* label = Rect("Label", button->gameObject(), {0, 0}, {110, 40})->AddComponent<engine::ui::Text>();
    label->text = "Upgrade";
    label->fontSize = 16;

    Target whole(width, height), changes(width, height);
    // As the window draws: its changes straight into a picture laid out as an X window's (no alpha), against
    // the whole picture as SDL alone draws it there; the display shows the colour bytes.
    Target windowWhole(width, height, false, SDL_PIXELFORMAT_XRGB8888),
        window(width, height, true, SDL_PIXELFORMAT_XRGB8888);
    windowWhole.renderer->keepScaledPictures = false;
    // Takes its pixels by value and clears the top byte, which carries no colour in XRGB8888:
    // 0xff3366cc and 0x003366cc compare as equal.
    auto colours = [](std::vector<uint32_t> pixels) {
        for (uint32_t& p : pixels) p &= 0x00ffffffu;
        return pixels;
    };
    const SDL_Rect viewport{0, 0, width, height};
    int drawnLess = 0, moved = 0, split = 0;
    std::vector<uint32_t> last;
    for (int frame = 0; frame < 24; ++frame) {
        // The three changes run at different paces. The figure moves each frame, the text changes
        // at frames 0, 5, 10, 15 and 20, and the integer division frame / 3 holds the bar's fill
        // for three frames, so frame 1 moves the figure alone while frame 15 changes all three.
        figure->transform()->SetPosition({-2.0f + 0.17f * static_cast<float>(frame), -0.5f, 5});
        if (frame % 5 == 0) counter->text = std::to_string(1000 + frame * 137) + " coins";
        bar->fillAmount = 0.1f + 0.03f * static_cast<float>(frame / 3);
        const app::desktop::DrawList list = app::desktop::BuildDrawList();
        const app::desktop::DrawStats all = whole.renderer->Draw(list, viewport);
        const app::desktop::DrawStats some = changes.renderer->DrawChanges(list, viewport);
        if (frame > 0 && some.drawCalls < all.drawCalls) ++drawnLess;
        const std::vector<uint32_t> now = whole.Pixels();
        // Stops at the first mismatch, because a wrong pixel could stay in the incremental picture
        // and blur where the error began.
        ASSERT_EQ(changes.Pixels(), now) << "frame " << frame << " at " << width << " px wide";
        windowWhole.renderer->Draw(list, viewport);
        window.renderer->DrawChanges(list, viewport);
        ASSERT_EQ(colours(window.Pixels()), colours(windowWhole.Pixels()))
            << "frame " << frame << " at " << width << " px wide, into the window's picture";
        // Only the changed area goes to the display: every pixel that differs from the last frame lies in it.
        // The far-apart changes (the figure, the counter, the bar) are drawn in boxes of their own.
        const SDL_Rect area = changes.renderer->changedArea();
        const std::vector<SDL_Rect>& boxes = changes.renderer->changedAreas();
        // Frame 0 is left out because last is still empty then and indexing it would read out of
        // bounds.
        for (int i = 0; frame > 0 && i < width * height; ++i) {
            const SDL_Point p{i % width, i / width};
            if (now[static_cast<std::size_t>(i)] == last[static_cast<std::size_t>(i)]) continue;
            ASSERT_TRUE(SDL_PointInRect(&p, &area))
                << "frame " << frame << ": pixel " << p.x << "," << p.y << " changed outside the area shown";
            // Stricter than the check before it: a changed pixel in the gap between two boxes lies
            // inside the overall area but in no box.
            ASSERT_TRUE(
                std::any_of(boxes.begin(), boxes.end(),
                            [&](const SDL_Rect& box) { return SDL_PointInRect(&p, &box) == SDL_TRUE; }))
                << "frame " << frame << ": pixel " << p.x << "," << p.y << " changed outside the boxes drawn";
        }
        // Overlapping boxes count their shared pixels twice, so the sum can only understate the
        // saving. Two 30x40 boxes in opposite corners of a 200x300 area give 2400 against 60000.
        long long inBoxes = 0;
        for (const SDL_Rect& box : boxes) inBoxes += static_cast<long long>(box.w) * box.h;
        if (frame > 0 && boxes.size() > 1 && inBoxes < static_cast<long long>(area.w) * area.h) ++split;
        // Frame 0 counts as moved, since last is empty, so the limit below allows at most three
        // unchanged frames out of 24.
        if (now != last) ++moved;
        last = now;
    }
    EXPECT_GT(moved, 20) << "the picture changes from frame to frame";
    EXPECT_GT(drawnLess, 12) << "most frames draw only part of the list";
    EXPECT_GT(split, 0)
        << "changes far apart are drawn in separate boxes, fewer pixels than the span around them";

    // A frame where nothing changed draws nothing.
    const app::desktop::DrawList list = app::desktop::BuildDrawList();
    // This result is ignored; the call measured next then follows a draw of the very same list.
    changes.renderer->DrawChanges(list, viewport);
    EXPECT_LE(changes.renderer->DrawChanges(list, viewport).drawCalls, 0);
}

// 405 is 1.125 times 360, so the second size is not a whole multiple of the first.
INSTANTIATE_TEST_SUITE_P(WindowSizes, DirtyRedraw, ::testing::Values(360, 405),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Test name suffixes may hold only letters, digits and underscores,
                             // which "360px" satisfies.
                             return std::to_string(info.param) + "px";
                         });

}  // namespace

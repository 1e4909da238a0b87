#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/desktop/DrawList.h"
#include "app/desktop/SdlRenderer.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/RoundedRect.h"

namespace {

using engine::GameObject;
using engine::ui::RectTransform;

// Rounded panels drawn through the window's path (draw list, software renderer) at the size the window
// opens at and at the reference size.
class RoundedPanelPixels : public ::testing::TestWithParam<int> {
  protected:
    void TearDown() override {
        for (GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            engine::DestroyImmediate(root);
    }
};

// Every pixel of a panel's straight strips and middle is its colour: no notch where an arc meets a strip
// and no line of the background between them, at any scale of the canvas.
TEST_P(RoundedPanelPixels, PanelsHaveNoNotchesOrSeamsWhereArcsMeetStrips) {
    const int width = GetParam(), height = width * 16 / 9;
    engine::Screen::SetResolution(width, height);
    GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
    canvas->AddComponent<engine::ui::Canvas>()->Refresh();
    struct Panel {
        engine::Vector2 at, size;
        float radius;
    };
    // Panels as the game places them: on the 8-pixel grid, odd sizes and half positions among them.
    const Panel panels[] = {
        {{-90, 200}, {150, 90}, 16},      {{85, 200}, {163, 77}, 16},           {{0, 60}, {328, 120}, 24},
        {{-92.5f, -100}, {137, 101}, 12}, {{90.5f, -100}, {140.5f, 60.5f}, 16}, {{0, -230}, {300, 48}, 8}};
    for (const Panel& p : panels) {
        GameObject* go = GameObject::Create<RectTransform>("Panel", canvas->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetAnchoredPosition(p.at);
        rt->SetSizeDelta(p.size);
        auto* rounded = go->AddComponent<Default::RoundedRect>();
        rounded->radius = {p.radius};
        rounded->color = {1, 0, 0, 1};
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        app::desktop::SdlRenderer renderer(sdl);
        renderer.Draw(app::desktop::BuildDrawList(), SDL_Rect{0, 0, width, height});
    }
    SDL_DestroyRenderer(sdl);
    const float scale = static_cast<float>(width) / 360.0f;
    auto red = [&](int x, int y) {
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_GetRGBA(static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x],
                    surface->format, &r, &g, &b, &a);
        return r == 255 && g == 0 && b == 0;
    };
    for (const Panel& p : panels) {
        // The panel in window pixels, less a pixel of soft edge all round.
        const float cx = width / 2.0f + p.at.x * scale, cy = height / 2.0f - p.at.y * scale;
        const float w = p.size.x * scale, h = p.size.y * scale, r = p.radius * scale;
        const int x0 = static_cast<int>(std::ceil(cx - w / 2)) + 1,
                  x1 = static_cast<int>(std::floor(cx + w / 2)) - 1;
        const int y0 = static_cast<int>(std::ceil(cy - h / 2)) + 1,
                  y1 = static_cast<int>(std::floor(cy + h / 2)) - 1;
        const int corner = static_cast<int>(std::ceil(r)) + 1;
        int wrong = 0;
        std::string first;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const bool inStrips =
                    (x >= x0 + corner && x < x1 - corner) || (y >= y0 + corner && y < y1 - corner);
                // Inside the arcs too: a pixel well within the corner's circle.
                const float ax = x + 0.5f < x0 + r ? x0 + r : x + 0.5f > x1 - r ? x1 - r : x + 0.5f;
                const float ay = y + 0.5f < y0 + r ? y0 + r : y + 0.5f > y1 - r ? y1 - r : y + 0.5f;
                const bool inArc = std::hypot(x + 0.5f - ax, y + 0.5f - ay) < r - 2.0f;
                if ((inStrips || inArc) && !red(x, y)) {
                    if (wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y);
                }
            }
        EXPECT_EQ(wrong, 0) << "panel at " << p.at.x << "," << p.at.y << " at " << width
                            << " px wide: " << wrong << " pixels not the panel's colour, the first at "
                            << first;
    }
    SDL_FreeSurface(surface);
}

// The software renderer's shortcuts for panels (their boxes filled as boxes, their soft edges copied from
// kept pictures) land the same pixels as SDL drawing every triangle itself: panels of many sizes and radii,
// opaque and see-through, over a pattern, on fractional pixels, cut by a mask and half off the screen, in
// the frame that makes the pictures, the next one, and after the whole screen moved by a whole pixel.
TEST_P(RoundedPanelPixels, KeptPanelPicturesLandTheSamePixelsAsSdlDrawingEachTriangle) {
    const int width = GetParam(), height = width * 16 / 9;
    engine::Screen::SetResolution(width, height);
    GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
    canvas->AddComponent<engine::ui::Canvas>()->Refresh();
    struct Panel {
        engine::Vector2 at, size;
        std::vector<float> radius;
        engine::Color color;
        bool masked = false;
    };
    const Panel panels[] = {
        {{0, 0}, {360, 640}, {0}, {0.2f, 0.3f, 0.5f, 1}},  // the background
        {{-120, 250}, {90, 60}, {16}, {0.2f, 0.9f, 0.3f, 1}},
        {{-20.3f, 250.6f}, {71.5f, 43.3f}, {8}, {0.9f, 0.1f, 0.4f, 1}},
        {{90.5f, 240.5f}, {130.5f, 90.5f}, {32}, {1, 1, 1, 0.55f}},
        {{0, 120}, {328, 120}, {24}, {0.05f, 0.05f, 0.1f, 0.8f}},
        {{-100, 0}, {13, 11}, {16}, {1, 0.8f, 0.1f, 1}},         // smaller than its corners
        {{-60, -10.7f}, {60, 60}, {30}, {0.4f, 0.2f, 0.9f, 1}},  // a disc
        {{40.25f, -20.75f}, {120.7f, 70.2f}, {4, 20, 2, 12}, {0.8f, 0.5f, 0.2f, 1}},
        {{120, -200}, {140, 80}, {16}, {0.3f, 0.8f, 0.9f, 1}, true},  // cut by its mask
        {{-170, -280}, {120, 90}, {20}, {0.9f, 0.9f, 0.2f, 0.9f}},    // half off the screen
        {{0, -120}, {200.5f, 30.5f}, {12}, {0, 0, 0, 0.35f}},
    };
    // Everything hangs from one holder, moved by whole pixels between frames.
    GameObject* holder = GameObject::Create<RectTransform>("Holder", canvas->transform());
    for (const Panel& p : panels) {
        GameObject* parent = holder;
        if (p.masked) {
            parent = GameObject::Create<RectTransform>("Mask", holder->transform());
            auto* mrt = static_cast<RectTransform*>(parent->transform());
            mrt->SetAnchoredPosition({p.at.x + 30.5f, p.at.y - 10.5f});
            mrt->SetSizeDelta(p.size);
            parent->AddComponent<engine::ui::Mask>()->showMaskGraphic = false;
        }
        GameObject* go = GameObject::Create<RectTransform>("Panel", parent->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetAnchoredPosition(p.masked ? engine::Vector2{-30.5f, 10.5f} : p.at);
        rt->SetSizeDelta(p.size);
        auto* rounded = go->AddComponent<Default::RoundedRect>();
        rounded->radius = p.radius;
        rounded->color = p.color;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    auto pixels = [&] {
        const auto* p = static_cast<const Uint32*>(surface->pixels);
        return std::vector<Uint32>(p, p + surface->h * (surface->pitch / 4));
    };
    auto differing = [](const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
        return n;
    };
    {
        app::desktop::SdlRenderer renderer(sdl);
        for (const int shift : {0, 1, 0, 3}) {
            const float pixel = 360.0f / static_cast<float>(width);  // canvas units per window pixel
            static_cast<RectTransform*>(holder->transform())
                ->SetAnchoredPosition(
                    {pixel * static_cast<float>(shift), -pixel * static_cast<float>(shift)});
            const app::desktop::DrawList list = app::desktop::BuildDrawList();
            renderer.keepScaledPictures = false;
            renderer.Draw(list, SDL_Rect{0, 0, width, height});
            const std::vector<Uint32> bySdl = pixels();
            renderer.keepScaledPictures = true;
            renderer.Draw(list, SDL_Rect{0, 0, width, height});
            EXPECT_EQ(differing(pixels(), bySdl), 0) << "moved by " << shift << ", the first frame";
            renderer.Draw(list, SDL_Rect{0, 0, width, height});
            EXPECT_EQ(differing(pixels(), bySdl), 0) << "moved by " << shift << ", from kept pictures";
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, RoundedPanelPixels, ::testing::Values(360, 405),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "px";
                         });

}  // namespace

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/desktop/DrawList.h"
#include "app/desktop/SdlRenderer.h"
#include "engine/Screen.h"
#include "engine/ui/Image.h"
#include "ui/PopupTestScene.h"

namespace {

// Draws the sample popup over a stand-in room at the reference size, as the screenshot does, and keeps the
// picture (TAPCAST_POPUP_PNG names where; the test's temporary folder otherwise) for a person to look at.
class PopupLook : public PopupScene {
  protected:
    SDL_Color At(SDL_Surface* s, int x, int y) const {
        SDL_Color c{};
        SDL_GetRGBA(static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &c.r, &c.g,
                    &c.b, &c.a);
        return c;
    }
};

}  // namespace

TEST_F(PopupLook, TheSamplePopupReadsAtTheReferenceSize) {
    engine::Screen::SetResolution(360, 640);
    auto* room = engine::GameObject::Create<engine::ui::RectTransform>("Room");
    room->AddComponent<engine::ui::Canvas>();
    auto* wall = engine::GameObject::Create<engine::ui::RectTransform>("Wall", room->transform());
    auto* wallRect = static_cast<engine::ui::RectTransform*>(wall->transform());
    wallRect->SetAnchorMin({0, 0});
    wallRect->SetAnchorMax({1, 1});
    wallRect->SetSizeDelta({0, 0});
    wall->AddComponent<engine::ui::Image>()->color = {0x2A / 255.0f, 0x1F / 255.0f, 0x47 / 255.0f, 1};

    SampleRewardPopup* popup = Add("Donation", "Donate");
    InitRegistry();
    ASSERT_EQ(registry->ShowPopupByType(PopupType::Donate), popup);
    Run(2.5);

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 360, 640, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        app::desktop::SdlRenderer renderer(sdl);
        const app::desktop::DrawList list = app::desktop::BuildDrawList();
        int meshes = 0;
        for (const auto& c : list.commands) meshes += c.kind == app::desktop::DrawKind::Mesh ? 1 : 0;
        EXPECT_GE(meshes, 5) << "panel, reward well and the button faces are rounded meshes";
        renderer.Draw(list, SDL_Rect{0, 0, 360, 640});
    }
    SDL_DestroyRenderer(sdl);

    // The room shows through the shade, darker; the panel is its own lighter violet.
    const SDL_Color corner = At(surface, 10, 10);
    EXPECT_NEAR(corner.r, 0x2A * 0.4, 3);
    EXPECT_NEAR(corner.b, 0x47 * 0.4, 3);
    const SDL_Color panel = At(surface, 24, 300);
    EXPECT_NEAR(panel.r, 0x3A, 3);
    EXPECT_NEAR(panel.g, 0x2F, 3);
    EXPECT_NEAR(panel.b, 0x5E, 3);

    // The close cross is the SVG icon, read at a size that keeps it sharp: white where its strokes cross.
    const SDL_Color cross = At(surface, 314, 160);
    EXPECT_GT(cross.r, 200);
    EXPECT_GT(cross.b, 200);

    const char* wanted = std::getenv("TAPCAST_POPUP_PNG");
    const std::string path =
        wanted ? wanted : (std::filesystem::temp_directory_path() / "tapcast-sample-popup.png").string();
    EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
}

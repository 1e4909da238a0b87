// Particles on screen: the real game started in this process, the first equipment bought and installed, and
// the burst where the model appears drawn as the window and the screenshot draw it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "InProcessGame.h"
#include "app/UiProbe.h"
#include "app/desktop/DrawList.h"
#include "app/desktop/SdlRenderer.h"
#include "data/save/PlayerData.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Input.h"
#include "engine/ParticleSystem.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "progression/upgrades/EquipmentSceneSetup.h"

namespace {

using inprocess::Frames;
using inprocess::Press;
using inprocess::TapAt;
using inprocess::TapOn;

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;
const std::string kPopups = "MainGame/PopupLayer/Popups/";
const std::string kBurst = "MainGame/UI/CanvasMain/NewDeviceEffect";

// Takes the first desk that reports itself subscribed and passes over the others; null when there
// is none, so callers must check.
EquipmentSceneSetup* ActiveDesk() {
    for (auto* desk : engine::GameObject::FindObjectsOfType<EquipmentSceneSetup>())
        if (desk->isSubscribed()) return desk;
    return nullptr;
}

// The screen as the screenshot draws it, kept while the test looks at it.
struct Picture {
    // Owned by this struct. It stays null if SDL could not create it, and Near reads it unchecked,
    // so a test asserts on it first.
    SDL_Surface* surface = nullptr;
    app::desktop::DrawList list;

    // Draws the current state once, without advancing the game. If the surface or the renderer
    // cannot be made, the list stays empty.
    Picture() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, engine::Screen::width(), engine::Screen::height(), 32,
                                                 SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (sdl == nullptr) return;
        {
            // The inner block ends this wrapper's life before the SDL renderer it was built on is
            // destroyed.
            app::desktop::SdlRenderer renderer(sdl);
            list = app::desktop::BuildDrawList();
            renderer.Draw(list, SDL_Rect{0, 0, surface->w, surface->h});
        }
        SDL_DestroyRenderer(sdl);
    }
    ~Picture() {
        if (surface) SDL_FreeSurface(surface);
    }
    // A copy would hold the same surface pointer and free it a second time.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Pixels within radius of (x, y) (window pixels) close to the colour.
    int Near(int x, int y, int radius, engine::Color color) const {
        int found = 0;
        // The area is a square, not a circle, cut off at the surface's edges: radius 80 covers at
        // most 160 by 160 pixels.
        for (int py = std::max(0, y - radius); py < std::min(surface->h, y + radius); ++py)
            for (int px = std::max(0, x - radius); px < std::min(surface->w, x + radius); ++px) {
                SDL_Color c{};
                // Pitch is in bytes and this format has four per pixel, so a pitch of 1440 steps
                // 360 pixels per row. Changing the surface format would break this indexing.
                SDL_GetRGBA(static_cast<const Uint32*>(surface->pixels)[py * (surface->pitch / 4) + px],
                            surface->format, &c.r, &c.g, &c.b, &c.a);
                // Compares on the 0 to 255 scale: a wanted 0.5 is 127.5, so 104 to 151 pass. Alpha
                // is read but not compared.
                auto close = [](Uint8 got, float want) { return std::abs(got - want * 255.0f) < 24.0f; };
                found += close(c.r, color.r) && close(c.g, color.g) && close(c.b, color.b) ? 1 : 0;
            }
        return found;
    }
    // Squares of the burst's colour the list holds.
    int Sparks(engine::Color color) const {
        int n = 0;
        // A spark is recognised by its look: an image command with no sprite, narrower than 20 and
        // matching in red, green and blue. Alpha is left out, so a faded spark still counts.
        for (const auto& c : list.commands)
            n += c.kind == app::desktop::DrawKind::Image && c.sprite.empty() && c.rect.w < 20 &&
                         std::abs(c.color.r - color.r) < 0.01f && std::abs(c.color.g - color.g) < 0.01f &&
                         std::abs(c.color.b - color.b) < 0.01f
                     ? 1
                     : 0;
        return n;
    }
};

class ParticleDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure while booting ends SetUp here, before Press needs a running game; the
        // test body is then skipped, but TearDown still runs.
        ASSERT_NO_FATAL_FAILURE(inprocess::BootToLocation(Dir()));
        Press("MainGame/StreamerScreens/StartCustomization/Screen/Panel/PlayButton");
        Frames(60);
    }
    void TearDown() override { inprocess::ShutDown(Dir()); }
    static fs::path Dir() {
        // The process id keeps test processes running side by side out of each other's folder, and
        // gives SetUp and TearDown the same path.
        return fs::temp_directory_path() / ("tapcast-particles-" + std::to_string(getpid()));
    }
};

}  // namespace

TEST_F(ParticleDraw, TheNewDeviceBurstIsDrawnWhereTheModelAppearsAndGoneOnceItDies) {
    EquipmentSceneSetup* desk = ActiveDesk();
    ASSERT_NE(desk, nullptr);
    // Ample soft currency, so that the price does not stand in the way of the purchase.
    PlayerData::ResourcesWrapper()->AddCurrency(Data::CurrencyType::Soft, 1e9);
    Press("MainGame/UI/CanvasMain/BottomPanel/UpgradeButtons/UpgradeButton");
    TapOn(kPopups + "AllImprovementsPopup/Panels/Equipment/Viewport/Content/EquipmentRow0/Button");
    ASSERT_TRUE(app::LookAt(kPopups + "NewEquipmentPopup").visible);
    Frames(40);
    // Read before the install press, so that any rise afterwards belongs to this installation.
    const int effects = desk->effectsPlayed();
    Press(kPopups + "NewEquipmentPopup/Buttons/InstallButton");
    // Steps one frame at a time and stops at the first rise, so the frames counted below start
    // close to the burst's beginning.
    for (int i = 0; i < 120 && desk->effectsPlayed() == effects; ++i) Frames(1);
    ASSERT_GT(desk->effectsPlayed(), effects) << "the model appeared with its burst";

    const app::WidgetLook look = app::LookAt(kBurst);
    ASSERT_NE(look.object, nullptr) << look.why;
    auto* burst = look.object->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(burst, nullptr);
    // Taken from the running effect, so the checks follow if its start colour is changed.
    const engine::Color spark = burst->main.startColor;
    const engine::Rect r = engine::ui::EventSystem::ScreenRect(
        *static_cast<engine::ui::RectTransform*>(look.object->transform()));
    const int x = static_cast<int>(r.x + r.width / 2);
    // Screen rectangles count y upwards from the bottom, surface rows downwards from the top. With
    // a height of 640, a centre at 420 becomes row 220.
    const int y = engine::Screen::height() - static_cast<int>(r.y + r.height / 2);

    // Half way through its life the sparks have flown out around the model.
    Frames(15);
    ASSERT_GT(burst->particleCount(), 0);
    int lit = 0;
    {
        // No frame runs between this drawing and the count below, so both describe the same
        // moment.
        const Picture alive;
        ASSERT_NE(alive.surface, nullptr) << SDL_GetError();
        EXPECT_EQ(alive.Sparks(spark), burst->particleCount()) << "one square for each live particle";
        lit = alive.Near(x, y, 80, spark);
        EXPECT_GT(lit, 100) << "the burst shows around (" << x << ", " << y << ")";
        const char* wanted = std::getenv("TAPCAST_PARTICLE_PNG");
        // The picture goes to the path in the environment variable if set, otherwise to the temp
        // folder; a failed write fails the test.
        const std::string path =
            wanted ? wanted : (fs::temp_directory_path() / "tapcast-new-device-burst.png").string();
        EXPECT_EQ(IMG_SavePNG(alive.surface, path.c_str()), 0) << IMG_GetError();
    }

    // Once the last one has died nothing of it is drawn.
    for (int i = 0; i < 240 && !burst->isStopped(); ++i) Frames(1);
    ASSERT_TRUE(burst->isStopped());
    const Picture gone;
    EXPECT_EQ(gone.Sparks(spark), 0);
    // The room may hold similar pixels, so the limit is relative: with 500 lit before, fewer than
    // 100 may remain.
    EXPECT_LT(gone.Near(x, y, 80, spark), lit / 5) << "only what the room itself has of that colour";
}

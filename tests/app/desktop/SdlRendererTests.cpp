#include "app/desktop/SdlRenderer.h"

#include <gtest/gtest.h>

#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"

namespace {

using app::desktop::DrawCommand;
using app::desktop::DrawKind;
using app::desktop::DrawList;
using app::desktop::PixelRect;

// Draws into a 100 x 100 picture with the software renderer, as the screenshot does.
class SdlRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        renderer = std::make_unique<app::desktop::SdlRenderer>(sdl);
    }
    void TearDown() override {
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    static DrawCommand Flat(PixelRect rect, engine::Color color) {
        DrawCommand c;
        c.rect = rect;
        c.clip = {0, 0, 100, 100};
        c.color = color;
        return c;
    }
    // One run of white words at a size.
    static DrawCommand Words(PixelRect rect, const std::string& text, float pixels) {
        DrawCommand c = Flat(rect, {1, 1, 1, 1});
        c.kind = DrawKind::Text;
        c.fontPixels = pixels;
        engine::ui::TextRun run;
        run.text = text;
        c.runs.push_back(run);
        return c;
    }
    app::desktop::DrawStats Draw(const std::vector<DrawCommand>& commands) {
        DrawList list;
        list.commands = commands;
        return renderer->Draw(list, SDL_Rect{0, 0, 100, 100});
    }
    SDL_Color At(int x, int y) const {
        SDL_Color c{};
        SDL_GetRGBA(static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x],
                    surface->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<app::desktop::SdlRenderer> renderer;
};

TEST_F(SdlRendererTest, FlatImagesFillsMasksAndFadesLandOnThePixelsTheySay) {
    DrawCommand half = Flat({0, 0, 100, 20}, {0, 1, 0, 1});
    half.type = engine::ui::ImageType::Filled;
    half.fillMethod = engine::ui::FillMethod::Horizontal;
    half.fillAmount = 0.5f;
    DrawCommand clipped = Flat({0, 30, 100, 20}, {0, 0, 1, 1});
    clipped.clip = {0, 0, 30, 100};
    const DrawCommand faded = Flat({0, 60, 100, 20}, {1, 1, 1, 0.5f});
    const DrawCommand rounded = Flat({10, 85, 80, 14}, {1, 0, 0, 1});
    const app::desktop::DrawStats stats = Draw({half, clipped, faded, rounded});
    EXPECT_GT(stats.drawCalls, 4);

    const struct {
        int x, y;
        SDL_Color expected;
        const char* what;
    } probes[] = {
        {20, 10, {0, 255, 0, 255}, "the filled half"},
        {80, 10, {0, 0, 0, 255}, "the empty half"},
        {20, 40, {0, 0, 255, 255}, "inside the mask"},
        {60, 40, {0, 0, 0, 255}, "outside the mask"},
        {50, 92, {255, 0, 0, 255}, "a flat shape's middle"},
        {10, 85, {0, 0, 0, 255}, "its rounded-off corner"},
    };
    for (const auto& p : probes) {
        const SDL_Color c = At(p.x, p.y);
        EXPECT_EQ(c.r, p.expected.r) << p.what;
        EXPECT_EQ(c.g, p.expected.g) << p.what;
        EXPECT_EQ(c.b, p.expected.b) << p.what;
    }
    const SDL_Color grey = At(50, 70);
    EXPECT_NEAR(grey.r, 128, 2) << "half faded white over black";
}

// Opaque shapes skip blending; a translucent mesh drawn right after one must still blend.
TEST_F(SdlRendererTest, ATranslucentMeshAfterAnOpaqueFillStillBlends) {
    const DrawCommand opaque = Flat({0, 0, 50, 100}, {1, 0, 0, 1});
    DrawCommand mesh = Flat({0, 0, 100, 100}, {1, 1, 1, 1});
    mesh.kind = DrawKind::Mesh;
    const engine::Color half{1, 1, 1, 0.5f};
    mesh.vertices = {{0, 0, half}, {100, 0, half}, {100, 100, half}, {0, 100, half}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    Draw({opaque, mesh});
    EXPECT_NEAR(At(75, 50).r, 128, 2) << "half white over black";
    EXPECT_NEAR(At(75, 50).g, 128, 2);
    EXPECT_EQ(At(25, 50).r, 255) << "half white over red";
    EXPECT_NEAR(At(25, 50).g, 128, 2);
}

// Meshes of boxes made of two triangles (cut either way, in a row in the list or apart, opaque and
// see-through) and of fading triangles land the same pixels from the renderer's shortcuts as from SDL drawing
// each triangle, frame after frame, and again once their colour, strength and size change (no kept fringe is
// taken for another).
TEST_F(SdlRendererTest, MeshShortcutsLandTheSamePixelsAsSdl) {
    engine::Color colour{0.9f, 0.6f, 0.2f, 1};
    float width = 30;
    auto mesh = [&](float x, float y, float alpha, std::vector<int> indices) {
        DrawCommand c = Flat({x, y, 40, 40}, {1, 1, 1, 1});
        c.kind = DrawKind::Mesh;
        const engine::Color body{colour.r, colour.g, colour.b, alpha * colour.a};
        const engine::Color clear{colour.r, colour.g, colour.b, 0};
        // A box's corners (0 top left, 1 top right, 2 bottom right, 3 bottom left), a fading fringe above it.
        c.vertices = {{x, y, body},
                      {x + width, y, body},
                      {x + width, y + 20, body},
                      {x, y + 20, body},
                      {x + 3, y - 6.5f, clear},
                      {x + width - 3, y - 6.5f, clear},
                      {x + width + 10, y + 20, body}};
        c.indices = std::move(indices);
        return c;
    };
    const std::vector<std::vector<int>> ways = {
        {0, 1, 2, 0, 2, 3, 0, 4, 5, 0, 5, 1},  // cut top left to bottom right, then the fringe
        {0, 1, 3, 1, 2, 3, 0, 4, 5, 0, 5, 1},  // cut the other way
        {0, 1, 2, 0, 4, 5, 0, 2, 3, 1, 6, 2},  // the halves apart
        {2, 1, 0, 0, 3, 2, 1, 2, 6, 0, 5, 1},
    };
    auto pixels = [&] {
        const auto* p = static_cast<const Uint32*>(surface->pixels);
        return std::vector<Uint32>(p, p + 100 * (surface->pitch / 4));
    };
    const struct {
        engine::Color colour;
        float width;
    } looks[] = {{{0.9f, 0.6f, 0.2f, 1}, 30},
                 {{0.2f, 0.9f, 0.6f, 1}, 30},
                 {{0.2f, 0.9f, 0.6f, 0.7f}, 30},
                 {{0.2f, 0.9f, 0.6f, 0.7f}, 34}};
    for (const auto& look : looks) {
        colour = look.colour;
        width = look.width;
        std::vector<DrawCommand> commands{Flat({0, 0, 100, 100}, {0.2f, 0.3f, 0.5f, 1})};
        int n = 0;
        for (const std::vector<int>& way : ways)
            for (const float alpha : {1.0f, 0.55f}) {
                commands.push_back(mesh(5.0f + 48.0f * static_cast<float>(n % 2),
                                        8.0f + 23.0f * static_cast<float>(n / 2), alpha, way));
                ++n;
            }
        renderer->keepScaledPictures = false;
        Draw(commands);
        const std::vector<Uint32> bySdl = pixels();
        renderer->keepScaledPictures = true;
        // Kept soft edges copied by SDL, then blended straight into the picture.
        app::desktop::SdlRenderer straight(sdl, surface);
        DrawList list;
        list.commands = commands;
        for (int frame = 0; frame < 2; ++frame) {
            Draw(commands);
            EXPECT_EQ(pixels(), bySdl)
                << "frame " << frame << " of the look " << look.width << " wide, alpha " << look.colour.a;
            straight.Draw(list, SDL_Rect{0, 0, 100, 100});
            EXPECT_EQ(pixels(), bySdl) << "frame " << frame << " straight into the picture, the look "
                                       << look.width << " wide, alpha " << look.colour.a;
        }
    }
}

// See-through flat shapes blended straight into the target picture land the pixels SDL's own fill lands:
// shades and discs of many colours and strengths over a patchwork, cut by masks, leaving the picture, in a
// viewport moved off the picture's corner.
TEST_F(SdlRendererTest, SeeThroughFillsIntoTheTargetLandTheSamePixelsAsSdl) {
    std::vector<DrawCommand> commands;
    for (int i = 0; i < 25; ++i)
        commands.push_back(
            Flat({static_cast<float>(i % 5) * 20.0f, static_cast<float>(i / 5) * 20.0f, 20, 20},
                 {static_cast<float>(i % 3) / 2.0f, static_cast<float>(i % 4) / 3.0f,
                  static_cast<float>(i % 5) / 4.0f, i % 7 == 0 ? 0.5f : 1.0f}));
    const engine::Color shades[] = {{0, 0, 0, 0.6f},           {1, 1, 1, 0.55f},
                                    {0.9f, 0.6f, 0.2f, 0.3f},  {0.1f, 0.8f, 0.5f, 0.02f},
                                    {1, 0.82f, 0.29f, 0.975f}, {0.5f, 0.5f, 1, 0.5f}};
    const PixelRect places[] = {{0, 0, 100, 100},       {10.4f, 12.6f, 30.3f, 20.7f}, {60, 5, 10, 10},
                                {-8.5f, 70.5f, 30, 40}, {40.2f, 40.7f, 22.6f, 22.6f}, {85, 85, 30, 30}};
    for (int i = 0; i < 6; ++i) {
        DrawCommand c = Flat(places[i], shades[i]);
        if (i == 4) c.clip = {45.5f, 30.2f, 12.0f, 50.0f};  // cut by its mask
        commands.push_back(c);
    }
    DrawList list;
    list.commands = commands;
    auto pixels = [&] {
        const auto* p = static_cast<const Uint32*>(surface->pixels);
        return std::vector<Uint32>(p, p + 100 * (surface->pitch / 4));
    };
    for (const SDL_Rect viewport : {SDL_Rect{0, 0, 100, 100}, SDL_Rect{6, 3, 90, 94}}) {
        renderer->Draw(list, viewport);
        const std::vector<Uint32> bySdl = pixels();
        app::desktop::SdlRenderer straight(sdl, surface);
        straight.Draw(list, viewport);
        const std::vector<Uint32> straightPixels = pixels();
        int differing = 0;
        std::string first;
        for (std::size_t i = 0; i < bySdl.size(); ++i) {
            if (straightPixels[i] == bySdl[i] || differing++ > 0) continue;
            const SDL_Color want = At(static_cast<int>(i % 100), static_cast<int>(i / 100));
            first = std::to_string(i % 100) + "," + std::to_string(i / 100) + " SDL " +
                    std::to_string(want.r) + " " + std::to_string(want.g) + " " + std::to_string(want.b) +
                    " " + std::to_string(want.a);
        }
        EXPECT_EQ(differing, 0) << "in a viewport at " << viewport.x << "," << viewport.y << ", first "
                                << first;
    }
}

TEST_F(SdlRendererTest, RadialFillsAndTextsDrawOnlyTheirShare) {
    DrawCommand pie = Flat({0, 0, 100, 50}, {1, 1, 0, 1});
    pie.type = engine::ui::ImageType::Filled;
    pie.fillMethod = engine::ui::FillMethod::Radial360;
    pie.fillOrigin = 2;  // from the top, clockwise: the right half at 0.5
    pie.fillAmount = 0.5f;
    DrawCommand text = Words({0, 55, 100, 45}, "WWW", 30);
    Draw({pie, text});
    EXPECT_EQ(At(80, 25).g, 255) << "right of centre is filled";
    EXPECT_EQ(At(20, 25).g, 0) << "left of centre is not";
    if (!renderer->hasFont()) GTEST_SKIP() << "no font installed";
    int bright = 0;
    for (int y = 55; y < 100; ++y)
        for (int x = 0; x < 100; ++x) bright += At(x, y).r > 200 ? 1 : 0;
    EXPECT_GT(bright, 100) << "the letters are drawn";
    EXPECT_LT(bright, 100 * 45 / 2) << "and are letters, not a block";
}

// Letters the main font lacks (Hangul) come from the fallback font: two different syllables give two
// different pictures, where missing glyphs would both be the same empty box.
TEST_F(SdlRendererTest, HangulIsDrawnInTheFallbackFontNotAsBoxes) {
    if (!renderer->hasFont() || !renderer->hasFallbackFont()) GTEST_SKIP() << "no fonts installed";
    const auto pixelsOf = [&](const char* word) {
        Draw({Words({0, 0, 100, 100}, word, 60)});
        std::vector<int> bright;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) bright.push_back(At(x, y).r > 128 ? 1 : 0);
        return bright;
    };
    const std::vector<int> ga = pixelsOf("\xEA\xB0\x80");     // U+AC00
    const std::vector<int> hieut = pixelsOf("\xED\x9E\xA3");  // U+D7A3
    EXPECT_NE(ga, hieut);
}

// One open font serves every size: a text measured and drawn right after texts of other sizes, styles and
// fonts (the fallback's Hangul, a shrunk one, a bold word in a regular line) comes out at the same size, in
// the same lines and pixels as in a renderer that has drawn nothing else.
TEST_F(SdlRendererTest, EachTextKeepsItsOwnSizeWhateverWasDrawnBefore) {
    if (!renderer->hasFont()) GTEST_SKIP() << "no font installed";
    struct Case {
        const char* words;
        PixelRect rect;
        float pixels, smallest;
        bool bold, ellipsis;
    };
    const Case cases[] = {
        {"Big", {0, 0, 100, 100}, 48, 48, false, false},
        {"small print that wraps", {5, 5, 90, 90}, 11, 11, false, false},
        {"SHRINKS TO FIT", {0, 40, 100, 20}, 30, 8, true, false},
        {"\xEA\xB0\x80\xEB\x82\x98 Hangul", {0, 0, 100, 60}, 26, 26, false, false},
        {"cut off at the end of the line", {0, 0, 70, 16}, 16, 14, false, true},
        {"Bold", {0, 0, 100, 100}, 48, 48, true, false},
        {"Big", {0, 20, 100, 80}, 30, 30, false, false},
    };
    auto command = [](const Case& k) {
        DrawCommand c = Flat(k.rect, {1, 1, 1, 1});
        c.kind = DrawKind::Text;
        c.fontPixels = k.pixels;
        c.minFontPixels = k.smallest;
        c.bold = k.bold;
        c.ellipsis = k.ellipsis;
        engine::ui::TextRun plain;
        plain.text = k.words;
        c.runs.push_back(plain);
        engine::ui::TextRun strong;
        strong.text = " and more";
        strong.bold = !k.bold;
        c.runs.push_back(strong);
        return c;
    };
    auto pixels = [&] {
        std::vector<Uint32> out(100 * 100);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                out[y * 100 + x] = static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
        return out;
    };
    struct Seen {
        app::desktop::SdlRenderer::TextExtent extent;
        std::vector<Uint32> pixels;
    };
    std::vector<Seen> shared;
    for (const Case& k : cases) {
        const DrawCommand c = command(k);
        Seen s;
        s.extent = renderer->MeasureText(c);
        Draw({c});
        s.pixels = pixels();
        shared.push_back(std::move(s));
    }
    renderer.reset();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].words);
        renderer = std::make_unique<app::desktop::SdlRenderer>(sdl);
        const DrawCommand c = command(cases[i]);
        const app::desktop::SdlRenderer::TextExtent alone = renderer->MeasureText(c);
        EXPECT_EQ(shared[i].extent.pixels, alone.pixels);
        EXPECT_EQ(shared[i].extent.fits, alone.fits);
        EXPECT_FLOAT_EQ(shared[i].extent.rect.w, alone.rect.w);
        EXPECT_FLOAT_EQ(shared[i].extent.rect.h, alone.rect.h);
        Draw({c});
        EXPECT_TRUE(shared[i].pixels == pixels()) << "the same pixels";
        renderer.reset();
    }
    renderer = std::make_unique<app::desktop::SdlRenderer>(sdl);
}

// A running count leaves a new text every frame: the pictures kept stay within their budget, the text on
// screen keeps its own, and a count drawn again after its picture was given back draws the same pixels.
TEST_F(SdlRendererTest, TextPicturesStayWithinTheirBudgetAndDrawAgainTheSame) {
    if (!renderer->hasFont()) GTEST_SKIP() << "no font installed";
    auto count = [](int n) {
        DrawCommand c = Words({0, 0, 1000, 100}, "Coins " + std::to_string(n), 80);
        c.minFontPixels = 80;
        return c;
    };
    const DrawCommand title = Words({0, 60, 100, 40}, "Title", 30);
    auto pixels = [&] {
        std::vector<Uint32> out(100 * 100);
        for (int y = 0; y < 100; ++y)
            std::memcpy(&out[y * 100], static_cast<const Uint8*>(surface->pixels) + y * surface->pitch, 400);
        return out;
    };
    Draw({count(0), title});
    const std::vector<Uint32> first = pixels();
    std::size_t most = 0;
    for (int n = 1; n < 300; ++n) {
        Draw({count(n), title});
        most = std::max(most, renderer->keptTextBytes());
    }
    EXPECT_GT(most, app::desktop::SdlRenderer::kKeepTextBytes / 2) << "the counts filled the budget";
    EXPECT_LE(most, app::desktop::SdlRenderer::kKeepTextBytes);
    Draw({count(0), title});
    EXPECT_TRUE(first == pixels()) << "the first count and the title draw as they did";
}

TEST_F(SdlRendererTest, SpritesComeFromTheAssetsAndMissingOnesArePlaceholdersLoggedOnce) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tapcast-sprites-" + std::to_string(getpid()));
    fs::create_directories(dir / "sprites");
    // A 4 x 2 picture: left half magenta, right half cyan.
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            static_cast<Uint32*>(pic->pixels)[y * (pic->pitch / 4) + x] =
                x < 2 ? SDL_MapRGBA(pic->format, 255, 0, 255, 255)
                      : SDL_MapRGBA(pic->format, 0, 255, 255, 255);
    ASSERT_EQ(IMG_SavePNG(pic, (dir / "sprites" / "duo.png").c_str()), 0);
    SDL_FreeSurface(pic);
    engine::Application::SetAssetsPath(dir.string());

    DrawCommand sprite = Flat({0, 0, 100, 20}, engine::Color::white());
    sprite.sprite = "duo";
    DrawCommand kept = Flat({0, 25, 100, 30}, engine::Color::white());
    kept.sprite = "duo";
    kept.preserveAspect = true;  // 60 x 30, centred
    DrawCommand missing = Flat({0, 60, 100, 15}, {0, 0, 1, 1});
    missing.sprite = "nosuch";
    DrawCommand unnamed = Flat({0, 76, 100, 3}, {0, 1, 0, 1});
    DrawCommand outside = Flat({0, 80, 100, 15}, {1, 0, 0, 1});
    outside.sprite = "../sprites/duo";
    DrawCommand tiled = Flat({0, 96, 12, 4}, engine::Color::white());
    tiled.sprite = "duo";
    tiled.type = engine::ui::ImageType::Tiled;  // 4 x 2 tiles: magenta, cyan, magenta across
    std::vector<std::string> warnings;
    const int token = engine::Debug::AddHandler([&](std::string_view message, engine::LogType type) {
        if (type == engine::LogType::Warning) warnings.emplace_back(message);
    });
    Draw({sprite, kept, missing, unnamed, outside, tiled});
    Draw({sprite, kept, missing, unnamed, outside, tiled});
    engine::Debug::RemoveHandler(token);
    ASSERT_EQ(warnings.size(), 2u)
        << "one warning for each name that can't be drawn, however often it is drawn";
    EXPECT_NE(warnings[0].find("nosuch"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("../sprites/duo"), std::string::npos) << warnings[1];
    const struct {
        int x, y;
        SDL_Color expected;
        const char* what;
    } probes[] = {
        {10, 10, {255, 0, 255, 255}, "the picture's left half"},
        {90, 10, {0, 255, 255, 255}, "its right half"},
        {10, 40, {0, 0, 0, 255}, "beside a picture that keeps its shape"},
        {30, 40, {255, 0, 255, 255}, "inside it"},
        {1,
         61,
         {255, 64, 209, 255},
         "a missing sprite: a checker's magenta cell, whatever the image's colour"},
        {5, 61, {18, 13, 33, 255}, "and its dark cell beside it"},
        {50, 77, {0, 255, 0, 255}, "an image that names no sprite: a flat shape in its colour"},
        {1, 81, {255, 64, 209, 255}, "a name that leaves the sprites folder is not loaded: a placeholder"},
        {0, 97, {255, 0, 255, 255}, "the first tile's left"},
        {3, 97, {0, 255, 255, 255}, "the first tile's right"},
        {4, 97, {255, 0, 255, 255}, "the second tile starts again"},
    };
    for (const auto& p : probes) {
        const SDL_Color c = At(p.x, p.y);
        EXPECT_EQ(c.r, p.expected.r) << p.what;
        EXPECT_EQ(c.g, p.expected.g) << p.what;
        EXPECT_EQ(c.b, p.expected.b) << p.what;
    }
    fs::remove_all(dir);
}

// Writes sprites/<name>.png under dir, a 4 x 4 picture all of one colour.
void WriteSolid(const std::filesystem::path& dir, const std::string& name, SDL_Color color) {
    std::filesystem::create_directories(dir / "sprites");
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(pic, nullptr, SDL_MapRGBA(pic->format, color.r, color.g, color.b, color.a));
    ASSERT_EQ(IMG_SavePNG(pic, (dir / "sprites" / (name + ".png")).c_str()), 0);
    SDL_FreeSurface(pic);
}

// Writes "ramp.png", a 37 x 23 picture with colour changing across it and the alpha given, into a sprites
// folder under dir, and makes dir the assets folder.
void WriteRamp(const std::filesystem::path& dir, const std::function<int(int, int)>& alpha) {
    std::filesystem::create_directories(dir / "sprites");
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < pic->h; ++y)
        for (int x = 0; x < pic->w; ++x)
            static_cast<Uint32*>(pic->pixels)[y * (pic->pitch / 4) + x] =
                SDL_MapRGBA(pic->format, static_cast<Uint8>(x * 7), static_cast<Uint8>(y * 11),
                            static_cast<Uint8>(255 - x * 3), static_cast<Uint8>(alpha(x, y)));
    ASSERT_EQ(IMG_SavePNG(pic, (dir / "sprites" / "ramp.png").c_str()), 0);
    SDL_FreeSurface(pic);
    engine::Application::SetAssetsPath(dir.string());
}

}  // namespace

// A rounded panel at fractional window pixels has no seam where its bands meet its corners: every pixel of
// the cross the two bands make is the panel's colour.
TEST_F(SdlRendererTest, RoundedPanelsOnFractionalPixelsHaveNoSeams) {
    for (const PixelRect rect :
         {PixelRect{10.4f, 10.6f, 60.3f, 40.7f}, PixelRect{5.5f, 55.5f, 80.5f, 30.5f}}) {
        Draw({Flat(rect, {1, 0, 0, 1})});
        const int x0 = static_cast<int>(std::ceil(rect.x)), y0 = static_cast<int>(std::ceil(rect.y));
        const int x1 = static_cast<int>(std::floor(rect.x + rect.w)),
                  y1 = static_cast<int>(std::floor(rect.y + rect.h));
        const int radius = 14;  // past the corner radius at this scale
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const bool inBands =
                    (x >= x0 + radius && x < x1 - radius) || (y >= y0 + radius && y < y1 - radius);
                if (!inBands) continue;
                ASSERT_EQ(At(x, y).r, 255) << x << "," << y << " in " << rect.x << "," << rect.y;
                ASSERT_EQ(At(x, y).g, 0) << x << "," << y;
            }
    }
}

// A text too wide for its box shrinks until it fits, down to its smallest size; past that it ends in "…" when
// asked, and a hyphenated word may break after its hyphen.
TEST_F(SdlRendererTest, TextsShrinkToTheirBoxAndEndInAnEllipsisPastTheirSmallestSize) {
    if (!renderer->hasFont()) GTEST_SKIP() << "no font installed";
    auto text = [](const char* words, PixelRect rect, float pixels, float smallest, bool ellipsis) {
        DrawCommand c = Flat(rect, {1, 1, 1, 1});
        c.kind = DrawKind::Text;
        c.fontPixels = pixels;
        c.minFontPixels = smallest;
        c.ellipsis = ellipsis;
        engine::ui::TextRun run;
        run.text = words;
        c.runs.push_back(run);
        return c;
    };
    const auto roomy = renderer->MeasureText(text("HEADPHONES", {0, 0, 200, 30}, 20, 12, false));
    EXPECT_TRUE(roomy.fits);
    EXPECT_EQ(roomy.pixels, 20) << "a text that fits keeps its size";

    const auto shrunk = renderer->MeasureText(text("HEADPHONES", {0, 0, 90, 30}, 20, 8, false));
    EXPECT_TRUE(shrunk.fits);
    EXPECT_LT(shrunk.pixels, 20);
    EXPECT_LE(shrunk.rect.w, 90.5f);

    const auto tooLong = renderer->MeasureText(text("HEADPHONES", {0, 0, 40, 30}, 20, 12, false));
    EXPECT_FALSE(tooLong.fits) << "at its smallest size the word still leaves the box";
    EXPECT_EQ(tooLong.pixels, 12);

    const auto cut = renderer->MeasureText(text("HEADPHONES AND MORE", {0, 0, 60, 14}, 20, 12, true));
    EXPECT_TRUE(cut.fits) << "the ellipsis keeps the text inside";
    EXPECT_LE(cut.rect.w, 60.5f);

    const auto hyphen = renderer->MeasureText(text("RETRO-CONSOLE", {0, 0, 90, 40}, 16, 16, false));
    EXPECT_TRUE(hyphen.fits) << "two lines, broken after the hyphen";
    EXPECT_GT(hyphen.rect.h, 16.0f);
}

// Scaled pictures kept between frames draw the very pixels SDL's own scaling draws: pictures inside their
// clip, cut by it, leaving the target, faded and tinted, over a background, and again on a second frame.
TEST_F(SdlRendererTest, KeptScaledPicturesDrawTheSamePixelsAsScalingEachTime) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tapcast-scaled-" + std::to_string(getpid()));
    WriteRamp(dir, [](int x, int y) { return 40 + (x * y) % 216; });

    std::vector<DrawCommand> commands{Flat({0, 0, 100, 100}, {0.2f, 0.4f, 0.3f, 1})};
    const PixelRect rects[] = {{3.3f, 4.7f, 20.6f, 13.2f},   {30.5f, 2.5f, 61.9f, 40.1f},
                               {-7.4f, 50.2f, 30.3f, 20.7f}, {80.2f, 85.6f, 33.3f, 22.2f},
                               {10.1f, 60.9f, 15.5f, 9.5f},  {45.0f, 55.0f, 50.0f, 40.0f}};
    int n = 0;
    for (const PixelRect& r : rects) {
        DrawCommand c = Flat(r, {1.0f, 0.8f - 0.1f * n, 0.9f, 1.0f - 0.12f * n});
        c.sprite = "ramp";
        if (n == 5) c.clip = {50.5f, 60.2f, 30.0f, 20.0f};  // cut by its mask
        commands.push_back(c);
        DrawCommand rounded =
            Flat({r.x + 5, r.y + 3, r.w, r.h}, {0.9f, 0.2f, 0.1f, 0.7f});  // corners from the disc
        commands.push_back(rounded);
        ++n;
    }
    auto pixels = [&] {
        std::vector<Uint32> out;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                out.push_back(static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x]);
        return out;
    };
    renderer->keepScaledPictures = false;
    Draw(commands);
    const std::vector<Uint32> scaledEachTime = pixels();
    renderer->keepScaledPictures = true;
    Draw(commands);
    EXPECT_EQ(pixels(), scaledEachTime) << "the first frame, making the pictures";
    Draw(commands);
    EXPECT_EQ(pixels(), scaledEachTime) << "a second frame, from the kept pictures";
    fs::remove_all(dir);
}

// A sprite stays read while it is shown, even where frames drawing only what changed leave it alone for
// a long while; once long off screen its picture is given back, and it is read again when shown again.
TEST_F(SdlRendererTest, SpritesLongOffScreenAreReadAgainWhileShownOnesStay) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tapcast-released-" + std::to_string(getpid()));
    WriteSolid(dir, "badge", {200, 30, 40, 255});
    engine::Application::SetAssetsPath(dir.string());
    DrawCommand badge = Flat({10, 10, 50, 50}, engine::Color::white());
    badge.sprite = "badge";
    DrawCommand blinking = Flat({80, 80, 10, 10}, {0, 0, 1, 1});
    auto drawChanges = [&](std::vector<DrawCommand> commands) {
        DrawList list;
        list.commands = std::move(commands);
        renderer->DrawChanges(list, SDL_Rect{0, 0, 100, 100});
    };
    // Five minutes at 60 frames a second with only the box in the corner changing: the badge is not drawn
    // again, yet it is still on screen.
    for (int frame = 0; frame < 18000; ++frame) {
        blinking.color = frame % 2 == 0 ? engine::Color{0, 0, 1, 1} : engine::Color{0, 1, 0, 1};
        drawChanges({badge, blinking});
    }
    EXPECT_EQ(At(30, 30).r, 200);
    WriteSolid(dir, "badge", {20, 220, 90, 255});
    renderer->Invalidate();
    drawChanges({badge, blinking});
    EXPECT_EQ(At(30, 30).r, 200) << "a sprite on screen keeps the picture read when it came";
    for (int frame = 0; frame < 18000; ++frame) drawChanges({blinking});
    drawChanges({badge, blinking});
    const SDL_Color now = At(30, 30);
    EXPECT_EQ(now.r, 20) << "a sprite long off screen is read again";
    EXPECT_EQ(now.g, 220);
    fs::remove_all(dir);
}

// An SVG is read at about the size it is shown: a copy of fine stripes drawn small is their even grey, as
// the picture drawn at that size looks, never bands picked from a far larger reading. A sliced one still
// takes its borders from the picture at its full size, however small it is drawn.
TEST_F(SdlRendererTest, SvgsAreReadAtTheSizeTheyAreShownSlicedOnesWhole) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tapcast-svg-size-" + std::to_string(getpid()));
    fs::create_directories(dir / "sprites");
    {
        // 64 stripes, black and white by turns, across a square.
        std::string stripes = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" )"
                              R"(viewBox="0 0 64 64"><rect width="64" height="64" fill="#000"/>)";
        for (int x = 1; x < 64; x += 2)
            stripes += "<rect x=\"" + std::to_string(x) + R"(" width="1" height="64" fill="#fff"/>)";
        std::ofstream(dir / "sprites" / "stripes.svg") << stripes << "</svg>";
        // Red on its left quarter, blue on the rest.
        std::ofstream(dir / "sprites" / "edge.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
            << R"(<rect width="64" height="64" fill="#00f"/><rect width="16" height="64" fill="#f00"/></svg>)";
    }
    engine::Application::SetAssetsPath(dir.string());
    DrawCommand stripes = Flat({0, 0, 24, 24}, engine::Color::white());
    stripes.sprite = "stripes";
    DrawCommand sliced = Flat({0, 50, 100, 20}, engine::Color::white());
    sliced.sprite = "edge";
    sliced.type = engine::ui::ImageType::Sliced;
    sliced.scale = 0.25f;  // the full picture's quarter border, 64 pixels, lands 8 wide
    Draw({stripes, sliced});
    int banded = 0;
    for (int y = 2; y < 22; y += 5)
        for (int x = 2; x < 22; ++x) banded += std::abs(At(x, y).r - 128) > 40 ? 1 : 0;
    EXPECT_EQ(banded, 0) << "stripes two to a pixel come out grey";
    EXPECT_EQ(At(6, 60).r, 255) << "the sliced picture's border is its full size's quarter";
    EXPECT_EQ(At(6, 60).b, 0);
    EXPECT_EQ(At(50, 60).b, 255) << "and its middle is stretched between";
    fs::remove_all(dir);
}

namespace {

// The pixels of the fixture's picture, row by row.
std::vector<Uint32> PixelsOf(const SDL_Surface* surface) {
    std::vector<Uint32> out;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            out.push_back(static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x]);
    return out;
}

// How many pixels of two pictures differ, and where the first one is.
std::string Differences(const std::vector<Uint32>& a, const std::vector<Uint32>& b, int width) {
    std::size_t count = 0, first = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i] && count++ == 0) first = i;
    if (count == 0) return {};
    return std::to_string(count) + " pixels differ, the first at " + std::to_string(first % width) + "," +
           std::to_string(first / width);
}

}  // namespace

// Opaque faces written straight into the picture a row at a time land the pixels SDL's triangle fill picks:
// triangles and quads of both windings on fractional corners, slivers, flat ones, edges along the axes,
// faces leaving the picture or lying far out, under masks, in a viewport moved off the picture's corner.
TEST_F(SdlRendererTest, FacesFilledByRowsLandTheSamePixelsAsSdl) {
    std::vector<DrawCommand> commands{Flat({0, 0, 100, 100}, {0.1f, 0.1f, 0.2f, 1})};
    uint32_t seed = 12345;
    const auto next = [&seed](float range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * range;
    };
    const auto face = [&](std::vector<engine::Vector2> points, const PixelRect& clip) {
        DrawCommand c = Flat({0, 0, 100, 100}, {next(1), next(1), next(1), 1});
        c.kind = DrawKind::Polygon;
        c.points = std::move(points);
        c.clip = clip;
        commands.push_back(c);
    };
    const PixelRect whole{0, 0, 100, 100}, masked{20.5f, 15.2f, 50.0f, 45.0f};
    face({{-5000, 40}, {20000, 44}, {20000, 60}}, whole);  // far out: a band across the picture
    for (int i = 0; i < 60; ++i) {
        const float x = next(130) - 15, y = next(130) - 15;
        std::vector<engine::Vector2> points{
            {x, y}, {x + next(40) - 20, y + next(40) - 5}, {x + next(30), y + 25}};
        if (i % 3 == 0) points.push_back({x - next(10), y + next(30)});
        if (i % 2 == 0) std::reverse(points.begin(), points.end());
        face(points, i % 4 == 1 ? masked : whole);
    }
    // Corners on whole pixels with edges at 45 degrees, which run through pixel centres: who takes those
    // depends on which side of the edge a face is, in every orientation and either winding.
    for (int k = 0; k < 8; ++k) {
        const float x = 8.0f + 22.0f * static_cast<float>(k % 4),
                    y = 72.0f + 13.0f * static_cast<float>(k / 4);
        std::vector<engine::Vector2> points{{x, y}, {x + 12, y}, {x + 12, y + 12}, {x, y + 12}};
        points.erase(points.begin() + k % 4);
        if (k >= 4) std::reverse(points.begin(), points.end());
        face(points, whole);
    }
    face({{10, 10}, {60, 10}, {60, 40}, {10, 40}}, whole);             // a box: edges along the axes
    face({{70.5f, 5}, {71.2f, 90}, {70.9f, 90}}, whole);               // a sliver
    face({{5, 60}, {40, 60.4f}, {80, 60.8f}}, whole);                  // flat once cut to whole pixels
    face({{-30.7f, -20.2f}, {40.6f, 3.3f}, {-10.1f, 70.9f}}, masked);  // leaving the picture
    DrawList list;
    list.commands = commands;
    for (const SDL_Rect viewport : {SDL_Rect{0, 0, 100, 100}, SDL_Rect{6, 3, 90, 94}}) {
        renderer->keepScaledPictures = false;
        renderer->Draw(list, viewport);
        const std::vector<Uint32> bySdl = PixelsOf(surface);
        app::desktop::SdlRenderer straight(sdl, surface);
        straight.Draw(list, viewport);
        EXPECT_EQ(Differences(PixelsOf(surface), bySdl, 100), "")
            << "in a viewport at " << viewport.x << "," << viewport.y;
    }
}

// Pictures, words and rounded corners copied straight into the picture land SDL's own pixels: plain,
// tinted and faded, scaled and at their own size, on whole and fractional pixels, cut by masks, leaving the
// picture, over opaque and see-through ground, in a viewport moved off the picture's corner, on the frame
// that makes the kept pictures and on the next.
TEST_F(SdlRendererTest, CopiesBlendedIntoTheTargetLandTheSamePixelsAsSdl) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tapcast-straight-" + std::to_string(getpid()));
    // Clear columns at the left and opaque ones at the right, so both shortcuts of a copy are crossed.
    WriteRamp(dir, [](int x, int y) { return x < 4 ? 0 : x > 30 ? 255 : (x * y * 13) % 256; });

    std::vector<DrawCommand> commands;
    for (int i = 0; i < 16; ++i)
        commands.push_back(
            Flat({static_cast<float>(i % 4) * 25.0f, static_cast<float>(i / 4) * 25.0f, 25, 25},
                 {static_cast<float>(i % 3) / 2.0f, static_cast<float>(i % 5) / 4.0f,
                  static_cast<float>(i % 2), i % 3 == 0 ? 0.4f : 1.0f}));
    const engine::Color looks[] = {{1, 1, 1, 1},           {0.9f, 0.4f, 0.1f, 1}, {1, 1, 1, 0.6f},
                                   {0.2f, 0.7f, 1, 0.35f}, {0, 0, 0, 1},          {1, 1, 1, 0.02f}};
    const PixelRect places[] = {{3, 4, 37, 23},   {50.5f, 2.7f, 37, 23},        {-9.6f, 40.2f, 37, 23},
                                {70, 80, 37, 23}, {10.2f, 60.7f, 20.5f, 12.5f}, {40, 30, 55.3f, 33.1f}};
    for (int i = 0; i < 6; ++i) {
        DrawCommand c = Flat(places[i], looks[i]);
        c.sprite = "ramp";
        if (i == 5) c.clip = {45.5f, 35.2f, 30.0f, 20.0f};  // cut by its mask
        commands.push_back(c);
        DrawCommand rounded = Flat({places[i].x + 6, places[i].y + 4, 30, 20}, looks[(i + 1) % 6]);
        commands.push_back(rounded);
        DrawCommand text = Flat({places[i].x - 2, places[i].y + 8, 60, 20}, looks[(i + 2) % 6]);
        text.kind = DrawKind::Text;
        text.fontPixels = 12 + 2 * static_cast<float>(i);
        engine::ui::TextRun run;
        run.text = "Mic 1,250";
        text.runs.push_back(run);
        if (i == 3) {
            engine::ui::TextRun tinted;
            tinted.text = " +8%";
            tinted.hasColor = true;
            const float green[4] = {0.3f, 1.0f, 0.4f, 0.8f};
            std::copy(std::begin(green), std::end(green), std::begin(tinted.color));
            text.runs.push_back(tinted);
        }
        if (i == 4) text.clip = {12.3f, 62.1f, 20.0f, 9.0f};
        commands.push_back(text);
    }
    DrawList list;
    list.commands = commands;
    for (const bool seeThrough : {false, true})
        for (const SDL_Rect viewport : {SDL_Rect{0, 0, 100, 100}, SDL_Rect{6, 3, 90, 94}}) {
            renderer->keepScaledPictures = false;
            renderer->clearTransparent = seeThrough;
            renderer->Draw(list, viewport);
            const std::vector<Uint32> bySdl = PixelsOf(surface);
            app::desktop::SdlRenderer straight(sdl, surface);
            straight.clearTransparent = seeThrough;
            for (const char* frame : {"the first frame", "the next frame"}) {
                straight.Draw(list, viewport);
                EXPECT_EQ(Differences(PixelsOf(surface), bySdl, 100), "")
                    << frame << " in a viewport at " << viewport.x << "," << viewport.y
                    << (seeThrough ? " over see-through ground" : "");
            }
        }
    fs::remove_all(dir);
}

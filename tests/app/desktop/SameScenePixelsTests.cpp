// The same scene always gives the same pixels: two renderers reading the same pictures, and one renderer
// drawing one list twice, agree pixel for pixel, so screenshots of a screen compare from run to run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../InProcessGame.h"
#include "BuildPaths.h"
#include "PixelTarget.h"
#include "app/desktop/DrawList.h"
#include "engine/Screen.h"

namespace {

using app::desktop::BuildDrawList;
using app::desktop::DrawList;

// How many pixels differ, and where the first one is.
// `shown`: the bits of a pixel the display shows (a picture without alpha leaves its top byte unused).
std::string Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width,
                        uint32_t shown = 0xffffffffu) {
    if (a.size() != b.size()) return "pictures of different sizes";
    std::size_t count = 0, first = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (((a[i] ^ b[i]) & shown) != 0 && count++ == 0) first = i;
    if (count == 0) return {};
    char seen[64];
    std::snprintf(seen, sizeof seen, " (%08x, not %08x)", b[first], a[first]);
    return std::to_string(count) + " pixels differ, the first at " + std::to_string(first % width) + ", " +
           std::to_string(first / width) + seen;
}

// Memory taken, written and given back, as the game's other work does between two loads of a picture: what
// the image library reads without setting it then differs from one load to the next.
void StirTheHeap(unsigned char fill) {
    for (std::size_t size : {std::size_t{1} << 16, std::size_t{1} << 20, std::size_t{3} << 20}) {
        auto block = std::make_unique<unsigned char[]>(size);
        for (std::size_t i = 0; i < size; i += 64) block[i] = fill;
        volatile unsigned char sink = block[size / 2];
        (void)sink;
    }
}

class SameScenePixels : public inprocess::MainScreenGame {
  protected:
    SameScenePixels() : MainScreenGame("same-pixels") {}
    // The scene's list drawn by two fresh renderers and once more by the first.
    static void ExpectTheSamePixels(const char* screen) {
        const DrawList list = BuildDrawList();
        const int w = engine::Screen::width(), h = engine::Screen::height();
        const SDL_Rect viewport{0, 0, w, h};
        desktoptest::PixelTarget first(w, h);
        StirTheHeap(0x5A);
        first.renderer->Draw(list, viewport);
        const std::vector<uint32_t> once = first.Pixels();
        desktoptest::PixelTarget second(w, h);
        StirTheHeap(0xC3);
        second.renderer->Draw(list, viewport);
        EXPECT_EQ(Differences(once, second.Pixels(), w), "") << screen << ": two renderers";
        first.renderer->Draw(list, viewport);
        EXPECT_EQ(Differences(once, first.Pixels(), w), "") << screen << ": one renderer drawing twice";
    }
    // The scene's list drawn as SDL alone draws it and by a renderer blending straight into the picture
    // (pictures, words and corners copied by its own sums), on the frame that makes its kept pictures and
    // on the next, which takes them.
    static void ExpectSdlsPixels(const char* screen) {
        const DrawList list = BuildDrawList();
        const int w = engine::Screen::width(), h = engine::Screen::height();
        const SDL_Rect viewport{0, 0, w, h};
        // In a picture with an alpha channel, and in one laid out as an X window's, without.
        for (const Uint32 format : {Uint32{SDL_PIXELFORMAT_RGBA32}, Uint32{SDL_PIXELFORMAT_XRGB8888}}) {
            desktoptest::PixelTarget bySdl(w, h, false, format);
            bySdl.renderer->keepScaledPictures = false;
            bySdl.renderer->Draw(list, viewport);
            const std::vector<uint32_t> want = bySdl.Pixels();
            desktoptest::PixelTarget straight(w, h, true, format);
            for (const char* frame : {"the first frame", "the next frame"}) {
                straight.renderer->Draw(list, viewport);
                const SDL_PixelFormat* f = straight.surface->format;
                EXPECT_EQ(Differences(want, straight.Pixels(), w, f->Rmask | f->Gmask | f->Bmask | f->Amask),
                          "")
                    << screen << ", " << frame << ", " << SDL_GetPixelFormatName(format);
            }
        }
    }
};

}  // namespace

// The main screen of a new player (the room's empty spots show their dashed "nothing here yet" rings, the
// streamer in front), then the upgrades popup opened by its button over it.
TEST_F(SameScenePixels, TheMainScreenAndTheUpgradesPopupDrawTheSameEveryTime) {
    ExpectTheSamePixels("the main screen");
    inprocess::Press("MainGame/UI/CanvasMain/BottomPanel/UpgradeButtons/UpgradeButton");
    inprocess::Frames(60);
    ExpectTheSamePixels("the upgrades popup");
}

// The upgrades popup while it opens (fading in, so every picture and word is tinted or faded), open, and
// scrolled, over the main screen: the copies blended straight into the picture land SDL's own pixels.
TEST_F(SameScenePixels, CopiesBlendedIntoThePictureLandSdlsPixels) {
    ExpectSdlsPixels("the main screen");
    inprocess::Press("MainGame/UI/CanvasMain/BottomPanel/UpgradeButtons/UpgradeButton");
    for (const char* moment : {"the popup opening", "the popup half open"}) {
        inprocess::Frames(4);
        ExpectSdlsPixels(moment);
    }
    inprocess::Frames(60);
    ExpectSdlsPixels("the upgrades popup");
}

// The image library's dashed strokes read memory they never set, so a picture that asks for one comes out a
// little different at every load: our pictures draw their dashes as shapes of their own.
TEST(SamePicturePixels, NoPictureAsksForADashedStroke) {
    const std::filesystem::path sprites = std::filesystem::path(TAPCAST_ASSETS_DIR) / "sprites";
    int read = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sprites)) {
        if (entry.path().extension() != ".svg") continue;
        std::ifstream file(entry.path());
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        EXPECT_EQ(text.find("stroke-dasharray"), std::string::npos) << entry.path() << " asks for dashes";
        ++read;
    }
    EXPECT_GT(read, 0) << "pictures under " << sprites;
}

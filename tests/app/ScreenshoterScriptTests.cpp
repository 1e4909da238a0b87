// The screenshot taker through the real program: one `screens` command of a script draws the screen in every
// language, size and layer its settings ask for, names the files as the settings say, and leaves the game in
// the language and size it found.
#include "app/ScriptPlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef TAPCAST_HAS_DESKTOP
#include <SDL_image.h>
#endif

namespace {

using namespace scriptplay;

#ifdef TAPCAST_HAS_DESKTOP

// A file that cannot be read leaves the zeros in place, so the size checks on a missing picture
// fail instead of crashing.
struct Picture {
    int w = 0, h = 0;
    bool seeThrough = false;  // some pixel is not opaque
    // Unequal sums prove that two pictures differ, but equal sums prove nothing, since swapping
    // pixels keeps the total. The tests therefore only ask for inequality. A 360x640 picture adds
    // up to at most 360 * 640 * 4 * 255 = 235,008,000, far below the type's limit.
    uint64_t sum = 0;         // of every channel of every pixel, to tell two pictures apart
};

Picture Read(const fs::path& file) {
    Picture p;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (loaded == nullptr) return p;
    // RGBA32 fixes the byte order in memory as red, green, blue, alpha whatever the file held, and
    // the alpha test below relies on it.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (s == nullptr) return p;
    p.w = s->w;
    p.h = s->h;
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch because SDL may pad a row beyond its w * 4 bytes; the inner
        // loop stops before the padding, so stray bytes never enter the sum.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w * 4; ++x) {
            p.sum += row[x];
            // Byte 3 of each group of four is alpha: for x = 7, 7 % 4 = 3, the alpha of the second
            // pixel.
            if (x % 4 == 3 && row[x] < 255) p.seeThrough = true;
        }
    }
    SDL_FreeSurface(s);
    return p;
}

TEST_F(ScriptPlayTest, ScreensDrawsEveryLanguageSizeAndLayerAndPutsTheGameBack) {
    const fs::path shots = dir / "shots";
    const fs::path settings = dir / "settings.json";
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the program starts. The two language numbers have to come out as English and Russian in the
    // file names.
    std::ofstream(settings) << R"({"ScreenshotsFolder": ")" << shots.string() << R"(",
        "ScreenshotNameIndex": 7, "Sizes": [[360, 640], [180, 320]], "Languages": [10, 30],
        "ForceCanvasesToGameplay": []})";
    // The start customisation's title, in the device's language (English) before and after the shots.
    const std::string title = "MainGame/StreamerScreens/StartCustomization/Screen/Panel/Title";
    // The same settings file is used twice. The title is checked before and after the first run,
    // so a language left switched by the shots would fail the second check.
    const Played r = Tapcast("--consent accept --script -", "until " + title +
                                                                " 60\n"
                                                                "expect " +
                                                                title +
                                                                " text=\"Choose your streamer\"\n"
                                                                "screens " +
                                                                settings.string() +
                                                                "\n"
                                                                "expect " +
                                                                title +
                                                                " text=\"Choose your streamer\"\n"
                                                                "screens " +
                                                                settings.string() + "\n");
    // The title checks run inside the program, and their outcome reaches the test only through
    // this exit status.
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const char* size : {"360x640", "180x320"})
        for (const char* language : {"English", "Russian"})
            for (const char* layers : {"Combined", "Gameplay", "UI"})
                for (const char* index : {"007", "008"}) {
                    // Two sizes, two languages, three layers and two indexes make 24 files, such
                    // as screen007_360x640_English_Combined.png. Index 008 belongs to the second
                    // command, which must number on from 007 rather than overwrite it.
                    const std::string name =
                        std::string("screen") + index + "_" + size + "_" + language + "_" + layers + ".png";
                    EXPECT_TRUE(fs::exists(shots / name)) << name << "\n" << r.out;
                }
    const Picture combined = Read(shots / "screen007_360x640_English_Combined.png");
    const Picture room = Read(shots / "screen007_360x640_English_Gameplay.png");
    const Picture ui = Read(shots / "screen007_360x640_English_UI.png");
    const Picture russian = Read(shots / "screen007_360x640_Russian_Combined.png");
    const Picture small = Read(shots / "screen007_180x320_English_Combined.png");
    EXPECT_EQ(combined.w, 360);
    EXPECT_EQ(combined.h, 640);
    EXPECT_EQ(small.w, 180);
    EXPECT_EQ(small.h, 320);
    // The interface alone lets the room's place show through; the room alone and both together differ.
    EXPECT_TRUE(ui.seeThrough);
    EXPECT_FALSE(combined.seeThrough);
    EXPECT_NE(room.sum, combined.sum);
    EXPECT_NE(russian.sum, combined.sum);
}

TEST_F(ScriptPlayTest, ScreensRefusesSettingsItCannotUse) {
    const fs::path settings = dir / "bad.json";
    // Both entries are wrong in their own way, a width of zero and a string where a list belongs,
    // and one run has to report the two together.
    std::ofstream(settings) << R"({"Sizes": [[0, 640]], "Languages": "English"})";
    const Played r = Tapcast("--consent accept --script -", "screens " + settings.string() + "\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Sizes must list"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Languages must list"), std::string::npos) << r.err;
    const fs::path slash = dir / "slash.json";
    std::ofstream(slash) << R"({"ScreenshotsFolder": ")" << (dir / "shots").string()
                         << R"(", "ScreenshotsFileFormat": "../{3}.png", "Sizes": [[360, 640]]})";
    // The format climbs out of the screenshots folder: shots/../English.png would land directly in
    // the test's folder, which is where the last check looks for it.
    const Played escaped = Tapcast("--consent accept --script -", "screens " + slash.string() + "\n");
    EXPECT_EQ(escaped.exitCode, 1);
    EXPECT_NE(escaped.err.find("not a file name"), std::string::npos) << escaped.err;
    EXPECT_FALSE(fs::exists(dir / "English.png"));
}

#endif

}  // namespace

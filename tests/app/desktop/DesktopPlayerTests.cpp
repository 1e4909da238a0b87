#include "BuildPaths.h"
#include "app/desktop/DesktopPlayer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app::desktop::Viewport;

TEST(DesktopPlayer, LetterboxKeepsThePortraitShapeCentred) {
    const struct {
        int w, h;
        Viewport expected;
    } cases[] = {
        {360, 640, {0, 0, 360, 640}},     // exactly the reference
        {720, 1280, {0, 0, 720, 1280}},   // scaled up
        {1000, 640, {320, 0, 360, 640}},  // wide: bars left and right
        {360, 1000, {0, 180, 360, 640}},  // tall: bars above and below
        {0, -5, {0, 0, 1, 1}},            // a collapsed window still has a pixel
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::desktop::Letterbox(c.w, c.h), c.expected) << c.w << "x" << c.h;
    }
    // Window pixels (top left origin) land on the game's screen (bottom left origin) inside the bars.
    const Viewport wide = app::desktop::Letterbox(1000, 640);
    const engine::Vector2 p = app::desktop::WindowToScreen(wide, 330.0f, 630.0f);
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_FLOAT_EQ(p.y, 10.0f);
}

TEST(DesktopPlayer, FrameDeltaIsClampedSoAStallIsOneFrame) {
    const struct {
        double in, out;
    } cases[] = {{1.0 / 60.0, 1.0 / 60.0},
                 {0.05, 0.05},
                 {3.0, 0.05},
                 {-1.0, 0.0},
                 {std::numeric_limits<double>::quiet_NaN(), 0.0},
                 {std::numeric_limits<double>::infinity(), 0.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(app::desktop::ClampFrameDelta(c.in), c.out) << c.in;
}

TEST(DesktopPlayer, OnlyTheChangedPartOfTheViewportGoesToTheDisplay) {
    using app::desktop::AreaToPresent;
    const Viewport bars{320, 0, 360, 640};  // a wide window: bars left and right
    const struct {
        Viewport viewport, changed;
        bool whole;
        Viewport shown;
    } cases[] = {
        {{0, 0, 360, 640}, {10, 20, 30, 40}, false, {10, 20, 30, 40}},      // part of a window with no bars
        {bars, {10, 20, 30, 40}, false, {330, 20, 30, 40}},                 // moved past the bar on the left
        {{0, 180, 360, 640}, {0, 600, 360, 40}, false, {0, 780, 360, 40}},  // below the bar on top
        {bars, {-5, 630, 20, 30}, false, {320, 630, 15, 10}},               // cut to the viewport
        {bars, {0, 0, 360, 640}, true, {}},    // drawn whole: the bars go with it
        {bars, {-1, -1, 400, 700}, true, {}},  // more than whole
        {bars, {0, 0, 0, 0}, false, {}},       // nothing drawn: nothing shown
        {bars, {400, 0, 10, 10}, false, {}},   // all outside
    };
    for (const auto& c : cases) {
        const app::desktop::PresentArea area = AreaToPresent(c.viewport, c.changed);
        EXPECT_EQ(area.whole, c.whole) << c.changed.x << "," << c.changed.y;
        EXPECT_EQ(area.rect, c.shown) << c.changed.x << "," << c.changed.y;
    }
}

TEST(DesktopPlayer, AWindowLeftAloneDrawsEveryOtherFrameAndInputBringsEveryFrameBack) {
    using app::desktop::DrawnThisFrame;
    using app::desktop::kLivelyFrames;
    int drawn = 0;
    for (int64_t frame = 1; frame <= kLivelyFrames; ++frame) drawn += DrawnThisFrame(frame, 0) ? 1 : 0;
    EXPECT_EQ(drawn, kLivelyFrames) << "every frame while input is recent";
    drawn = 0;
    for (int64_t frame = kLivelyFrames + 1; frame <= kLivelyFrames + 60; ++frame)
        drawn += DrawnThisFrame(frame, 0) ? 1 : 0;
    EXPECT_EQ(drawn, 30) << "every other frame when left alone";
    const int64_t input = 1001;  // an odd frame: the next one is drawn whatever its number
    for (int64_t frame = input; frame <= input + kLivelyFrames; ++frame)
        EXPECT_TRUE(DrawnThisFrame(frame, input)) << frame;
}

TEST(DesktopPlayer, AGraphicsCardIsSeenByItsDeviceNode) {
    const struct {
        const char* name;
        std::vector<std::string> nodes;  // files made below the devices folder
        bool card;
    } cases[] = {
        {"no devices at all", {}, false},
        {"a display device folder with nothing in it", {"dri/"}, false},
        {"other devices only", {"null", "tty0", "dri/by-path/"}, false},
        {"a render node", {"dri/renderD128"}, true},
        {"a card node only", {"dri/card0"}, true},
        {"the proprietary driver's nodes", {"nvidiactl", "nvidia0"}, true},
        {"the proprietary driver's control node before a card node is made", {"nvidiactl"}, true},
        {"the Windows subsystem's GPU", {"dxg"}, true},
    };
    for (const auto& c : cases) {
        const fs::path devices = fs::path(testing::TempDir()) / ("gpu-" + std::to_string(getpid()));
        fs::remove_all(devices);
        fs::create_directories(devices);
        for (const std::string& node : c.nodes) {
            const fs::path at = devices / node;
            if (node.ends_with('/')) {
                fs::create_directories(at);
            } else {
                fs::create_directories(at.parent_path());
                std::ofstream(at).put('\n');
            }
        }
        EXPECT_EQ(app::desktop::GraphicsCardPresent(devices.string()), c.card) << c.name;
        fs::remove_all(devices);
    }
    EXPECT_FALSE(app::desktop::GraphicsCardPresent("/no/such/devices/folder"));
}

TEST(DesktopPlayer, FramesSteppedTogetherShareTheirTimeAndAStallStaysOneShortFrame) {
    struct Step {
        double since;  // seconds since the frame before began
        bool together;
        double dt;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"every frame on its own", {{0.016, false, 0.016}, {0.017, false, 0.017}}},
        {"a pair after a sleep of two frames", {{0.034, true, 0.017}, {0.0002, false, 0.0172}}},
        {"pairs one after another", {{0.034, true, 0.017}, {0.0, false, 0.017}, {0.032, true, 0.016}}},
        {"a stall before a pair", {{2.0, true, 0.025}, {0.001, false, 0.026}}},
        {"a clock that went back", {{-1.0, false, 0.0}, {0.016, false, 0.016}}},
    };
    for (const Case& c : cases) {
        app::desktop::FrameTimer timer;
        double played = 0.0, expected = 0.0;
        for (const Step& s : c.steps) {
            const double dt = timer.Next(s.since, s.together);
            EXPECT_NEAR(dt, s.dt, 1e-9) << c.name;
            played += dt;
            expected += s.dt;
        }
        EXPECT_NEAR(played, expected, 1e-9) << c.name;
    }
}

// Runs the built tapcast with no display at all, as CI does.
// Its output goes to log when given.
int RunTapcast(const std::string& args, const fs::path& log = "/dev/null") {
    const std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
        "TAPCAST_LOOPBACK_ONLY=1 " +
        std::string(TAPCAST_BINARY) + " " + args + " >" + log.string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DesktopPlayerRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tapcast-shot-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Args(const std::string& file, const std::string& more) const {
        return "--screenshot " + (dir / file).string() + " --data-dir " + (dir / "data").string() + " " +
               more;
    }
    fs::path dir;
};

Uint32 Pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}

// The picture written by a screenshot run, as RGBA; nullptr (with a test failure) when there is none.
SDL_Surface* LoadShot(const fs::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    if (loaded == nullptr) return nullptr;
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_NE(shot, nullptr);
    return shot;
}

// Distinct colours over the whole picture (every second pixel).
std::size_t ColourCount(const SDL_Surface* shot) {
    std::set<Uint32> colours;
    for (int y = 0; y < shot->h; y += 2)
        for (int x = 0; x < shot->w; x += 2) colours.insert(Pixel(shot, x, y));
    return colours.size();
}

// Text: a band of rows flips between dark and bright many times along a row, as letters do and a flat
// shape never does. The most flips of any row in [top, bottom).
int MostBrightFlips(const SDL_Surface* shot, int top, int bottom) {
    int mostFlips = 0;
    for (int y = top; y < bottom; ++y) {
        int flips = 0;
        bool bright = false;
        for (int x = 0; x < shot->w; ++x) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_GetRGBA(Pixel(shot, x, y), shot->format, &r, &g, &b, &a);
            const bool now = r + g + b > 600;
            if (now != bright) ++flips;
            bright = now;
        }
        mostFlips = std::max(mostFlips, flips);
    }
    return mostFlips;
}

TEST_F(DesktopPlayerRun, TheFrameIsDrawnWithShapesAndText) {
    ASSERT_EQ(RunTapcast(Args("shot.png", "--test-scene still --seconds 1")), 0);
    SDL_Surface* shot = LoadShot(dir / "shot.png");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 360);
    EXPECT_EQ(shot->h, 640);
    // Not blank: many colours over the whole picture.
    EXPECT_GT(ColourCount(shot), 50u);
    // The title band holds text.
    EXPECT_GE(MostBrightFlips(shot, 10, 75), 10);
    SDL_FreeSurface(shot);
}

TEST_F(DesktopPlayerRun, TheRealStartShowsTheLoadingSceneWithItsBarAndReadableText) {
    // The game's own start: the SDK scene, then the loading scene a few seconds later (requests fail at
    // once here, as on a machine without network).
    ASSERT_EQ(RunTapcast(Args("loading.png", "--seconds 10 --seed 1"), dir / "loading.log"), 0);
    SDL_Surface* shot = LoadShot(dir / "loading.png");
    ASSERT_NE(shot, nullptr);
    // The game's log, to tell why when the picture is wrong.
    std::ifstream logFile(dir / "loading.log");
    const std::string gameLog((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(gameLog.substr(gameLog.size() > 4000 ? gameLog.size() - 4000 : 0));
    ASSERT_EQ(shot->w, 360);
    ASSERT_EQ(shot->h, 640);
    EXPECT_GT(ColourCount(shot), 20u) << "not one flat square";
    // A dark background, so the white labels can be read.
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(Pixel(shot, 4, 4), shot->format, &r, &g, &b, &a);
    EXPECT_LT(r + g + b, 300) << "the background is not white";
    // The title above the middle and the step's hint below the bar are text.
    EXPECT_GE(MostBrightFlips(shot, 180, 250), 10) << "title";
    EXPECT_GE(MostBrightFlips(shot, 360, 400), 10) << "hint under the bar";
    // The bar is part filled from its left end: green on the left, dark on the right.
    const auto green = [&](int x) {
        SDL_GetRGBA(Pixel(shot, x, 330), shot->format, &r, &g, &b, &a);
        return g > 150 && r < 150 && b < 150;
    };
    EXPECT_TRUE(green(50));
    EXPECT_FALSE(green(310));
    SDL_FreeSurface(shot);
}

TEST_F(DesktopPlayerRun, ScreenshotFailuresAreReported) {
    // A file that cannot be written, or a scene that does not exist, is an error, never a quiet success.
    EXPECT_EQ(RunTapcast("--screenshot " + (dir / "missing" / "x.png").string() +
                         " --test-scene still --data-dir " + (dir / "data").string()),
              1);
    EXPECT_EQ(RunTapcast(Args("none.png", "--test-scene nosuch")), 1);
    EXPECT_FALSE(fs::exists(dir / "none.png"));
    EXPECT_EQ(RunTapcast("--headless --screenshot " + (dir / "y.png").string()), 2);
}

TEST_F(DesktopPlayerRun, TheWindowPlaysDrawsAndQuitsCleanlyOnTerm) {
    // With no display the window is drawn off screen, so the real window loop runs in CI.
    const std::string out = (dir / "out.txt").string();
    const std::string data = (dir / "data").string();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("TAPCAST_LOOPBACK_ONLY", "1", 1);
        std::freopen(out.c_str(), "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(TAPCAST_BINARY, TAPCAST_BINARY, "--window", "--test-scene", "busy", "--stats", "--data-dir",
              data.c_str(), nullptr);
        _exit(127);
    }
    // Once the store exists the game is running; let it play a little, then ask it to stop.
    for (int i = 0; i < 200 && !fs::exists(dir / "data" / "prefs.sqlite"); ++i) usleep(20000);
    usleep(300000);
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(" frames, "), std::string::npos) << text;
    EXPECT_NE(text.find("draw calls"), std::string::npos) << text;
    EXPECT_EQ(text.find("drew 0 frames"), std::string::npos) << text;
}

}  // namespace

// The disk fills up while the picture is written (a file size limit in the child): the run fails, and no
// cut-off picture is left behind as if it were the screenshot.
TEST_F(DesktopPlayerRun, AScreenshotThatIsNotWrittenWholeFails) {
    ASSERT_EQ(RunTapcast(Args("whole.png", "--test-scene still --seconds 1")), 0);
    const auto whole = fs::file_size(dir / "whole.png");
    ASSERT_GT(whole, 200u);
    const std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
        "TAPCAST_LOOPBACK_ONLY=1 " +
        std::string(TAPCAST_BINARY) + " " + Args("cut.png", "--test-scene still --seconds 1") + " >" +
        (dir / "cut.log").string() + " 2>&1";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(whole / 2), static_cast<rlim_t>(whole / 2)};
        setrlimit(RLIMIT_FSIZE, &limit);
        execl("/bin/sh", "sh", "-c", cmd.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(fs::exists(dir / "cut.png") && fs::file_size(dir / "cut.png") != whole);
}

#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/Screenshoter.h"
#include "engine/Math.h"

namespace app::desktop {

// The portrait area of a window the game is drawn in, in window pixels; the rest is black bars.
struct Viewport {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Viewport&) const = default;
};

// The largest centred 9:16 area of a window this size (at least 1 x 1).
Viewport Letterbox(int windowWidth, int windowHeight);
// A window pixel (origin top left) as a point of the engine's screen (origin bottom left, viewport-sized).
engine::Vector2 WindowToScreen(const Viewport& viewport, float x, float y);
// The real frame time the game may step: a stall (a dragged window, a breakpoint) becomes one 50 ms
// frame, never a burst of ticks; negative and non-finite times count as 0.
double ClampFrameDelta(double seconds);
// Whether the environment names a display for a window.
bool DisplayPresent();
// Whether devices (normally "/dev") holds a node a graphics card's GL driver draws through: a DRM render or
// card node, the proprietary NVIDIA driver's, or the Windows subsystem's GPU. Without one every GL driver
// draws on the processor.
bool GraphicsCardPresent(const std::string& devices = "/dev");

// What a drawn frame hands to the display: the window pixels the drawing changed (the viewport's changed
// part moved into the window), or the whole window when the viewport was drawn whole (its bars with it).
struct PresentArea {
    bool whole = false;
    Viewport rect;  // when not whole; empty when nothing changed
};
PresentArea AreaToPresent(const Viewport& viewport, const Viewport& changed);
// Frames the window keeps drawing at 60 a second after the last input; past them, with no input, the
// picture is drawn on every other frame (the game still steps every frame).
constexpr int64_t kLivelyFrames = 120;
// Whether frame `frame` is drawn when the last input came at frame `lastInput`.
bool DrawnThisFrame(int64_t frame, int64_t lastInput);
// The game time of each frame of a window played in real time. A frame stepped together with the next one
// (a window left alone steps the frame it does not draw and the drawn one at once, then sleeps out both)
// takes half the time since the last frame and leaves the other half to the next; a stall still counts as
// one short frame (ClampFrameDelta).
class FrameTimer {
  public:
    double Next(double secondsSinceLastFrame, bool steppedWithNext);

  private:
    double carried_ = 0.0;
};

struct DesktopSummary {
    RunSummary run;
    int64_t framesDrawn = 0;  // frames the picture changed and was drawn again
    int lastDrawCalls = 0;
    double medianDrawMs = 0.0;
    double slowestDrawMs = 0.0;
    std::string error;  // empty when the run went well
};

// Plays in a window until it is closed, the game quits, --seconds of real time have passed, or
// SIGINT/SIGTERM. With hooks (a script) every frame is 1/60 of a game second, still shown at 60 a second, and
// the hooks end the run.
DesktopSummary RunWindow(const Options& options, const FrameHooks& hooks = {});
// Steps the game to game second --seconds at 60 frames a second and writes that frame to options.screenshot
// as a PNG, drawn off screen with the software renderer (no display needed).
DesktopSummary RunScreenshot(const Options& options);
// Draws the current frame off screen, at the engine's screen size, to a PNG file; empty or why not.
std::string WriteScreenshot(const std::string& file);
// The same with only some layers: the room, the interface (on a see-through background) or both.
std::string WriteScreenshotLayers(const std::string& file, Kestrova::Screenshoter::ShotLayers layers,
                                  const std::vector<std::string>& roomCanvases);
// The texts on screen that leave their boxes or run into another text of their screen, one line each; empty
// when every text fits.
std::string CheckTexts();
// Plays the script of options.script: headless unless --window, with screenshots drawn off screen.
int PlayScriptOnDesktop(const Options& options);
// "tapcast: drew 12 frames, 31 draw calls, median 0.41 ms, slowest 1.20 ms per frame"
std::string FormatDrawStats(const DesktopSummary& summary);

}  // namespace app::desktop

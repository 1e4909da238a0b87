#include "app/desktop/DesktopPlayer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "app/ConsentAnswer.h"
#include "app/GameBoot.h"
#include "app/RunGuard.h"
#include "app/ScriptRunner.h"
#include "app/ScriptedTouch.h"
#include "app/StreamerChoice.h"
#include "app/UiProbe.h"
#include "app/desktop/DesktopFixture.h"
#include "app/desktop/DrawList.h"
#include "app/desktop/SdlAudio.h"
#include "app/desktop/SdlRenderer.h"
#include "app/desktop/WindowInput.h"
#include "engine/Tween.h"
#include "engine/ui/Text.h"
#include "data/save/PlayerData.h"
#include "engine/Application.h"
#include "engine/Clipboard.h"
#include "engine/AudioBackend.h"
#include "engine/Debug.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/WebRequest.h"
#include "platform/ConsentService.h"
#include "platform/AdNetworkStandIn.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/UiDump.h"

namespace app::desktop {

namespace {

constexpr int kReferenceWidth = 360;
constexpr int kReferenceHeight = 640;
constexpr double kFrame = 1.0 / 60.0;
constexpr double kMaxFrameDelta = 0.05;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// What both the window and the screenshot do before the first frame, as the headless runner does.
bool StartGame(const Options& options, std::string& error) {
    if (options.dataDir) engine::Application::SetPersistentDataPath(*options.dataDir);
    if (options.seed) engine::Random::Seed(*options.seed);
    // A game never plays on a store it cannot save to.
    if (!engine::Preferences::OpenDefault(&error)) return false;
    if (options.testScene) {
        if (!RegisterFixtureScene(*options.testScene)) {
            error = "no test scene named " + *options.testScene;
            return false;
        }
    } else if (!RegisterGameScenes(&error)) {
        return false;
    }
    if (engine::SceneManager::sceneCountInBuildSettings() > 0) engine::SceneManager::LoadScene(0);
    return true;
}

// Collects every drawn frame's cost for --stats.
struct DrawRecord {
    std::vector<double> milliseconds;
    int lastCalls = 0;

    void Add(const DrawStats& s) {
        if (milliseconds.size() < 1000000) milliseconds.push_back(s.milliseconds);
        lastCalls = s.drawCalls;
    }
    void Fill(DesktopSummary& out) {
        out.framesDrawn = static_cast<int64_t>(milliseconds.size());
        out.lastDrawCalls = lastCalls;
        if (milliseconds.empty()) return;
        std::vector<double> sorted = milliseconds;
        std::sort(sorted.begin(), sorted.end());
        out.medianDrawMs = sorted[sorted.size() / 2];
        out.slowestDrawMs = sorted.back();
    }
};

// Encodes the picture in memory and writes it whole: the file is complete or not there, and a write that
// stops short (a full disk, a size limit) is an error rather than a cut-off picture.
std::string WritePng(SDL_Surface* surface, const std::string& path) {
    std::string bytes;
    SDL_RWops* out = SDL_AllocRW();
    if (out == nullptr) return "couldn't write " + path + ": " + SDL_GetError();
    out->hidden.unknown.data1 = &bytes;
    out->size = [](SDL_RWops* rw) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
    };
    out->seek = [](SDL_RWops* rw, Sint64, int) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
    };
    out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    out->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(rw->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        return count;
    };
    out->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    if (IMG_SavePNG_RW(surface, out, 1) != 0)
        return "couldn't encode the picture for " + path + ": " + IMG_GetError();
    std::string error;
    if (!engine::Files::WriteAtomic(path, bytes, &error)) return "couldn't write the screenshot: " + error;
    return {};
}

// Whether a renderer's GL driver draws on the processor (Mesa's llvmpipe, softpipe or swrast and the like).
bool EmulatedInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0) return false;
    if (info.name == nullptr || std::string_view(info.name).substr(0, 6) != "opengl") return false;
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kRendererName = 0x1F01;  // GL_RENDERER
    const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name =
        get != nullptr && SDL_GL_GetCurrentContext() != nullptr ? get(kRendererName) : nullptr;
    if (name == nullptr) return false;
    std::string lower(reinterpret_cast<const char*>(name));
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software"})
        if (lower.find(soft) != std::string::npos) return true;
    return false;
}

}  // namespace

Viewport Letterbox(int windowWidth, int windowHeight) {
    const int w = std::max(1, windowWidth);
    const int h = std::max(1, windowHeight);
    Viewport v;
    if (static_cast<int64_t>(w) * kReferenceHeight > static_cast<int64_t>(h) * kReferenceWidth) {
        v.h = h;
        v.w = std::max(
            1, static_cast<int>(std::lround(static_cast<double>(h) * kReferenceWidth / kReferenceHeight)));
    } else {
        v.w = w;
        v.h = std::max(
            1, static_cast<int>(std::lround(static_cast<double>(w) * kReferenceHeight / kReferenceWidth)));
    }
    v.x = (w - v.w) / 2;
    v.y = (h - v.h) / 2;
    return v;
}

engine::Vector2 WindowToScreen(const Viewport& viewport, float x, float y) {
    return {x - static_cast<float>(viewport.x), static_cast<float>(viewport.y + viewport.h) - y};
}

double ClampFrameDelta(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0) return 0.0;
    return std::min(seconds, kMaxFrameDelta);
}

PresentArea AreaToPresent(const Viewport& viewport, const Viewport& changed) {
    PresentArea area;
    if (changed.w <= 0 || changed.h <= 0) return area;
    if (changed.x <= 0 && changed.y <= 0 && changed.x + changed.w >= viewport.w &&
        changed.y + changed.h >= viewport.h) {
        area.whole = true;
        return area;
    }
    const int x0 = std::max(0, changed.x), y0 = std::max(0, changed.y);
    const int x1 = std::min(viewport.w, changed.x + changed.w),
              y1 = std::min(viewport.h, changed.y + changed.h);
    if (x1 > x0 && y1 > y0) area.rect = {viewport.x + x0, viewport.y + y0, x1 - x0, y1 - y0};
    return area;
}

bool DrawnThisFrame(int64_t frame, int64_t lastInput) {
    return frame - lastInput <= kLivelyFrames || frame % 2 == 0;
}

double FrameTimer::Next(double secondsSinceLastFrame, bool steppedWithNext) {
    double dt = ClampFrameDelta(secondsSinceLastFrame + carried_);
    carried_ = 0.0;
    if (steppedWithNext) carried_ = dt = dt / 2.0;
    return dt;
}

bool DisplayPresent() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

bool GraphicsCardPresent(const std::string& devices) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (const char* node : {"nvidia0", "nvidiactl", "dxg"}) {
        if (fs::exists(fs::path(devices) / node, error)) return true;
    }
    for (fs::directory_iterator it(fs::path(devices) / "dri", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card")) return true;
    }
    return false;
}

std::string FormatDrawStats(const DesktopSummary& s) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "tapcast: drew %lld frames, %d draw calls, median %.2f ms, slowest %.2f ms per frame",
                  static_cast<long long>(s.framesDrawn), s.lastDrawCalls, s.medianDrawMs, s.slowestDrawMs);
    return line;
}

// ---- screenshot ----

DesktopSummary RunScreenshot(const Options& options) {
    DesktopSummary summary;
    const auto wallStart = Clock::now();
    engine::Screen::SetResolution(kReferenceWidth, kReferenceHeight);
    // Nobody answers a consent form here either: the picture of game second N is the same on every run.
    platform::ConsentService::SetBehaviour(
        {platform::ConsentService::Reply::Never, platform::ConsentService::Reply::Never, 0});
    if (!StartGame(options, summary.error)) return summary;

    // A software renderer on a plain surface: the same drawing as the window, with no display at all.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kReferenceWidth, kReferenceHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (sdl == nullptr) {
        summary.error = std::string("no off-screen renderer: ") + SDL_GetError();
        if (surface) SDL_FreeSurface(surface);
        engine::Runtime::Quit();
        return summary;
    }
    DrawRecord record;
    {
        SdlRenderer renderer(sdl, surface);
        const int64_t frames = std::max<int64_t>(1, std::llround(options.seconds.value_or(0.0) * 60.0));
        bool drawThisFrame = false;
        const auto token = engine::Runtime::AddSystem(engine::FramePhase::Render, [&] {
            if (!drawThisFrame) return;
            record.Add(renderer.Draw(BuildDrawList(), SDL_Rect{0, 0, kReferenceWidth, kReferenceHeight}));
        });
        Tapper tapper(options.tapsPerSecond.value_or(0.0));
        DefaultStreamerChoice streamerChoice;
        while (summary.run.frames < frames && !engine::Runtime::hasQuit()) {
            drawThisFrame = summary.run.frames + 1 == frames;
            // As in a headless run, start-up does not race past a request still on the wire.
            if (!PlayerData::IsInited()) engine::WebRequest::WaitForNetwork(kFrame);
            tapper.BeforeFrame();
            engine::Runtime::Step(kFrame);
            ++summary.run.frames;
            streamerChoice.AfterFrame();
        }
        engine::Runtime::RemoveSystem(token);
        if (record.milliseconds.empty()) summary.error = "the game quit before the frame was drawn";
    }
    SDL_DestroyRenderer(sdl);
    if (summary.error.empty()) summary.error = WritePng(surface, *options.screenshot);
    SDL_FreeSurface(surface);
    if (options.dumpUi) std::fputs(engine::ui::DumpUi().c_str(), stdout);
    engine::Runtime::Quit();
    record.Fill(summary);
    summary.run.gameSeconds = static_cast<double>(summary.run.frames) * kFrame;
    summary.run.wallSeconds = Seconds(Clock::now() - wallStart);
    return summary;
}

// ---- window ----

DesktopSummary RunWindow(const Options& options, const FrameHooks& hooks) {
    DesktopSummary summary;
    const auto wallStart = Clock::now();
    if (!DisplayPresent() && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        // Asked for a window with no display to put it on: it is drawn off screen, so the game still runs.
        engine::Debug::LogWarning("No display is set: the window is drawn off screen");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        summary.error = std::string("no window could be opened (") + SDL_GetError() + "); try --headless";
        return summary;
    }
    SDL_Window* window = SDL_CreateWindow("Tapcast", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 405, 720,
                                          SDL_WINDOW_RESIZABLE);
    // When the software renderer draws, its picture goes to the display as it is: SDL would otherwise hand
    // it to a GL texture each frame, which without a graphics card is drawn on the processor once more.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // The renderer SDL picks (the graphics card's where there is one), or the one SDL_RENDER_DRIVER names.
    // With no graphics card at all no GL driver is tried: loading one (and the compiler it brings) would
    // stay in memory, some 60 MB, only to be found emulated below.
    const bool named = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    SDL_Renderer* sdl = window && (named || GraphicsCardPresent())
                            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC)
                            : nullptr;
    // Without a graphics card (a virtual display, a remote desktop) the GL drivers draw on the processor and
    // cost more for this flat picture than SDL's own software renderer, so that one draws instead.
    if (sdl && !named && EmulatedInSoftware(sdl)) {
        SDL_DestroyRenderer(sdl);
        sdl = nullptr;
    }
    if (window && !sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (sdl == nullptr) {
        summary.error = std::string("no window could be opened (") + SDL_GetError() + "); try --headless";
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return summary;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    engine::Debug::Log(std::string("Drawing with SDL's ") + info.name + " renderer");
    // With a window the desktop's own clipboard takes copies (the developers' log console).
    engine::Clipboard::SetBackend([](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
                                  [] {
                                      char* text = SDL_GetClipboardText();
                                      std::string copied = text ? text : "";
                                      SDL_free(text);
                                      return copied;
                                  });

    Viewport viewport;
    WindowInput input;
    auto resize = [&] {
        int w = 0, h = 0, ww = 1, wh = 1;
        SDL_GetRendererOutputSize(sdl, &w, &h);
        SDL_GetWindowSize(window, &ww, &wh);
        viewport = Letterbox(w, h);
        engine::Screen::SetResolution(viewport.w, viewport.h);
        // Mouse positions come in window units; on a high-density screen the drawing has more pixels.
        input.SetMapping(viewport, static_cast<float>(w) / static_cast<float>(std::max(1, ww)),
                         static_cast<float>(h) / static_cast<float>(std::max(1, wh)));
    };
    resize();

    std::unique_ptr<SdlAudio> audio = SdlAudio::Open();
    const bool hasAudio = audio != nullptr;
    if (audio) engine::Audio::SetBackend(std::move(audio));
    // A script (or its monkey) pressing a link must not fill the desktop with browser tabs.
    engine::Application::SetURLLaunchEnabled(!hooks.before);
    // In the window an ad's card stays up for a while, as a phone's would.
    platform::AdNetworkStandIn::SetWindowed(true);

    DrawRecord record;
    {
        SdlRenderer renderer(sdl);
        if (!StartGame(options, summary.error)) engine::Runtime::Quit();
        // The picture is drawn again only when something on it changed, or the window needs it, and then
        // only where it changed.
        uint64_t shown = 0;
        // The list is kept from frame to frame: only what changed is made again.
        DrawListBuilder builder;
        // The software renderer draws into the window's own picture, so only its changed part need go to
        // the display.
        const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        // The frame of the last input: a window left alone draws less often.
        int64_t lastInput = 0;
        std::vector<SDL_Rect> presented;
        const auto token = engine::Runtime::AddSystem(engine::FramePhase::Render, [&] {
            if (input.minimised()) return;
            if (!input.redraw && !DrawnThisFrame(summary.run.frames, lastInput)) return;
            const DrawList& list = builder.Build();
            if (!input.redraw && list.fingerprint == shown) return;
            // Only what changed is drawn again over the kept picture, unless the window lost it.
            if (input.redraw) renderer.Invalidate();
            // The software renderer draws into the window's picture: ours goes straight into it too.
            if (software) renderer.UseTarget(SDL_GetWindowSurface(window));
            record.Add(renderer.DrawChanges(list, SDL_Rect{viewport.x, viewport.y, viewport.w, viewport.h}));
            // Each box drawn again goes to the display on its own, not the whole span around them.
            bool whole = !software;
            presented.clear();
            for (const SDL_Rect& changed : renderer.changedAreas()) {
                const PresentArea area =
                    AreaToPresent(viewport, Viewport{changed.x, changed.y, changed.w, changed.h});
                whole = whole || area.whole;
                if (area.rect.w > 0)
                    presented.push_back({area.rect.x, area.rect.y, area.rect.w, area.rect.h});
            }
            if (whole) {
                SDL_RenderPresent(sdl);
            } else if (!presented.empty()) {
                // A window picture lost (resized, say) is handed over whole by the renderer instead.
                if (SDL_RenderFlush(sdl) != 0 ||
                    SDL_UpdateWindowSurfaceRects(window, presented.data(),
                                                 static_cast<int>(presented.size())) != 0)
                    SDL_RenderPresent(sdl);
            }
            shown = list.fingerprint;
            input.redraw = false;
        });

        auto last = Clock::now();
        auto nextFrame = last;
        // The renderer starts waiting for the refresh; the developers' menu may switch that.
        int vsync = 1;
        double played = 0.0;
        FrameTimer timer;
        FrameTimes times;
        std::optional<ConsentAnswerer> answerer;
        if (options.consent) answerer.emplace(*options.consent, options.verbose);
        // Set while the frame before was stepped a moment ago with the events read then: the next frame
        // follows it at once, without reading them again.
        bool steppedOn = false;
        while (!engine::Runtime::hasQuit() && !StopRequested()) {
            SDL_Event e;
            const bool readEvents = !steppedOn;
            steppedOn = false;
            while (readEvents && SDL_PollEvent(&e)) {
                input.Handle(e);
                // Keys, text, the mouse, touches and game pads are the player's input.
                if (e.type >= SDL_KEYDOWN && e.type < SDL_CLIPBOARDUPDATE) lastInput = summary.run.frames;
            }
            if (input.resized) {
                input.resized = false;
                resize();
            }
            if (engine::Runtime::hasQuit()) break;
            if (input.minimised()) {
                // A minimised game is paused, as on a phone: no frames until it is back.
                SDL_WaitEventTimeout(nullptr, 100);
                last = nextFrame = Clock::now();
                continue;
            }
            const auto frameStart = Clock::now();
            // A script plays the same frames as headless, so it does the same thing in a window. Left alone,
            // the window steps a frame it does not draw and the drawn one after it together, then sleeps out
            // both (it wakes half as often); the two share the time they stand for.
            const bool together = !DrawnThisFrame(summary.run.frames, lastInput);
            const double dt = hooks.before ? kFrame : timer.Next(Seconds(frameStart - last), together);
            last = frameStart;
            if (answerer) answerer->BeforeFrame(summary.run.frames + 1);
            if (hooks.before && !hooks.before()) break;
            const auto stepStart = Clock::now();
            engine::Runtime::Step(dt);
            times.Add(summary.run.frames + 1, Seconds(Clock::now() - stepStart) * 1000.0);
            ++summary.run.frames;
            ScriptedTouch::AfterFrame();
            if (hooks.after) hooks.after();
            played += dt;
            if (options.seconds && played >= *options.seconds) break;
            if (sdl && engine::Application::vSyncCount != vsync) {
                vsync = engine::Application::vSyncCount;
                SDL_RenderSetVSync(sdl, vsync > 0 ? 1 : 0);
            }
            // Frames keep a steady 60 a second; without vsync (or with nothing to draw) the loop sleeps
            // out the rest of the frame, and after a stall the schedule starts afresh.
            nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame));
            const auto now = Clock::now();
            if (nextFrame < now - std::chrono::milliseconds(50)) nextFrame = now;
            steppedOn = together;
            if (together) continue;
            if (nextFrame > now)
                SDL_Delay(static_cast<Uint32>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(nextFrame - now).count()));
        }
        engine::Runtime::RemoveSystem(token);
        times.Fill(summary.run);
        summary.run.gameSeconds = played;
        if (options.dumpUi) std::fputs(engine::ui::DumpUi().c_str(), stdout);
    }
    engine::Runtime::Quit();
    if (hasAudio) engine::Audio::SetBackend(nullptr);
    SDL_DestroyRenderer(sdl);
    engine::Clipboard::SetBackend({}, {});
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    record.Fill(summary);
    summary.run.wallSeconds = Seconds(Clock::now() - wallStart);
    return summary;
}

// ---- scripts ----

namespace {

// A software renderer drawing into a picture of the engine's screen size, as screenshots are drawn.
struct Offscreen {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::string error;

    Offscreen() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, engine::Screen::width(), engine::Screen::height(), 32,
                                                 SDL_PIXELFORMAT_RGBA32);
        sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (sdl == nullptr) error = std::string("no off-screen renderer: ") + SDL_GetError();
    }
    ~Offscreen() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;
};

}  // namespace

std::string WriteScreenshot(const std::string& file) {
    Offscreen target;
    if (target.sdl == nullptr) return target.error;
    {
        SdlRenderer renderer(target.sdl, target.surface);
        renderer.Draw(BuildDrawList(), SDL_Rect{0, 0, target.surface->w, target.surface->h});
    }
    if (IMG_SavePNG(target.surface, file.c_str()) != 0)
        return "couldn't write " + file + ": " + IMG_GetError();
    return {};
}

std::string WriteScreenshotLayers(const std::string& file, Kestrova::Screenshoter::ShotLayers layers,
                                  const std::vector<std::string>& roomCanvases) {
    using Kestrova::Screenshoter::ShotLayers;
    Offscreen target;
    if (target.sdl == nullptr) return target.error;
    DrawLayers which;
    which.room = layers != ShotLayers::Ui;
    which.interface = layers != ShotLayers::Gameplay;
    which.roomCanvases = roomCanvases;
    {
        SdlRenderer renderer(target.sdl, target.surface);
        renderer.clearTransparent = layers == ShotLayers::Ui;
        renderer.Draw(BuildDrawList(which), SDL_Rect{0, 0, target.surface->w, target.surface->h});
    }
    // A picture with nothing see-through is kept without its alpha channel: a smaller file.
    SDL_Surface* opaque = layers == ShotLayers::Ui
                              ? nullptr
                              : SDL_ConvertSurfaceFormat(target.surface, SDL_PIXELFORMAT_RGB24, 0);
    const std::string error = WritePng(opaque != nullptr ? opaque : target.surface, file);
    if (opaque != nullptr) SDL_FreeSurface(opaque);
    return error;
}

namespace {

// The screen or popup a text belongs to: texts of one are laid out together; a popup's texts may stand over
// the screen's below it.
std::string GroupOf(const std::string& path) {
    std::size_t end = 0;
    if (const auto popups = path.find("/Popups/"); popups != std::string::npos) {
        end = path.find('/', popups + 8);
    } else {
        for (int part = 0; part < 3 && end != std::string::npos; ++part) end = path.find('/', end + 1);
    }
    return path.substr(0, end);
}

// A text on its way somewhere (a tween moving or scaling it or a panel above it) is checked where it lands.
bool InMotion(const engine::GameObject* go) {
    for (; go != nullptr; go = go->parent()) {
        if (engine::Tweens::IsTweening(go->transform())) return true;
        const engine::Vector3 scale = go->transform()->localScale();
        if (std::fabs(scale.x - 1.0f) > 0.01f || std::fabs(scale.y - 1.0f) > 0.01f) return true;
    }
    return false;
}

bool Contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.w <= outer.x + outer.w + 0.5f && inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

}  // namespace

std::string CheckTexts() {
    Offscreen target;
    if (target.sdl == nullptr) return target.error;
    struct Placed {
        PixelRect rect;
        std::string path, group, text;
    };
    std::vector<Placed> placed;
    std::string report;
    {
        SdlRenderer renderer(target.sdl, target.surface);
        const DrawList list = BuildDrawList();
        const engine::ui::Graphic* last = nullptr;
        for (const DrawCommand& c : list.commands) {
            if (c.kind != DrawKind::Text || c.source == nullptr || c.source == last) continue;
            last = c.source;  // a text's shadow comes first; its letters are the same
            // A text a scroll view or mask cuts is meant to be cut.
            if (!Contains(c.clip, c.rect) || InMotion(c.source->gameObject())) continue;
            const SdlRenderer::TextExtent e = renderer.MeasureText(c);
            Placed p{e.rect, PathOf(*c.source->gameObject()), "",
                     static_cast<const engine::ui::Text*>(c.source)->plainText()};
            p.group = GroupOf(p.path);
            if (!e.fits) {
                char size[96];
                std::snprintf(size, sizeof size, " needs %.0f x %.0f px at %d px, its box is %.0f x %.0f",
                              e.rect.w, e.rect.h, e.pixels, c.rect.w, c.rect.h);
                report += "  " + p.path + " \"" + p.text + "\"" + size + "\n";
            }
            placed.push_back(std::move(p));
        }
    }
    // Letters of two texts of one screen on top of each other (a pixel of touching is not a clash).
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            if (a.group != b.group) continue;
            const PixelRect both = Intersect(a.rect, b.rect);
            if (both.w <= 1.0f || both.h <= 1.0f) continue;
            report += "  " + a.path + " \"" + a.text + "\" runs into " + b.path + " \"" + b.text + "\"\n";
        }
    return report;
}

int PlayScriptOnDesktop(const Options& options) {
    ScriptHost host;
    host.screenshot = WriteScreenshot;
    host.screenshotLayers = WriteScreenshotLayers;
    host.checkText = CheckTexts;
    return PlayScript(options, host, [](const Options& o, const FrameHooks& hooks) {
        if (!o.window) return RunHeadless(o, hooks);
        const DesktopSummary summary = RunWindow(o, hooks);
        if (!summary.error.empty()) std::fprintf(stderr, "tapcast: %s\n", summary.error.c_str());
        return summary.run;
    });
}

}  // namespace app::desktop

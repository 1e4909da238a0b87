// Drawing a busy screen with SDL's software renderer: the desktop fixture with about 260 widgets (tiles,
// labels, a filling bar, rich text, a mask, a faded group, 3D placeholders), every tile's colour changing
// each frame. Goal: under 4 ms a frame (median) at the 360 x 640 reference size.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "app/desktop/DesktopFixture.h"
#include "app/desktop/DrawList.h"
#include "app/desktop/SdlRenderer.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"

namespace {

void StartBusyScene(int width, int height) {
    static bool started = false;
    engine::Screen::SetResolution(width, height);
    if (started) return;
    started = true;
    (void)app::desktop::RegisterFixtureScene("busy");
    engine::SceneManager::LoadScene("Fixture-busy");
    engine::Runtime::Step(1.0 / 60.0);
}

// Walking the scene into a draw list (done every frame, drawn or not).
void BM_BuildDrawList(benchmark::State& state) {
    StartBusyScene(360, 640);
    for (auto _ : state) {
        engine::Runtime::Step(1.0 / 60.0);
        benchmark::DoNotOptimize(app::desktop::BuildDrawList());
    }
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMillisecond);

// A whole changed frame: step, build and draw into a window-sized picture.
void BM_DrawBusyFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = width * 16 / 9;
    StartBusyScene(width, height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        app::desktop::SdlRenderer renderer(sdl);
        int calls = 0;
        for (auto _ : state) {
            engine::Runtime::Step(1.0 / 60.0);
            calls = renderer.Draw(app::desktop::BuildDrawList(), SDL_Rect{0, 0, width, height}).drawCalls;
        }
        state.counters["draw_calls"] = calls;
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_DrawBusyFrame)->Arg(360)->Arg(720)->Unit(benchmark::kMillisecond);

}  // namespace

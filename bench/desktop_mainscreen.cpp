// Drawing the main screen (the room's placeholder shapes under the heads-up display) with SDL's software
// renderer at the 360 x 640 reference size. Goal: under 4 ms a frame (median), for a changed frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "app/GameBoot.h"
#include "app/desktop/DrawList.h"
#include "app/desktop/SdlRenderer.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Application.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/GameObject.h"
#include "core/CameraController.h"

namespace {

void EnsureMainScreen() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    const auto dir =
        std::filesystem::temp_directory_path() / ("tapcast-bench-draw-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    std::string error;
    (void)engine::Preferences::Open((dir / "prefs.sqlite").string(), &error);
    engine::Screen::SetResolution(360, 640);
    RegisterGameScenes();
    (void)PlayerData::Load();
    PlayerData::ProgressWrapper()->IsSelectCharacterActive(false);
    engine::SceneManager::LoadScene("Location7");  // the fullest room
    engine::Runtime::Run(2.0);
}

// Each frame the room turns a little, so every shape moves and nothing can be reused from the last frame.
void BM_DrawMainScreen(benchmark::State& state) {
    EnsureMainScreen();
    auto* camera = engine::GameObject::FindObjectOfType<CameraController>();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 360, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        app::desktop::SdlRenderer renderer(sdl, surface);
        int calls = 0;
        float yaw = 0.0f;
        // Pictures are read once, when first shown: a frame before timing reads them.
        renderer.Draw(app::desktop::BuildDrawList(), SDL_Rect{0, 0, 360, 640});
        for (auto _ : state) {
            yaw = yaw > 10.0f ? -10.0f : yaw + 0.5f;
            if (camera != nullptr && camera->rotatingTransform)
                camera->rotatingTransform->SetLocalEulerAngles({0, yaw, 0});
            engine::Runtime::Step(1.0 / 60.0);
            calls = renderer.Draw(app::desktop::BuildDrawList(), SDL_Rect{0, 0, 360, 640}).drawCalls;
        }
        state.counters["draw_calls"] = calls;
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_DrawMainScreen)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The main screen left alone as the window keeps it: two game frames, then the kept list built again (the
// streamer figure moving, the rest as it was) and only its changes drawn.
void BM_IdleMainScreenKeptFrame(benchmark::State& state) {
    EnsureMainScreen();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 360, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        app::desktop::SdlRenderer renderer(sdl, surface);
        app::desktop::DrawListBuilder builder;
        renderer.DrawChanges(builder.Build(), SDL_Rect{0, 0, 360, 640});
        std::size_t made = 0;
        double buildSeconds = 0.0;
        for (auto _ : state) {
            engine::Runtime::Step(1.0 / 60.0);
            engine::Runtime::Step(1.0 / 60.0);
            const auto start = std::chrono::steady_clock::now();
            const app::desktop::DrawList& list = builder.Build();
            buildSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            made = builder.made();
            renderer.DrawChanges(list, SDL_Rect{0, 0, 360, 640});
        }
        state.counters["made"] = static_cast<double>(made);
        state.counters["build_us"] =
            buildSeconds * 1e6 / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_IdleMainScreenKeptFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

// Drawing the main screen (the room's placeholder shapes under the heads-up display) with SDL's software
// renderer at the 360 x 640 reference size. Goal: under 4 ms a frame (median), for a changed frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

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

}  // namespace

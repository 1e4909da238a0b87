// Drawing the all-improvements popup with SDL's software renderer at the 360 x 640 reference size: the
// equipment list open over the garage, its tabs with their badges, the list scrolled a little every frame
// so no frame repeats the last. Goal: under 5 ms a frame (median), the pictures read before timing.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/GameBoot.h"
#include "app/desktop/DrawList.h"
#include "app/desktop/SdlRenderer.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Application.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "ui/UIController.h"
#include "ui/popups/AllImprovementsPopup.h"

namespace {

// The garage of a player past the start with money for some rows, the popup open on its equipment tab.
AllImprovementsPopup* EnsurePopup() {
    static AllImprovementsPopup* popup = nullptr;
    static bool tried = false;
    if (tried) return popup;
    tried = true;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tapcast-bench-upgrades-draw-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    std::string error;
    (void)engine::Preferences::Open((dir / "prefs.sqlite").string(), &error);
    engine::Screen::SetResolution(360, 640);
    RegisterGameScenes();
    (void)PlayerData::Load();
    auto* progress = PlayerData::ProgressWrapper();
    progress->IsFirstSession(false);
    progress->IsSelectCharacterActive(false);
    (void)PlayerData::ResourcesWrapper()->AddCurrency(Data::CurrencyType::Soft, 2000);
    engine::SceneManager::LoadScene("Location0");
    engine::Runtime::Run(2.0);
    if (UIController::instance == nullptr) return nullptr;
    popup = dynamic_cast<AllImprovementsPopup*>(
        UIController::instance->OpenAllImprovementsPopup(static_cast<int32_t>(PopupType::equipment)));
    // The opening animation ends and the badges take their first tick.
    engine::Runtime::Run(2.0);
    return popup;
}

void BM_DrawAllImprovementsPopup(benchmark::State& state) {
    AllImprovementsPopup* popup = EnsurePopup();
    if (popup == nullptr) {
        state.SkipWithError("the popup did not open");
        return;
    }
    engine::ui::ScrollRect* scroll = popup->PanelOf(PopupType::equipment)->scroll.get();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 360, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        app::desktop::SdlRenderer renderer(sdl, surface);
        int calls = 0;
        float position = 1.0f;
        // Pictures are read once, when first shown: one round of the scroll before timing reads every one.
        for (float p = 1.0f; p >= 0.0f; p -= 0.05f) {
            scroll->SetVerticalNormalizedPosition(p);
            engine::Runtime::Step(1.0 / 60.0);
            renderer.Draw(app::desktop::BuildDrawList(), SDL_Rect{0, 0, 360, 640});
        }
        for (auto _ : state) {
            position = position <= 0.0f ? 1.0f : position - 0.05f;
            scroll->SetVerticalNormalizedPosition(position);
            engine::Runtime::Step(1.0 / 60.0);
            calls = renderer.Draw(app::desktop::BuildDrawList(), SDL_Rect{0, 0, 360, 640}).drawCalls;
        }
        state.counters["draw_calls"] = calls;
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_DrawAllImprovementsPopup)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

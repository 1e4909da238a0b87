// Drawing the main screen while a stream records and the chat posts at the fastest pace the tables allow
// (the delay of the top chat level), with SDL's software renderer at the 360 x 640 reference size. Each
// iteration steps one game frame and draws it, so the panel's timer, the moving chat lines and the counted
// taps are all in the picture. Goal: under 4 ms a frame (median).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>
#include <string>

#include "app/GameBoot.h"
#include "app/desktop/DrawList.h"
#include "app/desktop/SdlRenderer.h"
#include "core/StreamController.h"
#include "core/chat/ChatController.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Application.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"

namespace {

void EnsureRecordingScreen() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    const auto dir =
        std::filesystem::temp_directory_path() / ("tapcast-bench-streamdraw-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    std::string error;
    (void)engine::Preferences::Open((dir / "prefs.sqlite").string(), &error);
    engine::Screen::SetResolution(360, 640);
    RegisterGameScenes();
    (void)PlayerData::Load();
    auto* progress = PlayerData::ProgressWrapper();
    progress->IsSelectCharacterActive(false);
    progress->IsFirstSession(false);
    progress->AddLevel(19);          // the chat's shortest delay
    progress->ActiveStreamCount(3);  // an hour-long recording, so it runs through the measurement
    engine::SceneManager::LoadScene("Location0");
    engine::Runtime::Run(2.0);
    if (StreamController* stream = StreamController::instance)
        (void)stream->StartStream(StreamGame{1, "stream_game_1", "", "", ""});
    // Long enough for the chat to fill its column.
    engine::Runtime::Run(10.0);
}

void BM_DrawStreamAndChatFrame(benchmark::State& state) {
    EnsureRecordingScreen();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 360, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        app::desktop::SdlRenderer renderer(sdl);
        int calls = 0;
        for (auto _ : state) {
            engine::Runtime::Step(1.0 / 60.0);
            calls = renderer.Draw(app::desktop::BuildDrawList(), SDL_Rect{0, 0, 360, 640}).drawCalls;
        }
        state.counters["draw_calls"] = calls;
        state.counters["recording"] =
            StreamController::instance != nullptr &&
                    StreamController::instance->State() == StreamController::StreamState::Recording
                ? 1
                : 0;
        state.counters["chat_lines"] =
            ChatController::instance != nullptr ? ChatController::instance->LineCount() : 0;
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_DrawStreamAndChatFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

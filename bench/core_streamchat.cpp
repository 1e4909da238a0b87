// A location scene with a stream recording and the chat posting at the fastest pace the tables allow (the
// delay of the top chat level), headless: one frame (goal: median under 80 us), and the heap the game holds
// after one game minute and after one game hour of it (goal: the same; the chat's lines are pooled and
// its history bounded).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameBoot.h"
#include "core/MainController.h"
#include "core/Metronome.h"
#include "core/ParameterController.h"
#include "core/StreamController.h"
#include "core/chat/ChatController.h"
#include "core/chat/ChatMessageContainer.h"
#include "data/save/PlayerData.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "ui/UIController.h"

namespace {

// The bytes the process holds on the heap (every allocation, so the figure covers the whole scene).
long long HeapInUse() {
    return static_cast<long long>(mallinfo2().uordblks);
}

}  // namespace

namespace {

ChatController* chat = nullptr;

void EnsureScene() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    const auto dir =
        std::filesystem::temp_directory_path() / ("tapcast-bench-streamchat-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    std::string error;
    (void)engine::Preferences::Open((dir / "prefs.sqlite").string(), &error);
    RegisterGameComponents();
    (void)PlayerData::Load();
    auto* progress = PlayerData::ProgressWrapper();
    progress->IsSelectCharacterActive(false);
    progress->AddLevel(19);          // the chat's shortest delay
    progress->ActiveStreamCount(3);  // an hour-long recording, so it runs through the measurements

    auto* root = engine::GameObject::Create("MainGame");
    auto* metronome = engine::GameObject::Create("Metronome", root->transform())->AddComponent<Metronome>();
    engine::GameObject::Create("UI", root->transform())->AddComponent<UIController>();
    auto* stream = engine::GameObject::Create("Stream", root->transform())->AddComponent<StreamController>();
    engine::GameObject::Create("Parameters", root->transform())->AddComponent<ParameterController>();
    chat = engine::GameObject::Create("Chat", root->transform())->AddComponent<ChatController>();
    auto* main = root->AddComponent<MainController>();
    main->metronome = metronome;
    main->sceneName = {"L0"};
    engine::Runtime::Step(1.0 / 60.0);
    (void)stream->StartStream(StreamGame{1, "stream_game_1", "", "", ""});
    engine::Runtime::Run(5.0, 1.0 / 60.0);
}

void BM_StreamAndChatFrame(benchmark::State& state) {
    EnsureScene();
    for (auto _ : state) engine::Runtime::Step(1.0 / 60.0);
    state.counters["chat_delay_s"] = chat->targetTime();
}
BENCHMARK(BM_StreamAndChatFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ChatHeapAfterAnHour(benchmark::State& state) {
    EnsureScene();
    for (auto _ : state) {
        engine::Runtime::Run(60.0, 1.0 / 60.0);
        const long long minute = HeapInUse();
        const int linesMinute = chat->LineCount();
        engine::Runtime::Run(3600.0, 1.0 / 60.0);
        const long long hour = HeapInUse();
        state.counters["heap_after_minute_B"] = static_cast<double>(minute);
        state.counters["heap_after_hour_B"] = static_cast<double>(hour);
        state.counters["heap_growth_B"] = static_cast<double>(hour - minute);
        state.counters["chat_lines_minute"] = linesMinute;
        state.counters["chat_lines_hour"] = chat->LineCount();
        state.counters["history_messages"] = ChatMessageContainer::instance->MessageList().GetCount();
    }
}
BENCHMARK(BM_ChatHeapAfterAnHour)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Popups and tap feedback, headless. Goals: opening a popup from its template, its show tween and its close
// under 1 ms of work each; a frame with one popup open under 30 us median; 100 taps a second for 10 game
// minutes with effects and sounds keeps its memory after the first minute (resident memory is reported at
// 1 and 10 minutes) and never exhausts a pool into a crash.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/GameBoot.h"
#include "core/CustomeSoundController.h"
#include "core/SoundController.h"
#include "core/TapGenerator.h"
#include "data/save/PlayerData.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/Template.h"
#include "engine/Tween.h"
#include "ui/UIController.h"
#include "ui/popups/UIPopupController.h"

namespace {

// A reward popup built from the shared pieces, as a popup type's template would be.
constexpr const char* kPopup = R"({
  "name": "BenchPopup", "rect": {"sizeDelta": [328, 380]},
  "components": [{"type": "BasePopup", "popupType": "Donate", "adsRewardButton": "@Buttons/VideoButton",
    "buttons": ["@Buttons/TakeButton"]}],
  "children": [
    {"template": "Popups/Panel"},
    {"template": "Popups/Title", "components": [{"type": "Kestrova::Localization::LocalizeText", "Id": "reward_pick_up"}]},
    {"template": "Popups/CloseButton", "components": [{"type": "Button", "onClick": [{"target": "@", "component": "BasePopup", "method": "Hide"}]}]},
    {"template": "Popups/RewardRow"},
    {"name": "Buttons", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 20], "sizeDelta": [-24, 60]},
     "children": [
       {"template": "Popups/TakeButton", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [144, 56]},
        "components": [{"type": "Button", "onClick": [{"target": "@", "component": "BasePopup", "method": "Hide"}]}]},
       {"template": "Popups/VideoButton", "rect": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5], "sizeDelta": [144, 56]},
        "components": [{"type": "Button", "onClick": [{"target": "@", "component": "BasePopup", "method": "OnAdsRewardButtonClick"}]}]}
     ]}
  ]
})";

// The JSON is parsed on the first call and kept for the life of the process, so repeated openings
// measure building the objects and not parsing the text.
std::shared_ptr<const engine::TemplateData> PopupData() {
    static std::shared_ptr<const engine::TemplateData> data =
        engine::Templates::Parse(kPopup, "BenchPopup.json");
    return data;
}

UIPopupController* Layer() {
    static UIPopupController* registry = nullptr;
    if (registry) return registry;
    const auto dir =
        std::filesystem::temp_directory_path() / ("tapcast-bench-popups-" + std::to_string(::getpid()));
    // The folder has to exist before the preferences are opened, because SQLite creates a missing
    // database file but not the directories above it.
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    std::string error;
    (void)engine::Preferences::Open((dir / "prefs.sqlite").string(), &error);
    // Templates name their components by type, so the types are registered before the first
    // template is instantiated.
    RegisterGameComponents();
    (void)PlayerData::Load();
    registry = engine::Instantiate("Popups/PopupLayer")->GetComponent<UIPopupController>();
    registry->Init();
    engine::Runtime::Run(0.1);
    return registry;
}

// The first two fields of statm are the total and the resident size, both in pages. With 4096-byte
// pages each page counts as 4 KB, so 2500 resident pages give 10000. If the file cannot be opened
// or read, the result is 0.
long ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

void BM_PopupOpenFromTemplate(benchmark::State& state) {
    UIPopupController* registry = Layer();
    for (auto _ : state) {
        engine::GameObject* go = engine::Instantiate(*PopupData(), registry->parent->transform(), nullptr);
        BasePopup* popup = go->GetComponent<BasePopup>();
        // The registry's list is replaced by the new popup alone, so a request for Donate, the
        // type set in the template, cannot find another popup of that type.
        registry->popup = {popup};
        benchmark::DoNotOptimize(registry->ShowPopupByType(PopupType::Donate));
        // Hiding and destroying are kept off the clock; the figure covers building the objects,
        // listing the popup and showing it.
        state.PauseTiming();
        popup->ForceFlag = true;
        popup->Hide();
        engine::DestroyImmediate(go);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PopupOpenFromTemplate)->Unit(benchmark::kMicrosecond);

// Opening and the whole 0.25 s tween, stepped as the frames would.
void BM_PopupShowTween(benchmark::State& state) {
    // One popup is built up front and reused. It is shown directly and not through the registry,
    // so neither instantiation nor the lookup by type is in the figure.
    UIPopupController* registry = Layer();
    engine::GameObject* go = engine::Instantiate(*PopupData(), registry->parent->transform(), nullptr);
    BasePopup* popup = go->GetComponent<BasePopup>();
    for (auto _ : state) {
        popup->Show();
        // Sixteen steps of 1/60 s make about 0.267 s, just past the 0.25 s tween; fifteen would
        // land on its very end, where rounding could leave it unfinished. Only the tweens are
        // advanced, not a whole runtime frame.
        for (int i = 0; i < 16; ++i) engine::Tweens::Update(1.0f / 60.0f, 1.0f / 60.0f);
        state.PauseTiming();
        popup->ForceFlag = true;
        popup->Hide();
        state.ResumeTiming();
    }
    engine::DestroyImmediate(go);
}
BENCHMARK(BM_PopupShowTween)->Unit(benchmark::kMicrosecond);

// The mirror image of the show benchmark: here opening and its tween run with the timer paused,
// and the closing is what is timed.
void BM_PopupClose(benchmark::State& state) {
    UIPopupController* registry = Layer();
    engine::GameObject* go = engine::Instantiate(*PopupData(), registry->parent->transform(), nullptr);
    BasePopup* popup = go->GetComponent<BasePopup>();
    for (auto _ : state) {
        state.PauseTiming();
        popup->Show();
        for (int i = 0; i < 16; ++i) engine::Tweens::Update(1.0f / 60.0f, 1.0f / 60.0f);
        state.ResumeTiming();
        // Hide is called without setting ForceFlag, unlike the clean-up in the other benchmarks,
        // and the tween steps that follow it belong to the measured time.
        popup->Hide();
        for (int i = 0; i < 16; ++i) engine::Tweens::Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    engine::DestroyImmediate(go);
}
BENCHMARK(BM_PopupClose)->Unit(benchmark::kMicrosecond);

void BM_FrameWithOnePopupOpen(benchmark::State& state) {
    UIPopupController* registry = Layer();
    engine::GameObject* go = engine::Instantiate(*PopupData(), registry->parent->transform(), nullptr);
    registry->popup = {go->GetComponent<BasePopup>()};
    registry->ShowPopupByType(PopupType::Donate);
    // Three seconds pass before measuring, far longer than the show tween, so the loop times
    // frames of a settled popup.
    engine::Runtime::Run(3.0);
    for (auto _ : state) engine::Runtime::Step(1.0 / 60.0);
    go->GetComponent<BasePopup>()->ForceFlag = true;
    go->GetComponent<BasePopup>()->Hide();
    engine::DestroyImmediate(go);
}
BENCHMARK(BM_FrameWithOnePopupOpen)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 100 taps a second on the main screen: a tap effect each from a pool of 12 and the tap cue, for 10 game
// minutes at 60 frames a second.
void BM_TapsWithEffectsAndSounds(benchmark::State& state) {
    // Called for its side effects: the data folder, the preferences, the registered components and
    // the loaded save. The registry itself is not needed here.
    Layer();
    auto* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->transform()->SetPosition({0, 1, -10});
    cameraObject->AddComponent<engine::Camera>();
    auto* taps = engine::GameObject::Create("Taps")->AddComponent<TapGenerator>();
    // The pool size is set before Init, so that it is already in place when Init runs.
    taps->prewarmCount = 12;
    taps->Init();
    long atOneMinute = 0, atTenMinutes = 0;
    for (auto _ : state) {
        constexpr int kFramesPerSecond = 60;
        double owed = 0;
        for (int frame = 1; frame <= 10 * 60 * kFramesPerSecond; ++frame) {
            // A frame owes 100/60, about 1.67 taps, and the fraction is carried over. The first
            // frame fires one tap and keeps 0.67, the second reaches 2.33 and fires two, the third
            // reaches about 2 and fires two more. Dropping the remainder would give 60 taps a
            // second instead of 100.
            owed += 100.0 / kFramesPerSecond;
            for (; owed >= 1.0; owed -= 1.0) {
                UIController::OnClickPositionEvent.Invoke({180, 320, 0});
                CustomeSoundController::PlayStreamTap();
            }
            engine::Runtime::Step(1.0 / kFramesPerSecond);
            // Frame 3600 ends the first minute. By then start-up allocations are behind, so this
            // is the baseline for the reading taken after frame 36000; growth between the two
            // shows memory that is not being reused.
            if (frame == 60 * kFramesPerSecond) atOneMinute = ResidentKb();
        }
        atTenMinutes = ResidentKb();
    }
    state.counters["rss_kb_1min"] = static_cast<double>(atOneMinute);
    state.counters["rss_kb_10min"] = static_cast<double>(atTenMinutes);
    // Effects in use and effects waiting are added up, giving the pool's whole size at the end, to
    // be compared with the 12 it was prewarmed with.
    state.counters["tap_effects_pooled"] = taps->activeCount() + taps->passiveCount();
    taps->Destroy();
}
// A single iteration is already ten game minutes and some 60,000 taps. Fixing the count at one
// also keeps the one-minute reading from being taken in a process that has already played through
// an earlier round.
BENCHMARK(BM_TapsWithEffectsAndSounds)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

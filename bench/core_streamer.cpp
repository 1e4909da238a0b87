// The streamer, headless in a running location scene: one frame of the figure's work (its controller, the
// body's three-layer state machine and blend, the three face state machines and the placeholder drawing;
// goal: under 30 us), opening the dressing room with every slot's list made, item by item (goal: under
// 5 ms), and one hair colour painted on both figures, as each colour tried on asks (goal: under 5 us).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/GameBoot.h"
#include "core/character/SexController.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Application.h"
#include "engine/Object.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "progression/wardrobe/DressingRoomController.h"
#include "ui/popups/DressingRoomPopup.h"
#include "ui/popups/UIDressingRoomItem.h"

namespace {

void EnsureScene() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    const auto dir =
        std::filesystem::temp_directory_path() / ("tapcast-bench-streamer-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    std::string error;
    (void)engine::Preferences::Open((dir / "prefs.sqlite").string(), &error);
    RegisterGameScenes();
    (void)PlayerData::Load();
    PlayerData::ProgressWrapper()->IsSelectCharacterActive(false);
    engine::SceneManager::LoadScene("Location0");
    engine::Runtime::Run(2.0);
    if (SexController::instance == nullptr) std::fputs("the streamer did not come up\n", stderr);
}

void BM_StreamerFigureFrame(benchmark::State& state) {
    EnsureScene();
    StreamerRig* rig = SexController::instance->CurrentRig();
    CharacterController& controller = *rig->characterController;
    engine::Animator& body = *rig->animator;
    FaceEmotionsTest& face = *rig->face;
    auto* view = controller.gameObject()->GetComponent<StreamerFigureView>();
    constexpr float dt = 1.0f / 60.0f;
    int frame = 0;
    for (auto _ : state) {
        // A layer blend runs a third of the time, as it would around the dressing room.
        if (++frame % 60 == 0) controller.ShowAnimationHandler(DressRoomTransitionType::outChair);
        controller.OnClickHandler();
        controller.CustomeUpdate();
        body.Advance(dt);
        for (const auto& part : face.faceGroupControllers) part->animator->Advance(dt);
        view->LateUpdate();
        benchmark::DoNotOptimize(controller.activity);
    }
}
BENCHMARK(BM_StreamerFigureFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OpenDressingRoomWithEverySlot(benchmark::State& state) {
    EnsureScene();
    DressingRoomController& room = *DressingRoomController::instance;
    DressingRoomPopup& popup = *room.popup;
    for (auto _ : state) {
        state.PauseTiming();
        // Every list is made afresh, as at the first opening in a scene.
        for (auto& panel : popup.panel) {
            for (auto& cell : panel->elements) {
                if (cell) engine::Destroy(cell->gameObject());
            }
            panel->elements.clear();
            panel->isInited = false;
        }
        engine::Runtime::Step(1.0 / 60.0);
        state.ResumeTiming();
        room.SetActive(true);
        room.TransitionFinishedHandler(DressRoomTransitionType::outChair);
        for (int slot = 0; slot < Data::VisualTypeCount; ++slot)
            popup.Show(static_cast<Data::VisualType>(slot));
        state.PauseTiming();
        room.TransitionFinishedHandler(DressRoomTransitionType::inStanding);
        room.SetActive(false);
        room.TransitionFinishedHandler(DressRoomTransitionType::outStanding);
        room.TransitionFinishedHandler(DressRoomTransitionType::inChair);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDressingRoomWithEverySlot)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PaintHairColour(benchmark::State& state) {
    EnsureScene();
    auto* painter = engine::GameObject::FindObjectOfType<HairColorController>();
    if (painter == nullptr) {
        state.SkipWithError("no hair colour controller in the scene");
        return;
    }
    int colour = 0;
    for (auto _ : state) {
        painter->Paint(colour);
        colour = (colour + 1) % 4;
    }
}
BENCHMARK(BM_PaintHairColour)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

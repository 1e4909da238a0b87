// The all-improvements popup, headless. Goals: opening it with every row of every tab built (equipment,
// clothes, the location's improvements) under 5 ms; a frame while its list scrolls under 100 us.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameBoot.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Object.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "ui/UIController.h"
#include "ui/popups/AllImprovementsPopup.h"
#include "ui/popups/UIPopupController.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The garage of a player past the start, once per process.
bool EnsureLocationScene() {
    static bool ready = false;
    if (ready) return UIController::instance != nullptr;
    ready = true;
    const auto dir =
        std::filesystem::temp_directory_path() / ("tapcast-bench-upgrades-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    std::string error;
    (void)engine::Preferences::Open((dir / "prefs.sqlite").string(), &error);
    RegisterGameScenes();
    (void)PlayerData::Load();
    auto* progress = PlayerData::ProgressWrapper();
    progress->IsFirstSession(false);
    progress->IsSelectCharacterActive(false);
    engine::SceneManager::LoadScene("Location0");
    engine::Runtime::Run(2.0);
    return UIController::instance != nullptr;
}

int RowCount(const AllImprovementsPopup& popup) {
    int rows = 0;
    for (const auto& panel : popup.panel)
        if (panel) rows += static_cast<int>(panel->Rows().size());
    return rows;
}

// A fresh popup each time, so every row is built from its template: the first opening in a scene.
void BM_OpenAllImprovementsWithEveryRow(benchmark::State& state) {
    if (!EnsureLocationScene()) {
        state.SkipWithError("no location scene");
        return;
    }
    engine::Transform* parent = UIPopupController::instance()->parent->transform();
    int rows = 0;
    for (auto _ : state) {
        auto* popup =
            engine::Instantiate("Popups/AllImprovementsPopup", parent)->GetComponent<AllImprovementsPopup>();
        popup->Show();
        popup->Setup(PopupType::equipment);
        popup->ShowPanel(PopupType::visual);
        popup->ShowPanel(PopupType::improvements);
        rows = RowCount(*popup);
        state.PauseTiming();
        popup->ForceFlag = true;
        popup->Hide();
        engine::Destroy(popup->gameObject());
        engine::Runtime::Step(kFrame);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenAllImprovementsWithEveryRow)->Unit(benchmark::kMillisecond);

// One headless frame while the equipment list is dragged along.
void BM_ScrollingFrame(benchmark::State& state) {
    if (!EnsureLocationScene()) {
        state.SkipWithError("no location scene");
        return;
    }
    auto* popup = dynamic_cast<AllImprovementsPopup*>(
        UIController::instance->OpenAllImprovementsPopup(static_cast<int32_t>(PopupType::equipment)));
    if (popup == nullptr) {
        state.SkipWithError("the popup was refused");
        return;
    }
    engine::Runtime::Run(1.0);
    engine::ui::ScrollRect* scroll = popup->PanelOf(PopupType::equipment)->scroll.get();
    float position = 1.0f;
    for (auto _ : state) {
        position = position <= 0.0f ? 1.0f : position - 0.05f;
        scroll->SetVerticalNormalizedPosition(position);
        engine::Runtime::Step(kFrame);
    }
    popup->ForceFlag = true;
    popup->Hide();
}
BENCHMARK(BM_ScrollingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

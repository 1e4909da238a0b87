// The store opened on its packs page, headless: every offered pack's tile with a chip per item is built anew
// on each opening, the grid of single items once and then refreshed. Goal: as the store with every row,
// under 5 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameBoot.h"
#include "data/config/RemoteConfig.h"
#include "data/save/PlayerData.h"
#include "engine/Application.h"
#include "engine/Instantiate.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "ui/popups/StorePopup.h"
#include "ui/popups/StorePopupPacks.h"
#include "ui/popups/UIPopupController.h"

namespace {

UIPopupController* Layer() {
    static UIPopupController* registry = nullptr;
    if (registry) return registry;
    const auto dir =
        std::filesystem::temp_directory_path() / ("tapcast-bench-packs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    std::string error;
    (void)engine::Preferences::Open((dir / "prefs.sqlite").string(), &error);
    RegisterGameComponents();
    (void)PlayerData::Load();
    // The built-in clothes prices, as the game reads them at start.
    RemoteConfig::RemoteConfig::UpdateStorePrices();
    registry = engine::Instantiate("Popups/PopupLayer")->GetComponent<UIPopupController>();
    registry->Init();
    engine::Runtime::Run(0.1);
    return registry;
}

void BM_StoreOpenOnThePacksPage(benchmark::State& state) {
    UIPopupController* registry = Layer();
    for (auto _ : state) {
        BasePopup* store =
            registry->ShowPopupByType(PopupType::StorePopup, {StorePopup::StoreTabType::Packs});
        benchmark::DoNotOptimize(store);
        state.PauseTiming();
        if (auto* page = store ? store->GetComponentInChildren<StorePacksPage>() : nullptr) {
            state.counters["tiles"] = static_cast<double>(page->packItems.size());
            state.counters["cells"] = static_cast<double>(page->uiItems.size());
        }
        if (store) {
            store->ForceFlag = true;
            store->Hide();
        }
        engine::Runtime::Run(0.5);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreOpenOnThePacksPage)->Unit(benchmark::kMillisecond);

}  // namespace

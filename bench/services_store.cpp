// The store and the offers, headless. Goals: the offer scheduler's check each second under 20 us (with the
// beginner pack still to take, and taken so that every pack offer is weighed); opening the store with every
// row under 5 ms; the open store's rows at a tact of the metronome.
#include <benchmark/benchmark.h>

#include "bench/support/PopupLayerBench.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameBoot.h"
#include "core/Metronome.h"
#include "data/save/PlayerData.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "progression/offers/BeginnerPackController.h"
#include "progression/offers/OffersController.h"
#include "ui/popups/UIPopupController.h"

namespace {

UIPopupController* Layer() {
    return benchsupport::PopupLayer("store");
}

Offers::OffersController* Scheduler() {
    static Offers::OffersController* controller = nullptr;
    if (controller) return controller;
    Layer();
    controller = engine::GameObject::Create("Offers")->AddComponent<Offers::OffersController>();
    controller->Init();
    controller->offersInactivityInterval = 0;
    return controller;
}

void BM_OfferSchedulerCheck(benchmark::State& state) {
    Offers::OffersController* controller = Scheduler();
    engine::Preferences::SetInt(BeginnerPackController::kBoughtKey, static_cast<int>(state.range(0)));
    // Past every offer's minimum level, so the taken pack leaves all nine pack offers to weigh.
    while (PlayerData::ProgressWrapper()->Level() < 10) PlayerData::ProgressWrapper()->LevelUp();
    for (auto _ : state) benchmark::DoNotOptimize(controller->GetAvailableOffer());
    engine::Preferences::DeleteKey(BeginnerPackController::kBoughtKey);
}
BENCHMARK(BM_OfferSchedulerCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StoreOpenWithEveryRow(benchmark::State& state) {
    UIPopupController* registry = Layer();
    engine::Preferences::SetInt("beginner_pack_strt", 1);
    for (auto _ : state) {
        BasePopup* store = registry->ShowPopupByType(PopupType::StorePopup);
        benchmark::DoNotOptimize(store);
        state.PauseTiming();
        if (store) {
            store->ForceFlag = true;
            store->Hide();
        }
        engine::Runtime::Run(0.5);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreOpenWithEveryRow)->Unit(benchmark::kMillisecond);

// The open store's rows at each tact of the game's metronome: each pack row reads the connection and
// writes its amount and price.
void BM_StoreRowsAtATact(benchmark::State& state) {
    UIPopupController* registry = Layer();
    BasePopup* store = registry->ShowPopupByType(PopupType::StorePopup);
    engine::Runtime::Run(0.5);
    for (auto _ : state) Metronome::TactPassedEvent.Invoke();
    if (store) {
        store->ForceFlag = true;
        store->Hide();
    }
    engine::Runtime::Run(0.5);
}
BENCHMARK(BM_StoreRowsAtATact)->Unit(benchmark::kMicrosecond);

}  // namespace

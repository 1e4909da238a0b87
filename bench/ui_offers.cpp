// The offers outside the store, headless. Goal: opening the no-ads offer and the premium-spin offer takes
// under 1 ms of work each, whether the popup already sits in the popup layer or is built from its template.
#include <benchmark/benchmark.h>

#include "bench/support/PopupLayerBench.h"

#include <unistd.h>

#include <any>
#include <filesystem>
#include <string>

#include "app/GameBoot.h"
#include "data/save/PlayerData.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "ui/popups/UIPopupController.h"

namespace {

UIPopupController* Layer() {
    return benchsupport::PopupLayer("offers");
}

struct Offer {
    PopupType type;
    const char* templateName;
    PopupArgs args;
};

Offer OfferFor(int index) {
    if (index == 0) return {PopupType::NoAdsOffer, "Popups/NoAdsOfferPopup", {}};
    return {PopupType::PremiumSpinPopup, "Popups/PremiumSpinPopup", {std::any(true)}};
}

void Close(BasePopup* popup) {
    popup->ForceFlag = true;
    popup->Hide();
}

// The popup of the layer opened by type: show, init and arguments.
void BM_OfferOpen(benchmark::State& state) {
    UIPopupController* registry = Layer();
    const Offer offer = OfferFor(static_cast<int>(state.range(0)));
    state.SetLabel(offer.templateName);
    for (auto _ : state) {
        BasePopup* popup = registry->ShowPopupByType(offer.type, offer.args);
        benchmark::DoNotOptimize(popup);
        state.PauseTiming();
        if (popup == nullptr) {
            state.SkipWithError("the offer did not open");
            break;
        }
        Close(popup);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OfferOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Built from its template into the layer, then opened.
void BM_OfferBuildAndOpen(benchmark::State& state) {
    UIPopupController* registry = Layer();
    const Offer offer = OfferFor(static_cast<int>(state.range(0)));
    state.SetLabel(offer.templateName);
    const auto kept = registry->popup;
    for (auto _ : state) {
        engine::GameObject* go = engine::Instantiate(offer.templateName, registry->parent->transform());
        BasePopup* popup = go->GetComponent<BasePopup>();
        registry->popup = {popup};
        benchmark::DoNotOptimize(registry->ShowPopupByType(offer.type, offer.args));
        state.PauseTiming();
        Close(popup);
        engine::DestroyImmediate(go);
        state.ResumeTiming();
    }
    registry->popup = kept;
}
BENCHMARK(BM_OfferBuildAndOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

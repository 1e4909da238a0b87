// The audience popups, headless, in the real popup layer. Goals: each opens in under 1 ms of work (the
// registry's show, the popup's own set-up of its texts and sums); a frame with one of them open stays
// under 60 us.
#include <benchmark/benchmark.h>

#include "bench/support/PopupLayerBench.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameBoot.h"
#include "data/save/PlayerData.h"
#include "engine/Application.h"
#include "engine/Instantiate.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "ui/popups/MoneyBoxPopup.h"
#include "ui/popups/UIPopupController.h"

namespace {

// The name counts only on the first call in the program, when the data folder is made. Later calls
// return the same registry, so the benchmarks here share one layer and one save.
UIPopupController* Layer() {
    return benchsupport::PopupLayer("audience");
}

// A failed show comes back as null: the cast of a null popup is null too, so the set-up is passed
// over and the caller has to check.
BasePopup* Open(UIPopupController* registry, PopupType type) {
    BasePopup* popup = registry->ShowPopupByType(type);
    if (auto* box = dynamic_cast<MoneyBoxPopup*>(popup)) {
        // The away time is a static member, so it is put in place before Setup runs. 7200 seconds
        // is two hours.
        MoneyBoxPopup::awaySeconds = 7200;
        box->Setup(MoneyBoxMode::RewardAndHardButtons, nullptr);
    }
    return popup;
}

void Close(BasePopup* popup) {
    if (popup == nullptr) return;
    popup->ForceFlag = true;
    popup->Hide();
}

// The benchmarks' argument is an index into this list, so its order decides which run measures
// which popup.
constexpr PopupType kTypes[] = {PopupType::newLevel,
                                PopupType::newRank,
                                PopupType::CurrentRank,
                                PopupType::MoneyBox,
                                PopupType::Donate,
                                PopupType::Subscriber,
                                PopupType::NewSponsor,
                                PopupType::question,
                                PopupType::question_money,
                                PopupType::ConferenceInvitation,
                                PopupType::ConferenceQuestion,
                                PopupType::ConferenceReward};

void BM_AudiencePopupOpen(benchmark::State& state) {
    UIPopupController* registry = Layer();
    const PopupType type = kTypes[state.range(0)];
    state.SetLabel(std::string(engine::reflect::EnumNames<PopupType>::names[static_cast<int>(type)]));
    for (auto _ : state) {
        BasePopup* popup = Open(registry, type);
        benchmark::DoNotOptimize(popup);
        state.PauseTiming();
        if (popup == nullptr) state.SkipWithError("the popup did not open");
        Close(popup);
        // One frame runs with the timer stopped, so whatever the closing leaves for the next frame
        // is not charged to the next opening.
        engine::Runtime::Step(1.0 / 60.0);
        state.ResumeTiming();
    }
}
// DenseRange includes both ends, hence the minus one: twelve types give the arguments 0 to 11.
BENCHMARK(BM_AudiencePopupOpen)->DenseRange(0, std::size(kTypes) - 1)->Unit(benchmark::kMicrosecond);

// A frame with the popup open and its show tween finished, as the player looks at it.
void BM_FrameWithAudiencePopupOpen(benchmark::State& state) {
    UIPopupController* registry = Layer();
    const PopupType type = kTypes[state.range(0)];
    state.SetLabel(std::string(engine::reflect::EnumNames<PopupType>::names[static_cast<int>(type)]));
    BasePopup* popup = Open(registry, type);
    if (popup == nullptr) {
        state.SkipWithError("the popup did not open");
        return;
    }
    // Half a second outlasts the show tween, so the loop measures a popup at rest.
    engine::Runtime::Run(0.5);
    for (auto _ : state) engine::Runtime::Step(1.0 / 60.0);
    // The layer outlives this benchmark, so the popup is closed before the next type is measured
    // on it.
    Close(popup);
    engine::Runtime::Step(1.0 / 60.0);
}
BENCHMARK(BM_FrameWithAudiencePopupOpen)->DenseRange(0, std::size(kTypes) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

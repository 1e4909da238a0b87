/*
 * Lends effects out of a fixed pool: Init fills the passive list, Take moves the front one to the
 * active list and listens for its end, and Return puts it at the back and calls OnFXCompleted. One
 * subclass starts effects from screen clicks, the other plays a second pool's effect at the
 * landing point. Init has to run before the first Play, which otherwise finds nothing to lend.
 */
#include "core/TapGenerator.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Instantiate.h"
#include "ui/UIController.h"

void TapGeneratorBase::Init() {
    BaseController::Init();
    if (prewarmed_) return;
    prewarmed_ = true;
    engine::Transform* under = parent ? parent->transform() : transform();
    for (int i = 0; i < prewarmCount; ++i) {
        engine::GameObject* go = engine::Instantiate(tapPrefab, under);
        if (go == nullptr) break;
        TapFX* fx = go->GetComponent<TapFX>();
        if (fx == nullptr) fx = go->AddComponent<TapFX>();
        go->SetActive(false);
        passive.emplace_back(fx);
    }
}

TapFX* TapGeneratorBase::Take() {
    // Effects destroyed from outside leave empty references here; they are dropped first so that
    // the front one can be used.
    std::erase_if(passive, [](const engine::Ref<TapFX>& r) { return !r; });
    if (passive.empty()) return nullptr;
    TapFX* fx = passive.front().get();
    passive.erase(passive.begin());
    fx->gameObject()->SetActive(true);
    active.emplace_back(fx);
    fx->OnCompleteEvent.Add(this, &TapGeneratorBase::Return);
    return fx;
}

void TapGeneratorBase::Return(TapFX* fx, engine::Vector3 position) {
    fx->gameObject()->SetActive(false);
    std::erase_if(active, [fx](const engine::Ref<TapFX>& r) { return !r || r.get() == fx; });
    passive.emplace_back(fx);
    fx->OnCompleteEvent.RemoveAll(this);
    // Comes last, when the effect is already passive and unhooked, so a Play made from here can
    // take the same effect and keep its new subscription.
    OnFXCompleted(position);
}

void TapGeneratorBase::Play(engine::Vector3 position) {
    if (TapFX* fx = Take()) fx->Play(position, 0);
}

void TapGeneratorBase::Play(engine::Vector3 position, engine::Vector3 target) {
    if (TapFX* fx = Take()) fx->PlayWithMovement(position, target, "");
}

void TapGeneratorBase::Play(engine::Vector3 position, engine::Vector3 target,
                            std::function<void()> completed) {
    if (TapFX* fx = Take()) {
        // Held once for the whole pool and kept after use, so each landing calls the latest one.
        // With no free effect it is neither stored nor called.
        onCompleted = std::move(completed);
        fx->PlayWithMovement(position, target, "");
    }
}

void TapGeneratorBase::OnFXCompleted(engine::Vector3 position) {
    (void)position;
    if (onCompleted) onCompleted();
}

// ---- the main scene's taps ----

void TapGenerator::Subscribe() {
    UIController::OnClickPositionEvent.Add(this, &TapGenerator::OnClickPositionHandler);
}

void TapGenerator::UnSubscribe() {
    UIController::OnClickPositionEvent.RemoveAll(this);
}

engine::Vector3 TapGenerator::ScreenToWorld(engine::Vector3 screenPosition, float depth) {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return screenPosition;
    return camera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, depth});
}

void TapGenerator::OnClickPositionHandler(engine::Vector3 screenPosition) {
    if (UIController::instance != nullptr && UIController::instance->IsStartCustomizationActive()) return;
    // The main screen reports taps in screen pixels; the effect lives in the world under the finger.
    Play(ScreenToWorld(screenPosition, depth));
}

void StreamTapGenerator::OnFXCompleted(engine::Vector3 position) {
    TapGeneratorBase::OnFXCompleted(position);
    if (completeFXGenerator) completeFXGenerator->Play(position);
}

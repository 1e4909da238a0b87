/*
 * Shows a smoothed frame rate in a text that starts out hidden. SwitchFPSCounter flips the display
 * and adds or removes UpdateFPS on the clock's event to match.
 */
#include "services/FPSCounter.h"

#include <cmath>

#include "core/TimeController.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

std::string FPSCounter::Label(float average) {
    // The negated test also catches NaN. An average of 0.016 seconds gives 62.5, shown as 63.
    if (!(average > 0.0f) || !std::isfinite(average)) return "FPS: -";
    return "FPS: " + std::to_string(static_cast<long long>(std::ceil(1.0 / static_cast<double>(average))));
}

void FPSCounter::Start() {
    Instance = this;
    gameObject()->SetActive(false);
}

void FPSCounter::OnDestroy() {
    // The handler captures this, so it must not outlive the component.
    if (subscribed_) TimeController::OnUpdateEvent.Remove(token_);
    subscribed_ = false;
    if (Instance == this) Instance = nullptr;
}

void FPSCounter::SwitchFPSCounter() {
    counterActive_ = !counterActive_;
    if (fpsText) fpsText->SetEnabled(counterActive_);
    gameObject()->SetActive(counterActive_);
    if (counterActive_ && !subscribed_) {
        token_ = TimeController::OnUpdateEvent.Add([this] { UpdateFPS(); });
        subscribed_ = true;
    } else if (!counterActive_ && subscribed_) {
        TimeController::OnUpdateEvent.Remove(token_);
        subscribed_ = false;
    }
}

void FPSCounter::UpdateFPS() {
    deltaTime_ = Smooth(deltaTime_, engine::Time::unscaledDeltaTime());
    if (fpsText) fpsText->SetText(Label(deltaTime_));
}

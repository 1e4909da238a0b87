/*
 * Turns taps into a 0..1 level that other systems can follow. The tap handler only raises the raw
 * level; CustomeUpdate then decays it, eases the smoothed copy after it and publishes both, so
 * listeners learn of a tap at the next update.
 */
#include "core/ClickIntensionController.h"

#include "engine/Time.h"
#include "ui/UIController.h"

void ClickIntensionController::Subscribe() {
    UIController::OnClickPositionEvent.Add(this, &ClickIntensionController::OnClickPositionHandler);
}

void ClickIntensionController::UnSubscribe() {
    UIController::OnClickPositionEvent.Remove(this, &ClickIntensionController::OnClickPositionHandler);
}

void ClickIntensionController::Init() {
    BaseController::Init();
    if (debugElement) debugElement->SetActive(isDebug);
}

void ClickIntensionController::OnClickPositionHandler(engine::Vector3 screenPosition) {
    (void)screenPosition;
    if (UIController::isPopupBlocked) return;
    if (UIController* ui = UIController::instance; ui != nullptr && ui->IsStartCustomizationActive()) return;
    // Taps pile up until the clamp: with stepUp at 0.1, ten taps between two updates fill the
    // level from 0, and an eleventh adds nothing.
    intension = engine::Mathf::Clamp01(intension + stepUp);
}

void ClickIntensionController::CustomeUpdate() {
    const float dt = engine::Time::deltaTime();
    UIController* ui = UIController::instance;
    if (ui != nullptr && ui->isConferenceOpened()) {
        // Only the raw level drops at once; the smoothed one still glides down.
        intension = 0.0f;
    } else {
        // The clamped factor keeps a long frame from pushing the level below 0: at stepDown 1, a
        // 0.1 s frame removes a tenth of it and a 2 s frame exactly all.
        intension += (0.0f - intension) * engine::Mathf::Clamp01(stepDown * dt);
    }
    intensionSmooth += (intension - intensionSmooth) * engine::Mathf::Clamp01(smooth * dt);
    if (isDebug) {
        if (indicator) indicator->SetFillAmount(intension);
        if (indicatorSmooth) indicatorSmooth->SetFillAmount(intensionSmooth);
    }
    IntensionChangedEvent.Invoke(intension);
    SmoothIntensionChangedEvent.Invoke(intensionSmooth);
}

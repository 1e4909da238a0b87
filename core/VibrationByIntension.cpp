/*
 * Splits the work in two: the event handler does no more than switch isVibrate, and an endless
 * routine started by Init polls that flag and buzzes. A change therefore takes effect at the
 * routine's next turn, not at once.
 */
#include "core/VibrationByIntension.h"

#include <algorithm>
#include <cmath>

#include "core/ClickIntensionController.h"
#include "data/config/Constants.h"
#include "data/helpers/Vibrator.h"

void VibrationByIntension::Subscribe() {
    ClickIntensionController::IntensionChangedEvent.Add(this, &VibrationByIntension::IntensionChangedHandler);
}

void VibrationByIntension::UnSubscribe() {
    ClickIntensionController::IntensionChangedEvent.Remove(this,
                                                           &VibrationByIntension::IntensionChangedHandler);
}

void VibrationByIntension::Init() {
    BaseController::Init();
    const float duration = Data::Constants::VibrateDuration();
    // Casting NaN or infinity to an integer is undefined, so such a setting becomes 0; 40.7
    // becomes 40.
    vibrateDurationLong = std::isfinite(duration) ? static_cast<int64_t>(std::trunc(duration)) : 0;
    StartRoutine(VibrateRoutine());
}

void VibrationByIntension::IntensionChangedHandler(float value) {
    const float border = Data::Constants::VibrateBorder();
    // At exactly the border neither branch acts, so the current state holds.
    if (isVibrate) {
        if (value < border) isVibrate = false;
    } else if (value > border) {
        isVibrate = true;
    }
}

engine::Routine VibrationByIntension::VibrateRoutine() {
    for (;;) {
        if (isVibrate) Kestrova::BuzzBridge::Vibrator::Vibrate(vibrateDurationLong);
        // A period of 0 (or less) would buzz every frame; one frame is the least wait.
        const float period = Data::Constants::VibratePeriod();
        if (period > 0.0f && std::isfinite(period)) {
            co_await engine::WaitForSeconds(period);
        } else {
            co_await engine::NextFrame();
        }
    }
}

#pragma once

#include <cstdint>

#include "engine/ReflectComponent.h"
#include "engine/Routine.h"

#include "core/BaseController.h"

// Buzzes the phone once a period while the tap intensity stays above the vibration border.
class VibrationByIntension : public BaseController {
  public:
    int64_t vibrateDurationLong = 0;
    bool isVibrate = false;

    void Subscribe() override;
    void UnSubscribe() override;
    void Init() override;

    void IntensionChangedHandler(float value);

    TAPCAST_FIELDS(VibrationByIntension, BaseController)

  private:
    engine::Routine VibrateRoutine();
};

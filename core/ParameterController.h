#pragma once

#include "engine/ReflectComponent.h"

#include "core/BaseController.h"

// Income per tick: every one-second tick pays one unit of the active income in soft currency and as level
// progress and adds viewers and subscribers; each accepted tap pays one unit of income too, in every scene
// (a stream recording counts the tap as well).
class ParameterController : public BaseController {
  public:
    void Init() override;
    void Subscribe() override;
    void UnSubscribe() override;

    double GetCurrencySoftPerSecond() const;
    float GetViewersPerSecond() const;
    float GetSubscribersPerSecond() const;

    // Whether accepted taps pay here (from the subscription until the scene is torn down).
    bool paysPerTap() const { return tapHooked_; }

    void OnTimer();
    void OnClickHandler();
    void OnChangeLocationHandler(int oldLocationIndex, int newLocationIndex);

    TAPCAST_FIELDS(ParameterController, BaseController)

  private:
    void PayIncome();

    // The tap handler is removed exactly when it was added, whatever the stream controller did since.
    bool tapHooked_ = false;
};

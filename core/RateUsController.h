#pragma once

#include "engine/ReflectComponent.h"
#include "engine/Routine.h"

#include "core/BaseController.h"

// When to ask for a rating: once the start customisation is off, after a quarter of an hour of the
// session, never while the player asked to be reminded later and that day has not passed, and never over
// something else on the screen. The question is asked once, and again only after the reminder is
// switched back on in the settings.
class RateUsController : public BaseController {
  public:
    static constexpr float kFirstWaitSeconds = 15.0f;
    static constexpr float kPollSeconds = 5.0f;

    void Subscribe() override;
    void UnSubscribe() override;
    void OnActivateHandler(bool active);
    bool isCheckRunning() const { return check_.isRunning(); }

    // Each wait of the check, in its order; true while the question must still wait.
    static bool IsRemindLaterRunning();
    static bool IsSessionTooShort();
    static bool IsStartCustomizationActive();

    TAPCAST_FIELDS(RateUsController, BaseController)

  private:
    engine::Routine CheckRoutine();
    engine::RoutineHandle check_;
};

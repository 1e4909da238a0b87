#pragma once

#include "engine/ReflectComponent.h"

#include "core/BaseController.h"

// The choice of the streamer at the first start. Until it is made, the game pays no income; the first
// accepted tap on the main screen takes the streamer on show.
class StartCustomizationController : public BaseController {
  public:
    // Set by the older record's first-launch set-up; the migration copies it into the save.
    static inline bool isActivateOnStart = false;

    void Subscribe() override;
    void UnSubscribe() override;
    void OnClickHandler();

    TAPCAST_FIELDS(StartCustomizationController, BaseController)
};

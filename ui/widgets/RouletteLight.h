#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "engine/ui/Image.h"

// A row of lamps blinking every half second, neighbours alternating. The lamps are the images under the
// object unless the template names them.
class RouletteLight : public engine::Component {
  public:
    bool selfActivate = false;
    engine::Color lightOn{1.0f, 0.824f, 0.29f, 1.0f};
    engine::Color lightOff{0.27f, 0.2f, 0.13f, 1.0f};
    std::vector<engine::Ref<engine::ui::Image>> light;
    TAPCAST_FIELDS(RouletteLight, engine::Component, selfActivate, lightOn, lightOff, light)

    void Init();
    void InitLightArray();
    void OnEnable() override;
    void OnDisable() override;
    bool IsOn() const { return isOn; }

  private:
    engine::Routine BlinkRoutine();
    void Apply();
    engine::RoutineHandle routine;
    bool isOn = false;
};

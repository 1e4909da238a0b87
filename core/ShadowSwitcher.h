#pragma once

#include "engine/Reflect.h"
#include "engine/Ref.h"
#include "engine/ui/Shadow.h"

// Switches the text shadow of its object on and off (a label that loses its shadow when it is greyed out).
class ShadowSwitcher : public engine::Component {
  public:
    TAPCAST_FIELDS(ShadowSwitcher, engine::Component)

    void Awake() override;
    void SetActive(bool isActive);

  private:
    engine::Ref<engine::ui::Shadow> shadow;
};

#pragma once

#include <vector>

#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Renderer.h"

// Hides 3D meshes while its interface object is shown (a screen that covers the room), and shows them again
// when it goes.
class OnEnableTargetDisabler : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Renderer>> targets;
    TAPCAST_FIELDS(OnEnableTargetDisabler, engine::Component, targets)

    void OnEnable() override { SetTargets(false); }
    void OnDisable() override { SetTargets(true); }

  private:
    void SetTargets(bool enabled);
};

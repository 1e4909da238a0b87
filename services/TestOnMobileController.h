#pragma once

#include "engine/Component.h"
#include "engine/ReflectComponent.h"

// A placeholder a developer's scene may carry for checks on a phone; it does nothing on its own.
class TestOnMobileController : public engine::Component {
  public:
    void Start() override {}
    void Init() {}
    TAPCAST_FIELDS(TestOnMobileController, engine::Component)
};

#pragma once

#include <string>

#include "engine/ReflectComponent.h"

// A main-screen button's door to a screen of the upgrades: "upgrades" (the all-improvements popup on the
// first kind with something to buy), "locations" or "prestige". Bind the button's click to OnClick.
class MainScreenOpener : public engine::Component {
  public:
    std::string target;
    TAPCAST_FIELDS(MainScreenOpener, engine::Component, target)
    TAPCAST_METHODS(MainScreenOpener, engine::Component, OnClick)

    void OnClick();
};

#pragma once

#include "engine/Component.h"
#include "engine/ReflectComponent.h"

// The main screen's buttons of the games: the slot machine side button asks the slot machine controller
// (which opens its screen), the quest slot opens the quest list.
class GamesButtons : public engine::Component {
  public:
    TAPCAST_FIELDS(GamesButtons, engine::Component)
    TAPCAST_METHODS(GamesButtons, engine::Component, OpenSlotMachine, OpenQuestList)
    void OpenSlotMachine();
    void OpenQuestList();
};

#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"

#include <vector>

#include "core/EventsVisualController.h"
#include "ui/UIController.h"

// The root of the main game template: takes the scene's objects from the scene initializer.
class GamePrefabInitializer : public engine::Component {
  public:
    engine::Ref<EventsVisualController> eventsVisualController;
    engine::Ref<UIController> uiController;

    // The scene's environment goes to the interface; the scene's seasonal decorations, when it lists any,
    // to the decorations controller (a scene that lists none keeps the template's own).
    void Setup(const std::vector<EventVisualObjects>& eventVisualObjects,
               engine::GameObject* sceneEnvironment);

    TAPCAST_FIELDS(GamePrefabInitializer, engine::Component, eventsVisualController, uiController)
};

#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"

#include <vector>

#include "core/EventsVisualController.h"
#include "engine/Renderer.h"
#include "ui/UIController.h"
#include "ui/widgets/OnEnableTargetDisabler.h"

// The root of the main game template: takes the scene's objects from the scene initializer.
class GamePrefabInitializer : public engine::Component {
  public:
    engine::Ref<EventsVisualController> eventsVisualController;
    engine::Ref<UIController> uiController;
    // The loading curtain's renderer hider: the room is not drawn under the curtain.
    engine::Ref<OnEnableTargetDisabler> roomCover;

    // The scene's environment goes to the interface; the scene's seasonal decorations, when it lists any,
    // to the decorations controller (a scene that lists none keeps the template's own); the room's renderers
    // to the curtain that covers it.
    void Setup(const std::vector<EventVisualObjects>& eventVisualObjects,
               engine::GameObject* sceneEnvironment,
               const std::vector<engine::Ref<engine::Renderer>>& roomRenderers = {});

    TAPCAST_FIELDS(GamePrefabInitializer, engine::Component, eventsVisualController, uiController, roomCover)
};

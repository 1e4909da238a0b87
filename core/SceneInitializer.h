#pragma once

#include <string>
#include <vector>

#include "core/EventsVisualController.h"

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/ReflectComponent.h"

// Placed in every location scene: builds the main game template when the scene wakes and hands it the
// scene's own objects.
class SceneInitializer : public engine::Component {
  public:
    std::string mainGamePrefab = "MainGame";
    engine::Ref<engine::GameObject> sceneEnvironment;
    // The scene's own seasonal decorations, handed to the game's decorations controller.
    std::vector<EventVisualObjects> eventVisualObjects;
    // The room's renderers, left undrawn while the loading curtain covers the room.
    std::vector<engine::Ref<engine::Renderer>> roomRenderers;

    void Awake() override;
    // The main game object this scene built, or null.
    engine::GameObject* mainGame() const { return mainGame_.get(); }

    TAPCAST_FIELDS(SceneInitializer, engine::Component, mainGamePrefab, sceneEnvironment, eventVisualObjects,
                   roomRenderers)

  private:
    engine::Ref<engine::GameObject> mainGame_;
};

/*
 * Hands the scene's objects to the template's controllers, skipping unset targets; a list that is
 * not empty replaces the target's own.
 */
#include "core/GamePrefabInitializer.h"

#include "ui/UIController.h"

void GamePrefabInitializer::Setup(const std::vector<EventVisualObjects>& eventVisualObjects,
                                  engine::GameObject* sceneEnvironment,
                                  const std::vector<engine::Ref<engine::Renderer>>& roomRenderers) {
    if (uiController) uiController->sceneEnvironment = sceneEnvironment;
    // Must happen before the decorations controller runs Setup, which walks the list it finds
    // then.
    if (eventsVisualController && !eventVisualObjects.empty())
        eventsVisualController->Objects = eventVisualObjects;
    if (roomCover && !roomRenderers.empty()) roomCover->targets = roomRenderers;
}

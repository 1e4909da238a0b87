#include "core/GamePrefabInitializer.h"

#include "ui/UIController.h"

void GamePrefabInitializer::Setup(const std::vector<EventVisualObjects>& eventVisualObjects,
                                  engine::GameObject* sceneEnvironment) {
    if (uiController) uiController->sceneEnvironment = sceneEnvironment;
    if (eventsVisualController && !eventVisualObjects.empty())
        eventsVisualController->Objects = eventVisualObjects;
}

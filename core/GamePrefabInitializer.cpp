#include "core/GamePrefabInitializer.h"

#include "ui/UIController.h"

void GamePrefabInitializer::Setup(engine::GameObject* sceneEnvironment) {
    if (uiController) uiController->sceneEnvironment = sceneEnvironment;
}

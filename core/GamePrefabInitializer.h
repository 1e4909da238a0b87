#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"

#include "ui/UIController.h"

// The root of the main game template: takes the scene's objects from the scene initializer.
class GamePrefabInitializer : public engine::Component {
  public:
    engine::Ref<UIController> uiController;

    void Setup(engine::GameObject* sceneEnvironment);

    TAPCAST_FIELDS(GamePrefabInitializer, engine::Component, uiController)
};

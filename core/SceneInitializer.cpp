/*
 * Builds the main game object on waking and passes it the scene's own objects; if the template
 * cannot be built, it logs an error and mainGame() stays null.
 */
#include "core/SceneInitializer.h"

#include "core/GamePrefabInitializer.h"
#include "engine/Debug.h"
#include "engine/Instantiate.h"

void SceneInitializer::Awake() {
    engine::GameObject* game = engine::Instantiate(mainGamePrefab);
    if (game == nullptr) {
        engine::Debug::LogError("SceneInitializer: the template " + mainGamePrefab + " could not be built");
        return;
    }
    mainGame_ = game;
    if (auto* prefab = game->GetComponent<GamePrefabInitializer>())
        prefab->Setup(eventVisualObjects, sceneEnvironment.get(), roomRenderers);
}

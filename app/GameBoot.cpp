#include "app/GameBoot.h"

#include <string>

#include "core/BaseController.h"
#include "core/CPSGenerator.h"
#include "core/CPSObject.h"
#include "core/CameraController.h"
#include "core/GamePrefabInitializer.h"
#include "core/Initializer.h"
#include "core/MainController.h"
#include "core/Metronome.h"
#include "core/ParameterController.h"
#include "core/ReportSceneController.h"
#include "core/SceneInitializer.h"
#include "core/StreamController.h"
#include "engine/Debug.h"
#include "engine/ReflectRegistry.h"
#include "engine/SceneData.h"
#include "engine/TextMesh.h"
#include "progression/StartCustomizationController.h"
#include "sdk/Scripts/KestrovaSdkScene.h"
#include "ui/UIController.h"

void RegisterGameComponents() {
    using engine::reflect::ComponentRegistry;
    engine::RegisterEngineComponents();
    // World-space texts are not among the engine's registered widgets; the floating numbers need them.
    if (ComponentRegistry::Find("TextMesh") == nullptr) ComponentRegistry::Register<engine::TextMesh>();
    ComponentRegistry::Register<BaseController>();
    ComponentRegistry::Register<CPSGenerator>();
    ComponentRegistry::Register<CPSObject>();
    ComponentRegistry::Register<CameraController>();
    ComponentRegistry::Register<GamePrefabInitializer>();
    ComponentRegistry::Register<Initializer>();
    ComponentRegistry::Register<MainController>();
    ComponentRegistry::Register<Metronome>();
    ComponentRegistry::Register<ParameterController>();
    ComponentRegistry::Register<ReportSceneController>();
    ComponentRegistry::Register<SceneInitializer>();
    ComponentRegistry::Register<StartCustomizationController>();
    ComponentRegistry::Register<StreamController>();
    ComponentRegistry::Register<UIController>();
}

void RegisterGameScenes() {
    RegisterGameComponents();
    Kestrova::RegisterSdkScene();
    // The loading scene follows the SDK scene; the report scene and the locations come after it.
    std::string error;
    if (!engine::SceneData::RegisterBuildScenes(&error)) {
        engine::Debug::LogError("The game's scenes could not be registered: " + error);
    }
}

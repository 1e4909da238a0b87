/*
 * Prepares everything the scene manager needs before the first scene is loaded.
 * RegisterGameComponents fills the component registry, which ties the class names used in scenes
 * and templates to C++ types. RegisterGameScenes calls it first, sets up the clock and the sound
 * hook, and then registers the scenes, the SDK's own before those found in the assets folder. The
 * order matters, because RunHeadless loads scene 0 as soon as this succeeds. A failure is logged
 * and returned as text, and the registrations already made are not undone.
 */
#include "app/GameBoot.h"

#include <string>

#include "core/BaseController.h"
#include "core/CPSGenerator.h"
#include "core/CPSObject.h"
#include "core/CameraController.h"
#include "core/CameraFOVByIntension.h"
#include "core/CameraShakeByIntension.h"
#include "core/ClickIntensionController.h"
#include "core/GamePrefabInitializer.h"
#include "core/Initializer.h"
#include "core/InputController.h"
#include "core/InternetConnection.h"
#include "core/MainController.h"
#include "core/Metronome.h"
#include "core/ParameterController.h"
#include "core/LocationPreloader.h"
#include "core/ReportSceneController.h"
#include "core/SceneInitializer.h"
#include "core/StreamController.h"
#include "core/chat/ChatController.h"
#include "core/chat/CommentRateController.h"
#include "core/chat/CommentRatePanel.h"
#include "core/chat/UIChatElement.h"
#include "core/chat/UIEmojiController.h"
#include "core/stream/StreamerEventController.h"
#include "core/TimeController.h"
#include "core/TimeSyncer.h"
#include "core/VibrationByIntension.h"
#include "data/localization/LocalizeText.h"
#include "data/localization/LocalizeTextMesh.h"
#include "data/helpers/SlicedProgressBar.h"
#include "engine/Camera.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/ReflectComponent.h"
#include "engine/ReflectRegistry.h"
#include "engine/Renderer.h"
#include "engine/SceneData.h"
#include "engine/SceneManager.h"
#include "engine/TextMesh.h"
#include "progression/StartCustomizationController.h"
#include "progression/quests/LevelQuest.h"
#include "progression/quests/QuestController.h"
#include "progression/slots/SlotMachine.h"
#include "progression/slots/SlotMachineController.h"
#include "progression/ProgressionComponents.h"
#include "sdk/Scripts/KestrovaSdkScene.h"
#include "ui/RegisterUiComponents.h"
#include "ui/UIController.h"
#include "core/SoundController.h"

namespace {

// A component that data may place but whose fields data never sets.
template <typename T>
void RegisterWithoutFields(const char* name) {
    using engine::reflect::ComponentType;
    // The registry entry below keeps a pointer to this object, so it has to outlive the call;
    // being static, it lasts for the whole process. Each T has its own copy, built on the first
    // call, so a second call for the same T under another name would still carry the first name in
    // it.
    static const engine::reflect::TypeInfo info =
        engine::reflect::MakeTypeInfo<T, engine::Component>(name, {});
    ComponentType type;
    type.name = name;
    type.type = std::type_index(typeid(T));
    type.fields = &info;
    // Neither lambda captures anything; the type they work on is fixed by T, so they do not depend
    // on this call's locals.
    type.add = [](engine::GameObject& go) -> engine::Component* { return go.AddComponent<T>(); };
    // The cast yields the address of the T object, which may differ from that of its Component
    // base, and null when the component is not a T.
    type.self = [](engine::Component* c) -> void* { return dynamic_cast<T*>(c); };
    engine::reflect::ComponentRegistry::Add(std::move(type));
}

}  // namespace

void RegisterGameComponents() {
    using engine::reflect::ComponentRegistry;
    // Goes first so that the Find checks below can see what the engine has registered itself.
    engine::RegisterEngineComponents();
    // World-space texts are not among the engine's registered widgets; the floating numbers need them.
    if (ComponentRegistry::Find("TextMesh") == nullptr) ComponentRegistry::Register<engine::TextMesh>();
    // The room's placeholder shapes and the camera that sees them are placed by the location scenes.
    if (ComponentRegistry::Find("Camera") == nullptr) ComponentRegistry::Register<engine::Camera>();
    // Registered only when the name is still free, as with the two above, so an entry the engine
    // already made is left alone.
    if (ComponentRegistry::Find("Renderer") == nullptr) ComponentRegistry::Register<engine::Renderer>();
    ComponentRegistry::Register<BaseController>();
    ComponentRegistry::Register<CPSGenerator>();
    ComponentRegistry::Register<CPSObject>();
    ComponentRegistry::Register<CameraController>();
    ComponentRegistry::Register<CameraFOVByIntension>();
    ComponentRegistry::Register<CameraShakeByIntension>();
    ComponentRegistry::Register<ClickIntensionController>();
    ComponentRegistry::Register<InputController>();
    ComponentRegistry::Register<VibrationByIntension>();
    ComponentRegistry::Register<GamePrefabInitializer>();
    ComponentRegistry::Register<Initializer>();
    ComponentRegistry::Register<LocationPreloader>();
    ComponentRegistry::Register<MainController>();
    ComponentRegistry::Register<Metronome>();
    ComponentRegistry::Register<ParameterController>();
    ComponentRegistry::Register<ReportSceneController>();
    ComponentRegistry::Register<SceneInitializer>();
    ComponentRegistry::Register<StartCustomizationController>();
    ComponentRegistry::Register<QuestController>();
    ComponentRegistry::Register<QuestBubble>();
    ComponentRegistry::Register<LevelQuest>();
    ComponentRegistry::Register<SlotMachineController>();
    // The slot machine classes are registered under their full names, namespace included. Data has
    // to use the same string, so renaming one side alone breaks the match.
    ComponentRegistry::Register<Kestrova::SlotMachine::SlotMachine>("Kestrova::SlotMachine::SlotMachine");
    ComponentRegistry::Register<Kestrova::SlotMachine::SlotMachineWrapper>(
        "Kestrova::SlotMachine::SlotMachineWrapper");
    ComponentRegistry::Register<Kestrova::SlotMachine::Slot>("Kestrova::SlotMachine::Slot");
    ComponentRegistry::Register<Kestrova::SlotMachine::SlotCell>("Kestrova::SlotMachine::SlotCell");
    ComponentRegistry::Register<StreamController>();
    ComponentRegistry::Register<StreamerEventController>();
    ComponentRegistry::Register<ChatController>();
    ComponentRegistry::Register<UIChatElement>();
    ComponentRegistry::Register<UIEmojiController>();
    ComponentRegistry::Register<CommentRateController>();
    ComponentRegistry::Register<CommentRatePanel>();
    ComponentRegistry::Register<UIController>();
    ComponentRegistry::Register<Kestrova::Localization::LocalizeText>("Kestrova::Localization::LocalizeText");
    ComponentRegistry::Register<Kestrova::Localization::LocalizeTextMesh>(
        "Kestrova::Localization::LocalizeTextMesh");
    // Here the name is given without its namespace, unlike LocalizeText above: the string passed
    // in decides, not where the class lives.
    ComponentRegistry::Register<Kestrova::Windows::Tools::SlicedProgressBar>("SlicedProgressBar");
    // The loading scene places these two; they keep their objects for the rest of the process.
    RegisterWithoutFields<TimeSyncer>("TimeSyncer");
    RegisterWithoutFields<InternetConnection>("InternetConnection");
    RegisterUiComponents();
    RegisterProgressionComponents();
}

bool RegisterGameScenes(std::string* error) {
    // Components come before any scene, so that their names can be resolved once a scene is
    // loaded.
    RegisterGameComponents();
    // The server clock's persistent object must exist before the first scene wakes and reads the time.
    TimeController::Init();
    // The sound pools and the tap source are made once the first scene has loaded.
    SoundAndMusicTools::SoundController::InstallOnFirstScene();
    // Has to stay ahead of RegisterBuildScenes: scenes are numbered in the order they are
    // registered, and this one is to be number 0.
    Kestrova::RegisterSdkScene();
    // The loading scene follows the SDK scene; the report scene and the locations come after it.
    std::string why;
    const std::string assets = engine::Application::assetsPath();
    // Tested separately so that a missing folder gets a plain message of its own instead of
    // whatever the scene reader would say.
    if (!engine::Files::Exists(assets)) {
        why = "the game's assets are missing: there is no folder '" + assets + "'";
    } else if (!engine::SceneData::RegisterBuildScenes(&why)) {
        // The reader's own reason is still in why when the right-hand side is built, so it ends up
        // at the end of the longer message.
        why = "the game's scenes could not be registered from '" + assets + "': " + why;
    } else if (engine::SceneManager::sceneCountInBuildSettings() <= 1) {
        // The SDK scene registered above already counts as one. A count of 1 therefore means the
        // assets added nothing, and 2 is the least that leaves a game to start.
        why = "the game's assets in '" + assets + "' hold no scene to start";
    }
    // An empty why is the only sign of success here, so each failing branch has to put some text
    // in it.
    if (why.empty()) return true;
    // Logged in any case, since a caller may pass no error pointer and would otherwise learn only
    // that it failed.
    engine::Debug::LogError(why);
    if (error) *error = why;
    return false;
}

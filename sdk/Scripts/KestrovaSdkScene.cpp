/*
 * Prepares the desktop side of the SDK and registers the scene that carries the plugin. The native
 * libraries, the consent dialog and its templates are set up at once, while the scene's objects
 * are created only when the registered builder runs, with an event system added if none is
 * current.
 */
#include "sdk/Scripts/KestrovaSdkScene.h"

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "platform/ConsentService.h"
#include "platform/NativeSdk.h"
#include "sdk/GDPR/ConsentDialogTemplates.h"
#include "sdk/Scripts/KestrovaPlugin.h"

namespace Kestrova {

void RegisterSdkScene() {
    platform::NativeSdk::Register();
    platform::ConsentService::UseDesktopDialog(true);
    RegisterConsentDialogTemplates();
    engine::SceneManager::RegisterScene(kSdkSceneName, [] {
        // The consent pages take taps through the scene's event system.
        if (!engine::ui::EventSystem::current()) {
            engine::GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
        }
        engine::GameObject* go = engine::GameObject::Create("KestrovaPlugin");
        go->AddComponent<KestrovaPlugin>();
    });
}

}  // namespace Kestrova

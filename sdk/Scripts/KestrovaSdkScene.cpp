#include "sdk/Scripts/KestrovaSdkScene.h"

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "platform/NativeSdk.h"
#include "sdk/Scripts/KestrovaPlugin.h"

namespace Kestrova {

void RegisterSdkScene() {
    platform::NativeSdk::Register();
    engine::SceneManager::RegisterScene(kSdkSceneName, [] {
        engine::GameObject* go = engine::GameObject::Create("KestrovaPlugin");
        go->AddComponent<KestrovaPlugin>();
    });
}

}  // namespace Kestrova

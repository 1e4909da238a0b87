/*
 * Sets up the developer tools once at start and answers, on each CheckConnection call, whether the
 * blocking no-connection notice has just been opened.
 */
#include "services/SystemPopupsWatch.h"

#include "core/MainController.h"
#include "data/config/Constants.h"
#include "data/config/Keys.h"
#include "data/config/RemoteConfig.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "sdk/Scripts/ConsoleOnScreen.h"
#include "engine/Preferences.h"
#include "ui/UIController.h"
#include "ui/popups/SystemPopups.h"

void SystemPopupsWatch::Start() {
#if defined(TAPCAST_DEVELOPER_BUILD)
    UIController::ShowCheatButton();
    // The developers' log window, closed until its key (F12) opens it; one for the whole process.
    if (engine::GameObject::FindObjectOfType<Kestrova::ConsoleOnScreen>() == nullptr) {
        engine::GameObject* go = engine::GameObject::Create("ConsoleOnScreen");
        // The object stays inactive until openOnStart is false, so the component is not activated
        // with the setting still at its default.
        go->SetActive(false);
        go->AddComponent<Kestrova::ConsoleOnScreen>()->openOnStart = false;
        engine::DontDestroyOnLoad(go);
        go->SetActive(true);
    }
#else
    // The developers' button has no place in a release build.
    if (UIController::instance && UIController::instance->cheatButton)
        engine::Destroy(UIController::instance->cheatButton->gameObject());
#endif
}

bool SystemPopupsWatch::CheckConnection() {
    if (MainController::isSceneChanging || !NoInternetForcedPopup::IsOffline()) return false;
    if (UIController::instance == nullptr) return false;
    // True means that a popup really came back; on null the caller gets false, the same answer as
    // when no notice is needed.
    return UIController::instance->OpenNoInternetForcedPopup() != nullptr;
}

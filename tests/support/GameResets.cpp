#include "support/GameResets.h"

#include "core/CustomeSoundController.h"
#include "core/LocationPreloader.h"
#include "core/MainController.h"
#include "core/SynchronizedTime.h"
#include "core/TimeController.h"
#include "core/LowMemoryManager.h"
#include "core/TimeSyncer.h"
#include "data/older/DataWrapper.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/config/RemoteConfig.h"
#include "data/helpers/SingletonBehaviour.h"
#include "data/helpers/SingletonScriptableObject.h"
#include "data/helpers/Vibrator.h"
#include "platform/JavaBridge.h"
#include "progression/quests/QuestStore.h"
#include "progression/StartCustomizationController.h"
#include "progression/wardrobe/VisualSetup.h"
#include "services/AdsBehaviour.h"
#include "services/Analitics.h"
#include "services/FirebaseAnalytics.h"
#include "ui/UIController.h"
#include "ui/popups/BasePopup.h"
#include "ui/popups/EventPopup.h"
#include "ui/widgets/ButtonToStore.h"
#include "ui/widgets/UIBoosterButton.h"

namespace tests {

void ResetGameBeforeEngine() {
    QuestStore::Reset();  // the quest records a case loaded belong to its own saved game
}

void ResetGameAfterEngine() {
    // No one but a test answers for the vibration plugin; a handler that counted into a finished case's
    // locals would write into whatever lives on the stack there next.
    platform::JavaBridge::Unregister(Kestrova::BuzzBridge::Vibrator::PluginClass, "vibrate");
    platform::JavaBridge::Unregister(Kestrova::BuzzBridge::Vibrator::PluginClass, "cancel");
    Analitics::ClearDictionary();
    Analitics::isFinished = false;
    ::FirebaseAnalytics::EventLogged.Clear();
    ::FirebaseAnalytics::ClearDictionary();
    ::FirebaseAnalytics::notificationKeyProvider = nullptr;
    AdsBehaviour::ResetForTests();
    // The game's registries are found once per process; a case may have replaced them with its own.
    Kestrova::Helpers::Singletons::DropAllSingletonAssetsForTests();
    Kestrova::Localization::Localizator::ResetForTests();
    PlayerData::ResetForTests();
    VisualSetup::ResetForTests();  // a case may have installed a catalogue of its own
    StartCustomizationController::isActivateOnStart = false;
    // Flags of the screens a case may leave set: a popup, a scene change or a curtain under way.
    UIController::popupSeam = {};
    UIController::isPopupBlocked = false;
    UIController::questionCount = 0;
    UIController::clickCounter = 0;
    BasePopup::CurrentPopupType = PopupType::newLevel;
    EventPopup::OnScreen = false;
    ButtonToStore::ResetForTests();  // the shared store cooldown and its remote value
    UIBoosterButton::ResetForTests();
    MainController::isSceneChanging = false;
    MainController::isNewPrestigeReset = false;
    CustomeSoundController::isClickMuted = false;
    LocationPreloader::isClickMuted = false;
    Data::DataWrapper::ResetInstance();
    RemoteConfig::RemoteConfig::ResetForTests();
    TimeSyncer::ResetForTests();
    LowMemoryManager::ResetForTests();
    // The server clock of a case (synced, or driven by a test's own clock) is not the next one's.
    SynchronizedTime::IsTimeSynced = false;
    SynchronizedTime::monotonicNow = nullptr;
    SynchronizedTime::OnSynchronized.Clear();
    TimeController::ResetForTests();
    Kestrova::Helpers::Singletons::ForgetApplicationQuitForTests();
}

}  // namespace tests

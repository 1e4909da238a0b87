// The main controller's scene changes: a location change, the prestige reload and the developer reload.
#include <memory>
#include <string>

#include "core/CustomeSoundController.h"
#include "core/MainController.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/StatisticDataWrapper.h"
#include "engine/Debug.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"

namespace {
// Seconds between the teardown event and the save and load in LoadSceneRoutine.
constexpr double kPreloadWait = 3.0;
// The location whose scene is being loaded; the completion outlives the controller that started it.
int pendingLocIndex = 0;
}  // namespace

// Index 2 gives "location2used".
std::string MainController::LocationUsedKey(int index) {
    return "location" + std::to_string(index) + "used";
}

// A key that was never written reads as 0, so an unknown location counts as not visited.
bool MainController::IsLocationUsed(int index) {
    return engine::Preferences::GetInt(LocationUsedKey(index), 0) != 0;
}

// The event gives the old index first, while ChangeScene takes the target first.
void MainController::OnChangeLocationHandler(int oldIndex, int newIndex) {
    if (auto* statistics = PlayerData::StatisticWrapper()) statistics->AddLocationChangedCount(1);
    ChangeScene(newIndex, oldIndex);
}

void MainController::ReloadGame() {
    ChangeScene(0, currentLocation_);
}

// The flag is set before the change starts because ChangeScene picks the curtain by it, and
// InitPreloader reads it again in the next scene.
void MainController::ReloadGameForNewPrestige() {
    isNewPrestigeReset = true;
    ChangeScene(0, currentLocation_);
}

void MainController::ChangeScene(int locationIndex, int oldLocationIndex) {
    // Both flags are needed: isSceneChanging is static and may still be set by the change that led
    // to this scene, so only a change this controller started itself blocks another.
    if (isSceneChanging && changeStartedHere_) return;
    if (sceneName.empty()) {
        engine::Debug::LogError("MainController: no location scenes are set");
        return;
    }
    const auto inRange = [this](int index) {
        return index >= 0 && static_cast<std::size_t>(index) < sceneName.size();
    };
    if (!inRange(locationIndex)) {
        engine::Debug::LogError("MainController: location " + std::to_string(locationIndex) +
                                " has no scene; loading location 0");
        locationIndex = 0;
    }
    // The old index only names the scene the curtain keeps; a location, never a build index.
    if (!inRange(oldLocationIndex)) oldLocationIndex = inRange(currentLocation_) ? currentLocation_ : 0;
    newLocIndex_ = locationIndex;
    // Kept outside the object as well, because the load's completion reads it when this controller
    // may be gone.
    pendingLocIndex = locationIndex;
    isSceneChanging = true;
    changeStartedHere_ = true;
    if (auto* progressData = PlayerData::ProgressWrapper()) progressData->IsProgressOnPause(false);
    // The visit is recorded together with the move, so whatever save comes next holds both or neither:
    // a game killed during the change restarts either where it was or in the new place, visit recorded.
    pendingFirstVisit_ = !IsLocationUsed(locationIndex);
    // Written only after the line above has read the flag; the other way round, no arrival would
    // count as a first visit.
    engine::Preferences::SetInt(LocationUsedKey(locationIndex), 1);
    PreloadSceneEvent.Invoke();
    if (preloader) {
        preloader->StartPreloading(
            sceneName[static_cast<std::size_t>(oldLocationIndex)],
            isNewPrestigeReset ? LoadingScreenType::ChangePrestige : LoadingScreenType::ChangeLocation);
    }
    (void)StartRoutine(LoadSceneRoutine(sceneName[static_cast<std::size_t>(locationIndex)]));
}

// The name is taken by value, so the routine keeps its own copy across the wait.
engine::Routine MainController::LoadSceneRoutine(std::string name) {
    co_await engine::WaitForSeconds(kPreloadWait);
    SaveGame();
    std::shared_ptr<engine::AsyncOperation> load = engine::SceneManager::LoadSceneAsync(name);
    // No second try when the first scene itself failed. front() is valid here because ChangeScene
    // returns early on an empty list.
    if (!load && name != sceneName.front()) {
        engine::Debug::LogError("MainController: the scene " + name +
                                " cannot be loaded; loading location 0");
        // Keeps the arrival event in step with the scene that really loads.
        pendingLocIndex = 0;
        load = engine::SceneManager::LoadSceneAsync(sceneName.front());
    }
    if (!load) {
        engine::Debug::LogError("MainController: no location scene can be loaded");
        co_return;
    }
    // The handler needs its own token to remove itself, but Add returns it only after the lambda
    // exists; the shared pointer lets it be filled in afterwards. The lambda captures no
    // controller.
    auto token = std::make_shared<engine::Event<engine::AsyncOperation&>::Token>(0);
    *token = load->completed.Add([token](engine::AsyncOperation& done) {
        done.completed.Remove(*token);
        AfterLoadingScene();
    });
}

void MainController::AfterLoadingScene() {
    SaveLocationUsed(pendingLocIndex);
}

void MainController::SaveLocationUsed(int index) {
    // ChangeScene has already set the key, so the key alone would report a repeat visit: a first
    // trip to location 2 arrives with the key at 1 and pendingFirstVisit_ true, and raises
    // FirstTimeOnLocationEvent(2).
    const bool firstVisit = pendingFirstVisit_ || !IsLocationUsed(index);
    pendingFirstVisit_ = false;
    engine::Preferences::SetInt(LocationUsedKey(index), 1);
    if (firstVisit) {
        FirstTimeOnLocationEvent.Invoke(index);
    } else {
        OnLocationLoadedEvent.Invoke(index);
    }
}

void MainController::InitPreloader() {
    // Read and cleared before the early returns, so a prestige reset cannot colour a later change.
    const bool prestige = isNewPrestigeReset;
    isNewPrestigeReset = false;
    if (!preloader) return;
    if (!isSceneChanging) {
        preloader->ForceHide();
        return;
    }
    preloader->Init(prestige ? LoadingScreenType::ChangePrestige : LoadingScreenType::ChangeLocation);
    preloader->ForceShow();
    preloader->Hide();
    CustomeSoundController::PlayChangeLocation();
}

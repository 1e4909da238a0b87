#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"

class BaseController;
namespace Data {
enum class StoreOfferType : int;
enum class CurrencyType : int;
}  // namespace Data
namespace PlayerSaveData {
class ProgressDataWrapper;
}
#include "core/LocationPreloader.h"
#include "core/Metronome.h"

// The root controller of a location scene: collects the scene controllers below it, initialises them in
// hierarchy order, runs them every frame ahead of the metronome, saves every 5 s and on pause, focus loss
// and quit, and keeps the bottom banner in step.
class MainController : public engine::Component {
  public:
    engine::Ref<Metronome> metronome;
    // The curtain of scene changes.
    engine::Ref<LocationPreloader> preloader;
    std::vector<std::string> sceneName;
    bool useBanner = false;

    // A scene change is under way (set by the change, cleared once the next scene runs).
    static inline bool isSceneChanging = false;
    static inline bool isNewPrestigeReset = false;
    static inline bool isAnalyticSettingsSubscribed = false;
    static inline bool isStarted = false;

    // A scene change starts: every scene controller tears itself down.
    static inline engine::Event<> PreloadSceneEvent;
    static inline engine::Event<int> FirstTimeOnLocationEvent;
    static inline engine::Event<int> OnLocationLoadedEvent;
    static inline engine::Event<> OnPremiumSpinBoughtEvent;
    static inline engine::Event<> OnSuccessBeginnerPackEvent;
    // A hard-currency pack was granted: its offer, its currency and the amount now in the save.
    static inline engine::Event<Data::StoreOfferType, Data::CurrencyType, int> OnSuccessEvent;

    // What granting one pack came to.
    struct GrantResult {
        bool granted = false;  // the pack changed the saved game (false: unknown id, a pack taken before)
        bool saved = false;    // and that reached the disk
    };
    // Grants the store's product: applies it to the saved game, saves, and only then tells the screens
    // (OnSuccessEvent, OnSuccessBeginnerPackEvent) and hands out a premium spin. The store's purchase
    // ledger calls it once per purchase.
    static GrantResult OnSuccess(const std::string& productId);
    // The hard currency of hard pack offerIndex (hardpack1 = 0 ... hardpack4 = 3).
    static int GetAmountInt(int offerIndex);

    bool isInited() const { return isInited_; }
    const std::vector<engine::Ref<BaseController>>& controllers() const { return controllers_; }
    int newLocIndex() const { return newLocIndex_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

    void Init();
    void PostInitControllers();
    // Restarts the "moneybox" timer on every tick, so it measures the time since the last tick.
    void StartMoneyBoxTimer();
    // Starts a change to the scene of that location; the old index names the scene the curtain keeps.
    void ChangeScene(int locationIndex, int oldLocationIndex = -1);
    void OnChangeLocationHandler(int oldIndex, int newIndex);
    void ReloadGame();
    void ReloadGameForNewPrestige();
    // Step 2 of Init: a scene reached by a change shows its curtain once and hides it at once.
    void InitPreloader();
    // The location this scene shows (its index when the scene started).
    int currentLocation() const { return currentLocation_; }

    // "location" + index + "used": set when a scene change sets out for the location, together with the
    // move, so a save never holds one without the other.
    static std::string LocationUsedKey(int index);
    static bool IsLocationUsed(int index);
    // After the load: a first arrival raises FirstTimeOnLocationEvent, a later one OnLocationLoadedEvent.
    static void SaveLocationUsed(int index);

    TAPCAST_FIELDS(MainController, engine::Component, metronome, preloader, sceneName, useBanner)

  private:
    void InitControllers();
    void CheckAnalytics();
    void InitFirstSession();
    void RemoveHandlers();
    void SaveGame();
    bool IsBannerWanted() const;
    engine::Routine SaveRoutine();
    // The launch events, 2 s after the location starts.
    engine::Routine LaunchRoutine();
    engine::Routine BannerRoutine();
    engine::Routine LoadSceneRoutine(std::string name);
    static void AfterLoadingScene();

    std::vector<engine::Ref<BaseController>> controllers_;
    // The controllers run every frame, in the same order: one found to keep the empty default update is
    // passed over from its first frame on.
    std::vector<engine::Ref<BaseController>> framed_;
    bool isInited_ = false;
    bool subscribed_ = false;
    bool changeStartedHere_ = false;
    int newLocIndex_ = 0;
    int currentLocation_ = 0;
    // The arrival of the change under way is a first visit (decided when the change started).
    static inline bool pendingFirstVisit_ = false;
    PlayerSaveData::ProgressDataWrapper* resetSource_ = nullptr;
    engine::Event<>::Token resetToken_ = 0;
};

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include "core/BaseController.h"

namespace PlayerSaveData {
class ResourcesDataWrapper;
class ProgressDataWrapper;
}  // namespace PlayerSaveData

// The main-screen controller of a location scene: the heads-up display, the game buttons and the full-screen
// modes, the tap road with its click cooldown, the back key, the canvases, and the one door through which
// the game asks for popups. It holds the flags the rest of the game reads (isPopupBlocked above all).
class UIController : public BaseController {
  public:
    // ---- popups ----
    // Popup types the main screen asks for, by their saved numbers.
    static constexpr int32_t kNewLevel = 0;
    static constexpr int32_t kNewRank = 4;
    static constexpr int32_t kRateGameWin = 34;
    static constexpr int32_t kRateGameLose = 35;
    static constexpr int32_t kRateGameReward = 36;
    static constexpr int32_t kConfirmExitPopup = 47;

    // The popup framework as the main screen sees it. `show` opens the popup of a type and returns it, or
    // null when it is refused (a counted popup is open or still closing) or nothing serves the type;
    // `isOpened` tells whether a counted popup is open or still closing. Unset, nothing ever opens.
    struct PopupSeam {
        std::function<engine::Component*(int32_t popupType)> show;
        std::function<bool()> isOpened;
    };
    static inline PopupSeam popupSeam;
    // A popup opened (true) or finished closing (false); the popup framework raises it.
    static inline engine::Event<int32_t, bool> PopupActive;
    static bool IsCountedPopupOpen() { return popupSeam.isOpened && popupSeam.isOpened(); }

    // ---- static state ----
    // The live main-screen controller, or null between scenes.
    static inline UIController* instance = nullptr;
    // An accepted tap (outside the click cooldown, one finger on the screen).
    static inline engine::Event<> OnClickEvent;
    // Every tap that reached the main screen, accepted or not, with its screen position.
    static inline engine::Event<engine::Vector3> OnClickPositionEvent;
    // Every 25th tap.
    static inline engine::Event<> OnMaxClickCountEvent;
    static inline engine::Event<bool> OnDressingRoomActiveEvent;
    static inline engine::Event<> OnLevelUpClosedEvent;
    static inline engine::Event<bool> OnConferenceEvent;
    static inline engine::Event<> OnMoneyBoxFailedEvent;
    static inline engine::Event<int> OnNewLevelPopupOpenedEvent;
    static inline int32_t questionCount = 0;
    static inline int32_t clickCounter = 0;
    static constexpr int32_t kClicksPerMaxEvent = 25;
    // Something covers the main screen: a popup, a conference, the dressing room, the start customisation or
    // the comment-rating game. Recomputed from all of them whenever one changes.
    static inline bool isPopupBlocked = false;

    // ---- editor fields ----
    engine::Ref<engine::ui::Canvas> canvasMain;
    engine::Ref<engine::ui::Canvas> canvasConference;
    std::vector<engine::Ref<engine::ui::RectTransform>> bannerRect;
    engine::Ref<engine::GameObject> topPanel;
    std::vector<engine::Ref<engine::GameObject>> mainSceneObjects;
    // The scene's environment object, handed over by the scene's initializer.
    engine::Ref<engine::GameObject> sceneEnvironment;
    std::vector<engine::Ref<engine::GameObject>> conferenceSceneObjects;
    engine::Ref<engine::ui::Text> softCurrencyLabel;
    engine::Ref<engine::ui::Text> hardCurrencyLabel;
    engine::Ref<engine::ui::Text> spinCurrencyLabel;
    engine::Ref<engine::ui::Text> viewersLabel;
    engine::Ref<engine::ui::Text> subscribersLabel;
    engine::Ref<engine::GameObject> newLevelButton;
    engine::Ref<engine::ui::Button> cheatButton;
    engine::Ref<engine::GameObject> upgradeButtonsPanel;
    engine::Ref<engine::GameObject> buttonLocations;
    engine::Ref<engine::GameObject> buttonOpenDressRoom;
    engine::Ref<engine::GameObject> buttonCloseDressRoom;
    engine::Ref<engine::GameObject> buttonPrestige;
    engine::Ref<engine::GameObject> buttonStore;
    engine::Ref<engine::GameObject> slotMachineButton;
    engine::Ref<engine::GameObject> levelProgressGroup;
    engine::Ref<engine::ui::Text> levelLabel;
    engine::Ref<engine::ui::Image> levelProgress;
    bool useNoAds2 = false;
    engine::Ref<engine::Transform> noAdsButton;
    engine::Ref<engine::Transform> noAds2Button;
    engine::Ref<engine::Transform> canTransform;
    float targetScalse = 1.0f;
    bool useSlotMachine = false;

    // ---- the click cooldown ----
    bool isClickBlocked = false;
    float currentTime = 0.0f;

    // ---- modes ----
    // The field keeps its saved spelling; the setter is the way in.
    bool isconferenceopened = false;
    bool isDressingRoomActive = false;
    bool isConferenceOpened() const { return isconferenceopened; }
    void isConferenceOpened(bool value);
    bool IsDressingRoomActive() const { return isDressingRoomActive; }
    void IsDressingRoomActive(bool value);
    bool IsStartCustomizationActive() const { return isStartCustomizationActive_; }
    void IsStartCustomizationActive(bool value);
    bool IsRateGameActive() const { return isRateGameActive_; }
    void IsRateGameActive(bool value);
    bool isStreamActive = false;
    // The popup that opened last while no full-screen mode was active.
    int32_t CurrentPopupType = kNewLevel;

    // ---- life cycle ----
    void Init() override;
    void PostInit() override;
    void Subscribe() override;
    void UnSubscribe() override;
    void OnDestroyCustom() override;
    void OnDestroy() override;

    // ---- the tap road ----
    // A tap the camera turned into a click: reported and counted always, accepted outside the cooldown.
    void OnClick(engine::Vector3 mousePosition);
    void IncClickCounter();
    // The accepted tap: raises OnClickEvent and restarts the cooldown.
    void DoClick();
    // Starts the cooldown routine of this scene; a second call while it runs changes nothing.
    void StartBlockingClickRoutine();
    void StartTimers() { StartBlockingClickRoutine(); }
    void StartCustomizationActivateHandlerForTimers(bool active);
    bool isBlockingClickRoutineRunning() const { return blockingRoutine_.isRunning(); }

    // ---- popups ----
    // The one way the main screen opens a popup; null when refused.
    engine::Component* ShowPopup(int32_t popupType);
    void PopupActivityHandler(int32_t popupType, bool active);
    // The back key: the exit question when nothing covers the main screen.
    void OnEscapeButtonPressedHandler();
    engine::Component* OpenConfirmExitPopup() { return ShowPopup(kConfirmExitPopup); }
    // The level-up behind the new-level button; the level rises only when nothing refuses it.
    void OpenNewLevelPopup();
    // The level just reached (or the one given) is the first level of the next rank.
    bool IsNewRank() const;
    bool IsNewRank(int level) const;

    // ---- canvases ----
    void SwitchMainCanvasOn();
    void CanvasMainSetActive(bool active);
    void CanvasConferenceSetActive(bool active);
    void CanSetActive(bool active);
    void ShowCanWithAnimation();
    void HideCanWithAnimation();
    void SetSceneEnvironment(engine::GameObject* environment) { sceneEnvironment = environment; }

    // ---- the heads-up display ----
    void RefreshAll();
    void RefreshCurrency();
    void RefreshLevelProgress();
    void RefreshViewers();
    void UpdateLevelName();
    void NewLevelButtonSetActive(bool active);
    void LevelProgressGroupSetActive(bool active);
    void NewLevelHandler(int nextLevel);
    void CheckNewLevelButton();
    void OnNewRankButtonClick() { NewLevelButtonSetActive(false); }

    // ---- game buttons and modes ----
    void SetActiveGameUI(bool active, float delay = 0.0f);
    void ButtonSetActive(engine::GameObject* button, bool active);
    void ButtonSetActive(engine::GameObject* button, bool active, float delay);
    void ShakeButton(engine::GameObject* button);
    void OnVisualUpdatedHandler() { ShakeButton(buttonOpenDressRoom.get()); }
    void DressingRoomActivateHandler(bool active);
    void StartCustomizationActivateHandler(bool active);
    void OnActivateRateGameEvent(bool active);
    void OnStreamEventChangedHandler(bool active) { isStreamActive = active; }

    // ---- streamer ----
    // The scissors button: the streamer goes to the dressing room (nothing while a transition runs).
    void OpenDressingRoom();
    // The room's close cross: back to the chair.
    void CloseDressingRoom();
    void CloseDressRoomButtonHandler(bool active);
    void SubscribeStreamer();
    void UnSubscribeStreamer();

    // ---- the bottom banner ----
    // The panels of bannerRect make room for the banner, once; ResetBannerOffset gives it back.
    void ShowBannerBottomOffset();
    float CalculateShift(const engine::ui::RectTransform& rect) const;
    void ResetBannerOffset();
    bool isBannerOffsetShown() const { return bannerOffsetShown_; }

    // ---- no-ads and developer buttons ----
    engine::GameObject* currentNoAdsButton() const;
    void InitNoAds();
    static bool isNoAdsButtonUnblocked();
    static void ShowCheatButton();

    TAPCAST_FIELDS(UIController, BaseController, canvasMain, canvasConference, bannerRect, topPanel,
                   mainSceneObjects, conferenceSceneObjects, softCurrencyLabel, hardCurrencyLabel,
                   spinCurrencyLabel, viewersLabel, subscribersLabel, newLevelButton, cheatButton,
                   upgradeButtonsPanel, buttonLocations, buttonOpenDressRoom, buttonCloseDressRoom,
                   buttonPrestige, buttonStore, slotMachineButton, levelProgressGroup, levelLabel,
                   levelProgress, useNoAds2, noAdsButton, noAds2Button, canTransform, targetScalse,
                   useSlotMachine, isconferenceopened, isDressingRoomActive)
    TAPCAST_METHODS(UIController, engine::Component, OpenNewLevelPopup, OnNewRankButtonClick, OpenDressingRoom,
                    CloseDressingRoom)

  private:
    engine::Routine BlockingClickRoutine();
    engine::Routine DelayedButtonRoutine(engine::Ref<engine::GameObject> button, bool active, float delay);
    void RefreshPopupBlocked();

    bool isStartCustomizationActive_ = false;
    bool isRateGameActive_ = false;
    bool bannerOffsetShown_ = false;
    engine::RoutineHandle blockingRoutine_;
    // Popups that are open or still closing, by type (a type may be open more than once).
    std::map<int32_t, int> openPopups_;
    // The wrappers whose events this controller listens to, so it leaves the same ones.
    PlayerSaveData::ResourcesDataWrapper* resources_ = nullptr;
    PlayerSaveData::ProgressDataWrapper* progress_ = nullptr;
};

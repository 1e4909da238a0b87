#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "engine/Animation.h"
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
#include "data/save/SaveDataEnums.h"

class BaseQuestData;

struct BaseQuestData;

class BasePopup;
class UIBoosterButton;

namespace Controllers {
class StreamController;
}  // namespace Controllers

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

    // ---- games ----
    // Quests, the slot machine and the clothes roulette (ui/UIControllerGames.cpp). Each opener returns the
    // popup, or null when it is refused.
    engine::Component* OpenQuestListPopup();
    engine::Component* OpenChellangeOfferPopup(std::shared_ptr<BaseQuestData> questData);
    // A completed quest's reward, paid with the completion: the popup shows it, at once or when the popup
    // in the way has closed.
    engine::Component* ShowChellangeRewardPopup(std::shared_ptr<BaseQuestData> questData, bool isComplete);
    engine::Component* OpenSlotMachinePopup();
    void CloseSlotMachinePopup();
    engine::Component* OpenPremiumSpinPopup(bool hasPremiumVisual);
    engine::Component* OpenRoulettePopup(Data::VisualType type);
    // A clothing slot reached a new look: the roulette with two or more regular items missing, the item
    // itself with one.
    void OpenVisualHandler(Data::VisualType type);
    // The roulette's item collected: the roulette closes and the new item is announced.
    void NewVisualHandler(Data::VisualType type, int id);
    void SubscribeGames();
    void UnSubscribeGames();
    void GamesPopupActivityHandler(int32_t popupType, bool active);
    void ChellangeOfferRequestHandler(std::shared_ptr<BaseQuestData> questData);
    void QuestRemovedHandler(std::shared_ptr<BaseQuestData> questData, bool isComplete);
    void SlotMachineRequestHandler(bool open);
    void PremiumSpinRequestHandler(bool open, bool hasPremiumVisual);
    static inline std::vector<std::shared_ptr<BaseQuestData>> pendingQuestRewards;
    // Set while a level up opens its popup: a quest the new level completes waits behind that popup.
    static inline bool levelUpOpening_ = false;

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
    // The can's looping animations, found under canTransform at Init.
    std::vector<engine::Ref<engine::Animation>> canAnimation;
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
    bool IsStartCustomizationActive() const { return isStartCustomizationActive; }
    // A viewer's avatar picture for a chat line or a rated comment (empty without the catalogue).
    static std::string GetRandomAvatar();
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

    // ---- upgrades, locations and prestige ----
    // The all-improvements popup on a kind (PopupType equipment, visual or improvements); without one, on
    // the first kind with something to buy. Null when the popup was refused.
    engine::Component* OpenAllImprovementsPopup(int32_t activeType);
    engine::Component* OpenAllImprovementsPopup();
    engine::Component* OpenEquipmentPopup();
    engine::Component* OpenVisualPopup();
    engine::Component* OpenImprovementPopup();
    engine::Component* OpenSkillPopup();
    void CloseImprovementsPopup();
    // Nothing while a conference or the dressing room is up.
    engine::Component* OpenLocationsPopup();
    engine::Component* OpenIncreasePrestigePopup();
    // Closes the ladder and, once closed, opens the confirmation of that step.
    void OpenConfirmPrestigePopup(int index, const std::string& icon);
    void OpenIncreasePrestigePopupFromConfirm();
    // A new piece of equipment (bought, or a fifth level): the popup closes, then the announcement opens.
    void NewEquipmentHandler(int32_t equipmentType, int level);
    void SubscribeUpgrades();
    void UnSubscribeUpgrades();
    // ---- store ----
    // The store on a page (0 currency, 1 packs): the tabbed store unless the remote "shop_mode" is 0, then
    // the older single-page one. Nothing opens during a conference or in the dressing room.
    static BasePopup* OpenStorePopup(int32_t tab = 0);
    void OpenStoreFromButton() { OpenStorePopup(0); }
    static void CloseStorePopup();
    static BasePopup* OpenBeginnerPackOfferPopup();
    // Shows what a store offer granted (it is credited already): product or offer key, amount.
    static BasePopup* OpenStorePurchaseConfirmPopup(int32_t storeOfferType, int32_t currencyType,
                                                    double amount);
    // The beginner pack's information form of the confirmation.
    static BasePopup* OnBeginnerPackPurchaseConfirmPopup();
    // Once per process: grants and rows open the confirmation; owed purchases are granted when the saved
    // game has loaded.
    static void SubscribeStore();
    // ---- offers outside the store (ui/UIControllerOffers.cpp) ----
    static BasePopup* OpenNoAdsOffer();
    void OpenNoAdsOfferFromButton() { (void)OpenNoAdsOffer(); }
    // What a product button opens when tapped offline.
    static engine::Component* OpenNoInternetPopup();
    // Closes the premium-spin offer; onComplete runs once it has closed, or at once when it is not open.
    static void ClosePremiumSpinPopup(std::function<void()> onComplete = nullptr);
    // While the main screen lives: a granted premium spin closes its offer, then the slot machine turns it.
    void PremiumSpinGrantedHandler();
    // ---- the thanks for a no-ads perk (ui/UIControllerNoAds.cpp) ----
    // NoAds2Success when useNoAds2 is set, else NoAdsSuccess; null when refused.
    BasePopup* OpenNoAdsSuccess();
    // Closes the no-ads offer; onComplete runs once it has closed, or at once when it is not open.
    static void CloseNoAdsOfferPopup(std::function<void()> onComplete);
    // The first perk came on: the no-ads offer closes, then the thanks opens; the no-ads buttons follow.
    void OnNoAdsSuccess();
    // The second perk came on (the store's row, the settings): the thanks, then the no-ads buttons.
    void OnNoAds2Success();
    void SubscribeNoAds();
    void UnSubscribeNoAds();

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
    void OnVisualUpdatedHandler();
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
    // The panels of bannerRect make room for the banner, once; ResetBannerOffset gives it back. Either
    // raises OnBannerOffsetChangedEvent, so what sits on the bottom bar can follow it.
    static inline engine::Event<> OnBannerOffsetChangedEvent;
    void ShowBannerBottomOffset();
    float CalculateShift(const engine::ui::RectTransform& rect) const;
    void ResetBannerOffset();
    bool isBannerOffsetShown() const { return bannerOffsetShown_; }
    // How far the banner lifts the bottom panels now: 0 while no banner offset is shown.
    float BannerLift() const;

    // ---- no-ads and developer buttons ----
    engine::GameObject* currentNoAdsButton() const;
    void InitNoAds();
    static bool isNoAdsButtonUnblocked();
    static void ShowCheatButton();

    // ---- audience ----
    // The audience popups: level and rank, the money box, donations, questions, conferences and offers.
    // Each returns the popup, or null when it was refused and nothing was shown.
    engine::Component* OpenRankPopup();
    engine::Component* OpenMoneyBoxPopup(int32_t mode, std::function<void()> onClose);
    engine::Component* OpenDonatePopup();
    engine::Component* OpenSubscriberPopup();
    engine::Component* OpenNewSponsorPopup();
    engine::Component* OpenQuestionPopup();
    engine::Component* OpenAddMoneyPopup(double money);
    engine::Component* OpenConferenceInvitationPopup();
    // The conference canvas replaces the room and the first question opens; the counter starts again.
    engine::Component* OpenConferenceScreen();
    engine::Component* OpenConferenceRewardPopup();
    engine::Component* OpenAdOfferPopup();
    // The finished challenge's reward: exactly the sum its offer showed.
    engine::Component* OpenDailyVipRewardPopup();
    // The daily VIP reward is due: trusted time, the VIP perks on and a new VIP play day.
    static bool IsShowDailyReward();
    // The start-up check of the money box: opens it when the game was away long enough on trusted time.
    bool TryToShowMoneyBox();
    // Run once when the scene's main screen is set up.
    void InitMoneyBox();
    engine::Routine MoneyBoxOnTrustedTime(int64_t away);
    // ---- start-up checks ----
    // At scene start: offline, the no-connection notice (unless the remote "forced_no_internet" hands the
    // matter to the blocking watch); online, the wrong-date notice once the time server has answered with a
    // time the device clock does not agree with. A silent time server says nothing about the clock.
    void CheckInternetConnectionAndTimeOnStart();
    engine::Routine IncorrectDateCheckRoutine();
    engine::Component* OpenIncorrectDatePopup();
    // Opens the community link in the browser when it passes the safe link check; for a scene button.
    void OpenDiscordPopup();
    // Every custom tick: online with server-confirmed time the slot machine's button shows exactly when it
    // is due; otherwise it and the current no-ads button are hidden (both sell or grant against the clock).
    void RefreshByInternetConnection();
    // The slot machine's button is due: the scene uses it and the player is past the first day, or on the
    // first day a minute after the first new clothing item (a full day after the first session without one).
    bool IsSlotMachineButtonEnabled() const;
    bool isSlotMachineButtonEnabled() const { return IsSlotMachineButtonEnabled(); }
    static constexpr int kSlotMachineAfterNewVisualSeconds = 60;
    static constexpr int kSlotMachineAfterFirstSessionSeconds = 86400;
    void SubscribeStartup();
    void UnSubscribeStartup();
    // ---- services ----
    // The settings, the information card, the community invitation, the rate-us screens and the
    // no-connection notice; each returns the popup, or null when it was refused.
    engine::Component* OpenSettingsPopup();
    engine::Component* OpenInfoPopup();
    engine::Component* OpenDiscordInvitePopup();
    engine::Component* OpenRateUsMainPopup();
    engine::Component* OpenRateUsPositivePopup();
    engine::Component* OpenRateUsNegativePopup();
    engine::Component* OpenNoInternetForcedPopup();
    // The developers' menu: only a developer build has it; elsewhere nothing opens.
    engine::Component* OpenCheatsPopup();
    // What the main screen's buttons are bound to.
    void OnSettingsButtonClick() { (void)OpenSettingsPopup(); }
    void OnInfoButtonClick() { (void)OpenInfoPopup(); }
    void OnCheatButtonClick() { (void)OpenCheatsPopup(); }
    // ---- side widgets ----
    // The booster buttons under boosterButtonsParent (collected at Init, then hidden); only the developers'
    // menu shows them.
    engine::Ref<engine::Transform> boosterButtonsParent;
    std::vector<engine::Ref<UIBoosterButton>> boosterButtons;
    // Keeps every booster button from appearing (the developers' menu switches it).
    static inline bool disableBoosters = false;
    void InitBoosterButtons();
    void ShowSubscriberButton();
    void ShowSponsorButton();
    void ShowAdOfferButton();
    void HideAllBoosterButtons();
    // The guest-streamer event popup; null when it was refused.
    engine::Component* OpenEventPopup();
    // ---- stream, rating-game and guest-event popups (ui/UIControllerStream.cpp) ----
    // Each opens its popup and hands it what it shows; a refused popup is not set up (null comes back).
    engine::Component* OpenChooseGamePopup(Controllers::StreamController* streamController);
    engine::Component* OpenSkipStreamPopup(Controllers::StreamController* streamController);
    engine::Component* OpenStreamRewardPopup(Controllers::StreamController* streamController);
    engine::Component* OpenReadyToPublishStreamPopup(Controllers::StreamController* streamController);
    // Closes the skip offer; onClosed runs once it has closed, or at once when it is not open.
    void CloseSkipStreamPopup(std::function<void()> onClosed);
    engine::Component* OpenRateGameWinPopup(int correct, int all);
    engine::Component* OpenRateGameRewardPopup(int correct, int all);
    engine::Component* OpenRateGameLosePopup(int incorrect, int all);
    // Closes the guest-event popup; onFinish runs once it has closed, or at once when it is not open.
    void CloseEventPopup(std::function<void()> onFinish);
    // ---- the named openers (ui/UIControllerOpeners.cpp) ----
    // Each opens one popup through the registry and returns it, or null when it was refused.
    engine::Component* OpenNewRankPopup();
    engine::Component* OpenNewEquipmentPopup(int32_t eqType, int eqLevel);
    engine::Component* OpenNewVisualPopup(Data::VisualType type, int id);
    engine::Component* OpenConferenceQuestionPopup();
    engine::Component* OpenConferenceQuestionReactionPopup();
    // Closes the quest list; onComplete runs once it has closed, or at once when it is not open.
    void CloseQuestListPopup(std::function<void()> onComplete);
    // A finished challenge's reward: exactly the sum its offer showed, read from the quest itself.
    engine::Component* OpenChellangeRewardPopup(std::shared_ptr<BaseQuestData> questData);
    // A store pack by its name ("" for the first one on offer), or a clothing item's own offer.
    engine::Component* OpenPackOfferPopup(const std::string& packName);
    engine::Component* OpenPackOfferPopup(Data::VisualType type, int id);
    // The store on its currency page.
    static BasePopup* OpenCashStorePopup() { return OpenStorePopup(0); }
    // A popup that sells for hard currency the player lacks: it closes, then the store opens on its
    // currency page (one counted popup at a time, so the store would be refused while it is open). Once
    // the store and whatever it opened have gone, afterStore runs (the popup may come back).
    void CloseAndOpenCashStore(BasePopup* popup, std::function<void()> afterStore = nullptr);
    // The community invitation, offered once per install: marked shown whether or not it could open.
    engine::Component* SimpleOpenDiscordPopup();
    static bool IsDiscordPopupShown();
    static void SetDiscordPopupShown();
    // At scene start: in the second room (location index 1), the invitation after its delay, unless
    // already offered.
    void CheckDiscordPopup();
    engine::Routine ShowDelayDiscordPopup();
    // The blocking no-connection watch: every 30 s while the remote "forced_no_internet" is on.
    engine::Routine InternetChecker();
    engine::Routine AfterCountedPopups(std::function<void()> then);
    // The network is reachable (carrier data or local network).
    static bool hasConnection();
    // The remote "offline_bonus_mode" and whether the money box is on at all.
    static int32_t moneyBoxMode();
    static bool isMoneyBoxAvailable() { return moneyBoxMode() > 0; }
    // The chat's messages are loaded: the main canvas (and with it the chat) comes on.
    void OnContainerHandler();
    // The developers' menu switch that keeps the booster buttons from appearing.
    static void SwitchBoostersEnabling() { disableBoosters = !disableBoosters; }

    TAPCAST_FIELDS(UIController, BaseController, canvasMain, canvasConference, bannerRect, topPanel,
                   mainSceneObjects, conferenceSceneObjects, softCurrencyLabel, hardCurrencyLabel,
                   spinCurrencyLabel, viewersLabel, subscribersLabel, newLevelButton, cheatButton,
                   upgradeButtonsPanel, buttonLocations, buttonOpenDressRoom, buttonCloseDressRoom,
                   buttonPrestige, buttonStore, slotMachineButton, levelProgressGroup, levelLabel,
                   levelProgress, useNoAds2, noAdsButton, noAds2Button, canTransform, targetScalse,
                   useSlotMachine, isconferenceopened, isDressingRoomActive, boosterButtonsParent)
    TAPCAST_METHODS(UIController, engine::Component, OpenNewLevelPopup, OnNewRankButtonClick,
                    OnSettingsButtonClick, OnInfoButtonClick, OnCheatButtonClick, OpenStoreFromButton,
                    OpenDressingRoom, CloseDressingRoom, OpenNoAdsOfferFromButton)

  private:
    engine::Routine BlockingClickRoutine();
    engine::Routine DelayedButtonRoutine(engine::Ref<engine::GameObject> button, bool active, float delay);
    void RefreshPopupBlocked();

    bool isStartCustomizationActive = false;
    bool isRateGameActive_ = false;
    bool bannerOffsetShown_ = false;
    engine::RoutineHandle blockingRoutine_;
    // Popups that are open or still closing, by type (a type may be open more than once).
    std::map<int32_t, int> openPopups_;
    // The wrappers whose events this controller listens to, so it leaves the same ones.
    PlayerSaveData::ResourcesDataWrapper* resources_ = nullptr;
    PlayerSaveData::ProgressDataWrapper* progress_ = nullptr;
    // ---- upgrades ----
    std::size_t newEquipmentToken_ = 0;
};

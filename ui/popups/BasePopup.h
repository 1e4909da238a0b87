#pragma once

#include <any>
#include <functional>
#include <vector>

#include "core/FXType.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "services/AdsPlacement.h"
#include "ui/popups/PopupType.h"
#include "ui/widgets/UIButtonSetup.h"

#include "data/older/Data.h"

// Arguments a popup's opener hands to it.
using PopupArgs = std::vector<std::any>;

// The base of every popup: opened by type, it comes in with a 0.25 s tween, keeps its buttons blocked for
// a moment, arms a tap on the backdrop after 1 s, answers the back key, may offer a rewarded video (or a
// free take in free-reward mode), pays through one shared operation and goes out with a 0.25 s tween.
//
// Every close goes one way: a close asked for while the popup is closing runs its callback when the close
// ends, and one asked for once it is closed runs its callback at once, so a chained follow-up is never lost.
// While closing, its buttons are inert and no reward is paid, so a second press never pays twice.
class BasePopup : public engine::Component {
  public:
    // ---- process-wide state ----
    // A counted popup is open or still closing.
    static bool IsOpened();
    // Any popup is open or still closing; kept in step with the popups on screen, so closing one popup
    // leaves it set while another is still open.
    static inline bool isRealOpened = false;
    static bool IsRealOpened() { return isRealOpened; }
    static inline PopupType CurrentPopupType = PopupType::newLevel;

    static inline engine::Event<PopupType, bool> PopupActive;
    static inline engine::Event<bool> ShadeActiveEvent;
    static inline engine::Event<PopupType> OnPopupClosedManuallyEvent;
    static inline engine::Event<PopupType> OnJustCloseEvent;
    static inline engine::Event<> NeedToStartTimerEvent;
    static inline engine::Event<MoneyBlastType> MoneyEffectEvent;
    static inline engine::Event<Data::FloatType, float> ChangeByTypeEvent;

    // Plays a rewarded video: the ad policy calls onWatchComplete once it was watched to the end, onClose
    // when it was closed. Unset, the ad policy's own rewarded video plays.
    using RewardedVideoShow = std::function<void(std::function<void()> onWatchComplete,
                                                 std::function<void()> onClose, AdsPlacement)>;
    static inline RewardedVideoShow ShowRewardInterstitial;

    // ---- editor fields ----
    PopupType popupType = PopupType::newLevel;
    PopupAnimationType animationType = PopupAnimationType::Scale;
    bool showShade = true;
    bool isReactOnEscapeButtonClick = true;
    bool startTimerOnClosed = false;
    bool moneyEffectOnClose = false;
    MoneyBlastType effectType = MoneyBlastType::Soft;
    bool resetMoneyEffectAtStart = false;
    engine::Ref<UIButtonSetup> adsRewardButton;
    engine::Ref<UIButtonSetup> acceptButton;
    bool deactivateOnStart = true;
    std::vector<engine::Ref<UIButtonSetup>> buttons;
    bool disablePopupActivityEvent = false;
    bool UseIsOpenedParameter = true;
    TAPCAST_FIELDS(BasePopup, engine::Component, popupType, animationType, showShade,
                   isReactOnEscapeButtonClick, startTimerOnClosed, moneyEffectOnClose, effectType,
                   resetMoneyEffectAtStart, adsRewardButton, acceptButton, deactivateOnStart, buttons,
                   disablePopupActivityEvent, UseIsOpenedParameter)

    // Methods a template may bind its buttons to.
    using TapcastMethodsClass = BasePopup;
    static const engine::reflect::MethodTable& StaticMethods();

    // ---- state ----
    PopupType GetPopupType() const { return popupType; }
    UIButtonSetup* AdsRewardButton() const { return adsRewardButton.get(); }
    UIButtonSetup* AcceptButton() const { return acceptButton.get(); }
    bool IsUseOpenedParameter() const { return UseIsOpenedParameter; }
    bool IsClosing() const { return isClosing; }
    // Shown and not yet closed (also while it goes out).
    bool IsShown() const { return state_ == State::Open || state_ == State::Closing; }
    // Inside Show while its tree wakes: what it shows is not yet chosen (its opener's arguments come next).
    bool IsComingIn() const { return comingIn_; }
    bool isButtonsActive() const { return isActive; }
    bool canCloseByClickShade() const { return canCloseByClickShade_; }
    // The next close is instant: no tween, no sound, no money burst, no callback.
    bool ForceFlag = false;

    // ---- operations ----
    void Show();
    void Hide() { HideDefault(nullptr); }
    void Hide(std::function<void()> onClosed) { HideDefault(std::move(onClosed)); }
    void HideDefault(std::function<void()> onClosed);
    // A close that also starts the popup's offer timer once it has closed.
    void HideWithTimer();
    void ActivateButtons();
    void DeactivateAllButtons();
    // Pays a popup reward; nothing while the popup is closing.
    void AddSoftMoneyAndLevelProgress(double amount, PopupBonusType bonusType);
    void OnAdsRewardButtonClick();
    // After a free take: an interstitial at this popup's placement when the ad policy allows one now and
    // the place's remote switch is on. True when one was shown.
    bool ShowInterstitialAfterTake(bool placeSwitch) const;
    static Data::AdsPlacementFirebase GetPlacementFirebase(PopupType type);
    static Data::AdsPlacementVellitune GetPlacementVellitune(PopupType type);
    void StartTimer();
    void SentEventForManuallyClosing() { OnPopupClosedManuallyEvent.Invoke(popupType); }
    void OnJustClose() { OnJustCloseEvent.Invoke(popupType); }
    void MoneyEffectOn() { moneyEffectOnClose = true; }
    void SetMoneyEffectOnClose(bool value) { moneyEffectOnClose = value; }
    void SetMoneyEffect(MoneyBlastType type) { effectType = type; }
    void ChangeByType(Data::FloatType type, float value) { ChangeByTypeEvent.Invoke(type, value); }
    void HideMain() {}
    void RefreshAdsButton();

    // ---- what a popup type overrides ----
    virtual void Init() {}
    virtual void SetArguments(const PopupArgs& args) { (void)args; }
    virtual void OnShow() {}
    virtual void OnDefaultHide() {}
    virtual void OnRewardSuccess();
    virtual float GetBlockPopupButtonsTime() { return 2.0f; }
    virtual void OnShadeClickHandler();
    virtual void OnEscapeButtonClick() { HideDefault(nullptr); }

    void OnDestroy() override;

  private:
    enum class State { InScene, Open, Closing, Closed };

    void Close(std::function<void()> onClosed, bool withTimer);
    void FinishClose(bool animated, bool withTimer);
    void Unsubscribe();
    void EscapeHandler() { OnEscapeButtonClick(); }
    void PlayShowTween();
    engine::Tween PlayHideTween();
    void RaiseActivity(bool opened);
    bool IsMuted() const;
    static bool WantsShade();
    engine::Routine BlockButtonsRoutine();
    engine::Routine ArmShadeRoutine();

    static std::vector<engine::Ref<BasePopup>>& OpenPopups();
    static void RefreshRealOpened();

    State state_ = State::InScene;
    bool isActive = false;
    bool isClosing = false;
    bool canCloseByClickShade_ = false;
    bool subscribedTick_ = false, subscribedEscape_ = false;
    bool comingIn_ = false;
    engine::RoutineHandle routine_;
    engine::RoutineHandle blockRoutine_;
    engine::Tween hideTween_;
    std::vector<std::function<void()>> pendingClosed_;
};

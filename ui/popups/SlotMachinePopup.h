#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "data/save/SaveDataEnums.h"
#include "ui/popups/AdsSpinPanel.h"
#include "ui/popups/BasePopup.h"
#include "ui/widgets/RouletteLight.h"
#include "ui/widgets/SlotMachineChangableView.h"
#include "ui/widgets/StepAnimation.h"

class SlotMachineController;
enum class SlotMachineView : int;

// The spin-token balance of the screen (spin modes with tokens).
class SpinPanel : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> spinCount;
    TAPCAST_FIELDS(SpinPanel, engine::Component, spinCount)
    void Show();
    void Hide();
    void Refresh();
    void OnDestroy() override { Hide(); }

  private:
    void CurrencyHandler(Data::CurrencyType type, double amount);
    bool isSubscribed = false;
};

// One offer of the spin shop: `amount` tokens for the remote hard-currency price of `id`.
class BuySpinElement : public engine::Component {
  public:
    std::string id = "spin1";
    int amount = 1;
    engine::Ref<engine::ui::Text> infoLabel;
    engine::Ref<engine::ui::Text> priceLabel;
    engine::Ref<UIButtonSetup> button;
    TAPCAST_FIELDS(BuySpinElement, engine::Component, id, amount, infoLabel, priceLabel, button)
    TAPCAST_METHODS(BuySpinElement, engine::Component, Buy)

    void Init();
    void RefreshButton();
    // The row's button; the shop closes after a purchase.
    void Buy();
    int bitzPrice() const;
};

// The spin shop inside the slot machine screen (not a popup of the framework).
class BuySpinPopup : public engine::Component {
  public:
    std::vector<engine::Ref<BuySpinElement>> spinElements;
    TAPCAST_FIELDS(BuySpinPopup, engine::Component, spinElements)
    TAPCAST_METHODS(BuySpinPopup, engine::Component, Close)
    void Show();
    void Hide(bool isForce);
    void Close() { Hide(false); }
    bool IsShown() const { return gameObject()->activeSelf(); }
};

// One reward of a spin as the reward panel presents it: its text (with the currency icon inline), its
// picture and, for all but plain money, a glow.
class SlotMachineRewardPopupContent : public engine::Component {
  public:
    engine::Ref<engine::GameObject> textMeshContainer;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::GameObject> effect;
    TAPCAST_FIELDS(SlotMachineRewardPopupContent, engine::Component, textMeshContainer, icon, effect)

    void Refresh(int id, bool isPremium);
    // The picture of a gift box reward: the bonus item it opens.
    static std::string BonusItemIcon();
};

// The rewards of a spin, one at a time; the take button grants the one shown.
class SlotMachineRewardPopup : public engine::Component {
  public:
    engine::Ref<SlotMachineRewardPopupContent> content;
    // Played as soft and as hard currency is granted.
    engine::Ref<engine::ParticleSystem> moneyEffect;
    engine::Ref<engine::ParticleSystem> bitzEffect;
    TAPCAST_FIELDS(SlotMachineRewardPopup, engine::Component, content, moneyEffect, bitzEffect)
    TAPCAST_METHODS(SlotMachineRewardPopup, engine::Component, GetReward)

    void Show(const std::vector<int>& rewardIdList, bool isPremium);
    // The take button.
    void GetReward();
    void Hide();
    bool IsShown() const { return gameObject()->activeSelf(); }
    // The rewards still to take, the one shown first (they are kept in the save until taken).
    const std::vector<int>& currentRewardIdList() const { return rewardIds; }
    // The text that presents a result of the table (the amount at the current income).
    static std::string RewardText(int resultId, bool isPremium);

  private:
    void PlayGrantCues(int resultId, bool bonusWasLocked);
    bool isPremiumRewards = false;
    std::vector<int> rewardIds;
};

// The slot machine screen: the reels, the lever, the arrow that swings while they turn, the lamps, the
// header that names the win, the free-spin countdown, the token balance and the spin shop. The buttons
// ask the slot machine controller; the screen follows its events.
class SlotMachinePopup : public BasePopup {
  public:
    engine::Ref<engine::GameObject> reelWindow;
    std::vector<engine::Ref<engine::GameObject>> closeButtons;
    engine::Ref<engine::GameObject> tutorialFinger;
    engine::Ref<engine::ui::Text> rewardHeader;
    engine::Ref<engine::ui::Text> timer;
    engine::Ref<engine::GameObject> leverSimple;
    engine::Ref<engine::GameObject> leverPremium;
    engine::Ref<engine::ui::Graphic> frame;
    engine::Ref<RouletteLight> light;
    engine::Ref<engine::GameObject> arrow;
    float shakingPower = 8.0f;
    // Frame animations of every spin, and those of the default and of the premium look.
    std::vector<engine::Ref<StepAnimation>> animations;
    std::vector<engine::Ref<StepAnimation>> animationsSimple;
    std::vector<engine::Ref<StepAnimation>> animationsPremium;
    // Played when the look changes.
    std::vector<engine::Ref<engine::ParticleSystem>> effect;
    engine::Ref<SpinPanel> spinPanel;
    engine::Ref<AdsSpinPanel> adsSpinPanel;
    engine::Ref<BuySpinPopup> buySpinPopup;
    engine::Ref<SlotMachineRewardPopup> rewardPopup;
    engine::Color defaultColor{0.227f, 0.184f, 0.369f, 1.0f};
    engine::Color premiumColor{0.45f, 0.25f, 0.62f, 1.0f};
    TAPCAST_FIELDS(SlotMachinePopup, BasePopup, reelWindow, closeButtons, tutorialFinger, rewardHeader, timer,
                   leverSimple, leverPremium, frame, light, arrow, shakingPower, spinPanel, buySpinPopup,
                   rewardPopup, defaultColor, premiumColor, adsSpinPanel, animations, animationsSimple,
                   animationsPremium, effect)
    TAPCAST_METHODS(SlotMachinePopup, BasePopup, TrySpin, CloseSlotMachinePopup, OpenBuySpinPopup)

    void Init() override;
    void OnDefaultHide() override;
    void OnDestroy() override;
    void OnEscapeButtonClick() override;
    void OnShadeClickHandler() override {}
    void OnApplicationFocus(bool focused) override;
    void Update() override;

    // ---- button actions ----
    void TrySpin();
    void CloseSlotMachinePopup();
    void OpenBuySpinPopup();

    bool IsDefaultSlotMachine() const;
    bool isArrowShaking() const { return isArrowAnimated; }
    void CheckTimers();
    void RefreshLever(bool isSimple);
    void CheckTutorialFinger();
    void SetStepAnimationsObjectsActive();
    void SetStepAnimationsActive(bool active);
    void InitSpinPanel();
    void InitAdsSpinPanel();
    void RefreshRewardHeader(const std::string& text);
    void SetRewardHeaderColor(engine::Color colour);
    // While the arrow swings it also trembles around its place; otherwise it rests there.
    void ShakeArrow();
    const std::vector<engine::Ref<SlotMachineChangableView>>& SlotMachineChangableViewList() const {
        return changableViews;
    }

  private:
    SlotMachineController* Controller() const;
    void Subscribe();
    void Unsubscribe();
    void SubscribeGlobal();
    void UnsubscribeGlobal();
    void InitSlotMachineChangableViewList();
    void OnSynchronizeResultHandler(bool result);
    void LayOutReels();
    void CloseButtonsSetActive(bool active);
    void SetArrowShaking(bool on);
    void OnStartSpinHandler();
    void OnSlotStartSpinHandler(int reel);
    void OnResultHandler(const std::vector<int>& rewardIdList, bool isPremium);
    void OnViewChangedHandler(SlotMachineView view);
    void OnAccessableChangedHandler(bool value);
    void OnShowRewardHandler(const std::vector<int>& rewardIdList, bool isPremium);
    void OnBuySpinRequestHandler();
    void ApplyLook();

    bool isArrowAnimated = false;
    bool isTimerAccesable = true;
    bool isTimeCheckedAfterFocus = true;
    bool isSubscribed = false;
    bool isGlobalSubscribed = false;
    bool bit = false;
    bool isFocusSubscribed = false;
    bool isViewListCollected = false;
    bool isArrowAtRest = true;
    engine::Vector3 arrowDefaultPosition{};
    std::vector<engine::Ref<SlotMachineChangableView>> changableViews;
    engine::Tween arrowTween;
    engine::Ref<SlotMachineController> controller;
};

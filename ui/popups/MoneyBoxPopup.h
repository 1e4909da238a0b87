#pragma once

#include <cstdint>
#include <functional>

#include "data/helpers/SlicedProgressBar.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Transform.h"
#include "engine/ui/Text.h"
#include "ui/popups/BasePopup.h"
#include "ui/widgets/UIButtonSetup.h"

// The layout the remote "offline_bonus_mode" asks for.
enum class MoneyBoxMode : int {
    None = 0,
    OnlyGetButton = 1,
    GetAndRewardButtons = 2,
    RewardAndHardButtons = 3
};

template <>
struct engine::reflect::EnumNames<MoneyBoxMode> {
    static constexpr std::string_view names[] = {"None", "OnlyGetButton", "GetAndRewardButtons",
                                                 "RewardAndHardButtons"};
};

// The income earned while the game was closed: active income × the time away clamped to the minimum and
// maximum intervals × the coefficient. Double after a video, triple for hard currency. Every way out pays
// at least the plain sum and runs the follow-up, so the back key never loses the box.
class MoneyBoxPopup : public BasePopup {
  public:
    static inline engine::Event<> OnMoneyBoxCollectedEvent;
    // The time away the start-up check measured; the popup pays for this, not for the timer's age now.
    static inline int64_t awaySeconds = 0;

    MoneyBoxMode mode = MoneyBoxMode::RewardAndHardButtons;
    engine::Ref<engine::ui::Text> allTimeLabel;
    engine::Ref<engine::ui::Text> minTimeLabel;
    engine::Ref<engine::ui::Text> maxTimeLabel;
    engine::Ref<Kestrova::Windows::Tools::SlicedProgressBar> progressBar;
    engine::Ref<engine::ui::Text> moneyLabel;
    float delay = 1.0f;
    engine::Ref<engine::Transform> buttonsGroup;
    engine::Ref<UIButtonSetup> buttonGet;
    engine::Ref<UIButtonSetup> buttonHard;
    engine::Color notEnoughHardColor{1.0f, 0.35f, 0.35f, 1.0f};
    engine::Ref<engine::GameObject> RewardButtonsGroup;
    engine::Ref<engine::ui::Text> priceHardLabel;
    TAPCAST_FIELDS(MoneyBoxPopup, BasePopup, mode, allTimeLabel, minTimeLabel, maxTimeLabel, progressBar,
                   moneyLabel, delay, buttonsGroup, buttonGet, buttonHard, notEnoughHardColor,
                   RewardButtonsGroup, priceHardLabel)
    TAPCAST_METHODS(MoneyBoxPopup, BasePopup, OnButtonClick, OnGetX2, OnX3ButtonClick)

    double priceHard = 2;
    double money = 0;
    std::function<void()> OnClose;
    static float coef();

    void Init() override;
    void OnRewardSuccess() override;
    float GetBlockPopupButtonsTime() override { return 4.0f; }
    void OnEscapeButtonClick() override { OnButtonClick(); }
    void OnDestroy() override;

    void Setup(MoneyBoxMode newMode, std::function<void()> onClose);
    void OnButtonClick();
    void OnGetX2();
    void OnX3ButtonClick();

    // The hard price of the triple take for that time away.
    static double PriceFor(int64_t seconds);
    // The plain sum for that time away.
    static double MoneyFor(int64_t seconds);

  private:
    void Take(double amount, int32_t bonusType, bool interstitial);
    void RefreshPrice();
    void OnCurrencyAdded(Data::CurrencyType type, double amount);
    engine::Routine DelayedAccept();
    bool subscribed_ = false;
};

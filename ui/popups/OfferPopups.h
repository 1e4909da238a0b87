#pragma once

#include <cstdint>
#include <memory>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Text.h"
#include "progression/BaseQuestData.h"
#include "ui/popups/BasePopup.h"

// A company pays soft currency for watching a rewarded video; there is no free take.
class AdOfferPopup : public BasePopup {
  public:
    engine::Ref<engine::ui::Text> userNameLabel;
    engine::Ref<engine::ui::Text> moneyLabel;
    TAPCAST_FIELDS(AdOfferPopup, BasePopup, userNameLabel, moneyLabel)

    double amount = 0;
    void Init() override;
    void OnRewardSuccess() override;
};

// A challenge the viewers propose: its name, what it asks and what it pays.
class ChellangeOfferPopup : public BasePopup {
  public:
    static inline engine::Event<std::shared_ptr<BaseQuestData>> StartNewQuestEvent;
    static inline engine::Event<> CancelQuestEvent;

    engine::Ref<engine::ui::Text> name;
    engine::Ref<engine::ui::Text> info;
    engine::Ref<engine::ui::Text> rewardAmountLabel;
    TAPCAST_FIELDS(ChellangeOfferPopup, BasePopup, name, info, rewardAmountLabel)
    TAPCAST_METHODS(ChellangeOfferPopup, BasePopup, OnButtonClick)

    std::shared_ptr<BaseQuestData> questData;

    // The quest bubble's tap reaches the popup through the quests' hook from scene start.
    void Awake() override;
    void OnDestroy() override;
    void Setup(std::shared_ptr<BaseQuestData> data);
    void OnButtonClick();
    void OnDefaultHide() override;
    void OnShadeClickHandler() override;

  private:
    void FillTexts();
    void OnOfferAsked(std::shared_ptr<BaseQuestData> data);
    bool accepted_ = false;
    bool listening_ = false;
};

// A finished challenge's reward: exactly the sum its offer showed.
class ChellangeRewardPopup : public BasePopup {
  public:
    engine::Ref<engine::ui::Text> rewardAmountLabel;
    TAPCAST_FIELDS(ChellangeRewardPopup, BasePopup, rewardAmountLabel)
    TAPCAST_METHODS(ChellangeRewardPopup, BasePopup, OnCollectButtonClick)

    double amount = 0;
    void Setup(double money);
    void OnCollectButtonClick();
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override { OnCollectButtonClick(); }
};

// The VIP's daily hard currency, once per VIP play day.
class DailyVipRewardPopup : public BasePopup {
  public:
    engine::Ref<engine::ui::Text> moneyLabel;
    TAPCAST_FIELDS(DailyVipRewardPopup, BasePopup, moneyLabel)
    TAPCAST_METHODS(DailyVipRewardPopup, BasePopup, OnButtonClick)

    static constexpr int32_t kMoney = 30;
    int32_t money = kMoney;
    void Init() override;
    void OnButtonClick();
};

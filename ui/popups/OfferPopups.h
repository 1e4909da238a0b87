#pragma once

#include <cstdint>
#include <memory>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Text.h"
#include "progression/BaseQuestData.h"
#include "ui/popups/BasePopup.h"
#include "ui/widgets/RouletteLight.h"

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

// The VIP's daily hard currency, once per VIP play day.
class DailyVipRewardPopup : public BasePopup {
  public:
    engine::Ref<engine::ui::Text> moneyLabel;
    // A ring of blinking lamps around the reward; optional.
    engine::Ref<RouletteLight> rouletteLight;
    TAPCAST_FIELDS(DailyVipRewardPopup, BasePopup, moneyLabel, rouletteLight)
    TAPCAST_METHODS(DailyVipRewardPopup, BasePopup, OnButtonClick)

    static constexpr int32_t kMoney = 30;
    int32_t money = kMoney;
    void Init() override;
    void OnButtonClick();
};

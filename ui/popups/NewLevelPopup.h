#pragma once

#include <cstdint>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Text.h"
#include "ui/popups/BasePopup.h"

// The reward of a new level: soft and hard currency, tripled after a rewarded video. Every way out pays at
// least the free reward and lets the level progress run again, so a level up is never lost.
class NewLevelPopup : public BasePopup {
  public:
    static inline engine::Event<> LevelUpEvent;
    static inline engine::Event<> NewRankEvent;

    engine::Ref<engine::ui::Text> softAmountLabel;
    engine::Ref<engine::ui::Text> hardAmountLabel;
    int32_t rewardMultiply = 3;
    TAPCAST_FIELDS(NewLevelPopup, BasePopup, softAmountLabel, hardAmountLabel, rewardMultiply)
    TAPCAST_METHODS(NewLevelPopup, BasePopup, OnCollectButtonClick)

    double softAmount = 0;
    double hardAmount = 0;

    void Init() override;
    void OnRewardSuccess() override;
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override { OnCollectButtonClick(); }
    // The free take.
    void OnCollectButtonClick();

  private:
    void Pay(double soft, double hard);
};

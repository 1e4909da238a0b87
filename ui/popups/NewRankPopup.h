#pragma once

#include <cstdint>

#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Text.h"
#include "ui/popups/BasePopup.h"

// The reward of a new rank: viewers, subscribers, soft currency with level progress and hard currency,
// tripled after a rewarded video. The rank rises when the popup opens, catching up every rank whose
// threshold the level has reached, so a rank is never skipped for good.
class NewRankPopup : public BasePopup {
  public:
    engine::Ref<engine::ui::Text> rankName;
    engine::Ref<engine::ui::Text> viewersCountLabel;
    engine::Ref<engine::ui::Text> subscribersCountLabel;
    engine::Ref<engine::ui::Text> softCountLabel;
    engine::Ref<engine::ui::Text> hardCountLabel;
    int32_t rewardMultiply = 3;
    TAPCAST_FIELDS(NewRankPopup, BasePopup, rankName, viewersCountLabel, subscribersCountLabel,
                   softCountLabel, hardCountLabel, rewardMultiply)
    TAPCAST_METHODS(NewRankPopup, BasePopup, OnCollectButtonClick)

    double viewersCount = 0;
    double subscribersCount = 0;
    double softCount = 0;
    double hardCount = 0;
    bool isFreeReward() const;

    void Init() override;
    void OnRewardSuccess() override;
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override { OnCollectButtonClick(); }
    void OnCollectButtonClick();

    // Raises the rank while the level has reached the next rank's threshold; the number of ranks raised.
    static int CatchUpRank();

  private:
    void Pay(double factor);
};

#pragma once

#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/popups/BasePopup.h"

// The current rank: its name, the level, the ranks on either side with their threshold levels, the way to
// the next one and the income bonus.
class RankPopup : public BasePopup {
  public:
    engine::Ref<engine::ui::Text> currentRankName;
    engine::Ref<engine::ui::Text> currentLevel;
    engine::Ref<engine::ui::Text> leftRankName;
    engine::Ref<engine::ui::Text> rightRankName;
    engine::Ref<engine::ui::Text> leftRankAmount;
    engine::Ref<engine::ui::Text> rightRankAmount;
    engine::Ref<engine::ui::Text> income;
    engine::Ref<engine::ui::Image> nextRankProgress;
    TAPCAST_FIELDS(RankPopup, BasePopup, currentRankName, currentLevel, leftRankName, rightRankName,
                   leftRankAmount, rightRankAmount, income, nextRankProgress)

    void Init() override;
    void OnShadeClickHandler() override;
};

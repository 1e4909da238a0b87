#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/UIButtonSetup.h"

// A step of the prestige ladder: required level, multiplier, career, status, the block countdown and the
// button that takes the step. The rules are PrestigeLadder's; the row refreshes every half tick, so the
// countdown's colon blinks.
class UIPrestigeElement : public engine::Component {
  public:
    int index = 1;
    engine::Ref<engine::ui::Text> levelLabel;
    engine::Ref<engine::ui::Text> multiplyLabel;
    engine::Ref<engine::ui::Text> timeLabel;
    engine::Ref<engine::ui::Text> carreerHeader;
    engine::Ref<engine::ui::Text> carreerName;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<UIButtonSetup> button;
    engine::Ref<engine::ui::Graphic> pointImage;
    engine::Color pointActiveColor{1.0f, 0.82f, 0.29f, 1.0f};
    engine::Color pointPassiveColor{0.47f, 0.44f, 0.6f, 1.0f};
    engine::Ref<engine::GameObject> checkedGraphic;
    engine::Ref<engine::GameObject> lockGraphic;
    engine::Ref<engine::ui::Image> progress;
    TAPCAST_FIELDS(UIPrestigeElement, engine::Component, index, levelLabel, multiplyLabel, timeLabel,
                   carreerHeader, carreerName, icon, button, pointImage, pointActiveColor, pointPassiveColor,
                   checkedGraphic, lockGraphic, progress)
    TAPCAST_METHODS(UIPrestigeElement, engine::Component, OnPrestigeButtonClick)

    // Starts listening to the half tick (once) and refreshes.
    void Init();
    void Refresh();
    void OnPrestigeButtonClick();
    void OnDestroy() override;

  private:
    bool isSubscribed = false;
    bool isDividerDots = true;
};

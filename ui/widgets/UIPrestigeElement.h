#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/widgets/UIButtonSetup.h"

class PrestigeSetup;

// A step of the prestige ladder: required level, multiplier, career, status, the block countdown and the
// button that takes the step. The rules are PrestigeLadder's; the row refreshes every half tick, so the
// countdown's colon blinks.
class UIPrestigeElement : public engine::Component {
  public:
    int index = 1;
    // The ladder's pictures, taken at Init.
    const PrestigeSetup* prestigeSetup = nullptr;
    // The two places of the zig-zag: an even step has its button on the left and its pictures on the
    // right, an odd one the other way round.
    engine::Ref<engine::ui::RectTransform> sideLeft;
    engine::Ref<engine::ui::RectTransform> sideRight;
    engine::Ref<engine::ui::RectTransform> buttonGroup;
    engine::Ref<engine::ui::RectTransform> extraGroup;
    engine::Ref<engine::ui::Text> levelLabel;
    engine::Ref<engine::ui::Text> multiplyLabel;
    engine::Ref<engine::ui::Text> timeLabel;
    engine::Ref<engine::ui::Text> carreerHeader;
    engine::Ref<engine::ui::Text> carreerName;
    engine::Ref<engine::ui::Image> icon;
    std::vector<engine::Ref<engine::ui::Image>> iconEmoji;
    engine::Ref<engine::ui::Image> iconExtra;
    engine::Color extraActiveColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color extraPassiveColor{0.47f, 0.44f, 0.6f, 1.0f};
    engine::Ref<UIButtonSetup> button;
    engine::Ref<engine::GameObject> buttonShine;
    engine::Ref<engine::ui::Graphic> pointImage;
    engine::Color pointActiveColor{1.0f, 0.82f, 0.29f, 1.0f};
    engine::Color pointPassiveColor{0.47f, 0.44f, 0.6f, 1.0f};
    engine::Ref<engine::GameObject> checkedGraphic;
    engine::Ref<engine::GameObject> lockGraphic;
    engine::Ref<engine::ui::Image> progress;
    // Shown while the button is offered.
    engine::Ref<engine::GameObject> effect;
    TAPCAST_FIELDS(UIPrestigeElement, engine::Component, index, sideLeft, sideRight, buttonGroup, extraGroup,
                   levelLabel, multiplyLabel, timeLabel, carreerHeader, carreerName, icon, iconEmoji,
                   iconExtra, extraActiveColor, extraPassiveColor, button, buttonShine, pointImage,
                   pointActiveColor, pointPassiveColor, checkedGraphic, lockGraphic, progress, effect)
    TAPCAST_METHODS(UIPrestigeElement, engine::Component, OnPrestigeButtonClick)

    // Starts listening to the half tick (once) and refreshes.
    void Init();
    void Refresh();
    void OnPrestigeButtonClick();
    void OnDestroy() override;

  private:
    void PlaceGroups();
    bool isSubscribed = false;
    bool isDividerDots = true;
};

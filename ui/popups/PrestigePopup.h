#pragma once

#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/popups/BasePopup.h"
#include "ui/widgets/UIPrestigeElement.h"

// The prestige ladder: one row per step of the "Prestige" table, focused on the next step.
class PrestigePopup : public BasePopup {
  public:
    engine::Ref<engine::ui::ScrollRect> scroll;
    engine::Ref<engine::ui::RectTransform> elementsParent;
    // The row template; one row is built per step of the table at the first opening.
    std::string elementPrefab;
    std::vector<engine::Ref<UIPrestigeElement>> prestigeElement;
    TAPCAST_FIELDS(PrestigePopup, BasePopup, scroll, elementsParent, elementPrefab)

    void Init() override;
    void OnShow() override;
    // The row the list was last focused on (its step index), 0 for none.
    int focusedIndex() const { return focusedIndex_; }

  private:
    void Build();
    int focusedIndex_ = 0;
};

// Asks before the reset: "yes" takes the step, "no" (the shade, the back key) goes back to the ladder.
class PrestigeConfirmPopup : public BasePopup {
  public:
    std::vector<engine::Ref<engine::ui::Text>> multiply;
    engine::Ref<engine::ui::Image> icon;
    int prestigeIndex = 0;
    TAPCAST_FIELDS(PrestigeConfirmPopup, BasePopup, multiply, icon)
    TAPCAST_METHODS(PrestigeConfirmPopup, BasePopup, OnYesButtonClick, OnNoButtonClick)

    void Setup(int index, const std::string& picture);
    void SetArguments(const PopupArgs& args) override;
    void OnYesButtonClick();
    void OnNoButtonClick();
    void OnShow() override;
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override { OnNoButtonClick(); }
    float GetBlockPopupButtonsTime() override { return 0.5f; }

  private:
    // The player answered this showing: one "Restart_Progress" answer per question.
    bool answered_ = false;
};

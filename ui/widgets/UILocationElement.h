#pragma once

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/UIButtonSetup.h"

// A row of the locations list: name, description, picture, income bonus and the button that moves there.
// The rules (opened, current, the button's text) are LocationList's.
class UILocationElement : public engine::Component {
  public:
    // (old location index, new location index): the player chose another location.
    static inline engine::Event<int, int> OnChangeLocationEvent;

    int type = 0;
    engine::Ref<engine::ui::Text> nameLabel;
    engine::Ref<engine::ui::Text> infoLabel;
    engine::Ref<engine::ui::Text> incomeLabel;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<UIButtonSetup> button;
    bool isAvailable = false;
    bool isActive = false;
    TAPCAST_FIELDS(UILocationElement, engine::Component, nameLabel, infoLabel, incomeLabel, icon, button)
    TAPCAST_METHODS(UILocationElement, engine::Component, OnButtonClick)

    void Init(int index);
    void UpdateText();
    void Refresh();
    int RequiredLevel() const;
    void OnButtonClick();
    void OnDestroy() override;

  private:
    engine::Event<>::Token languageToken_ = 0;
};

#pragma once

#include <string>

#include "data/save/SaveDataEnums.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/popups/BasePopup.h"

// The announcement of a new clothing item. The chat and the quests react once it has closed.
class NewVisualPopup : public BasePopup {
  public:
    // Raised once the announcement has closed.
    static inline engine::Event<Data::VisualType, int> NewVisualEvent;
    // The player took the item: where the popup stands and the item's picture, for the flying icon.
    static inline engine::Event<engine::Vector3, std::string> TakeNewVisualEvent;

    // What a fifth clothes level leads to.
    enum class Outcome { Nothing, Roulette, NewItem };
    struct Choice {
        Outcome outcome = Outcome::Nothing;
        int id = -1;  // the item made the player's for NewItem
    };

    // Compares the slot's catalogue items 0 to 99 with the player's: two or more missing open the roulette;
    // exactly one missing is made the player's at once and announced; none missing does nothing.
    static Choice OnNewVisual(Data::VisualType type);

    engine::Ref<engine::ui::Image> icon;
    // The frame the announced item stands in, and the item shown in it.
    engine::Ref<engine::Transform> modelContainer;
    engine::Ref<engine::Transform> currentVisual;
    engine::Ref<engine::ui::Text> header;
    engine::Ref<engine::ui::Text> name;
    engine::Ref<engine::ui::Text> level;
    engine::Ref<engine::ui::Text> description;
    TAPCAST_FIELDS(NewVisualPopup, BasePopup, icon, modelContainer, currentVisual, header, name, level,
                   description)
    TAPCAST_METHODS(NewVisualPopup, BasePopup, Ok, Install)

    void Setup(Data::VisualType type, int id);
    // The take button: closes (the event follows), the icon flies to the dressing room.
    void Ok();
    // Closes without the flying icon.
    void Install();
    void SetArguments(const PopupArgs& args) override;
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override;
    float GetBlockPopupButtonsTime() override { return 0.5f; }

    Data::VisualType currentType = Data::VisualType::Body;
    int currentItemId = 0;

  private:
    void CloseAndAnnounce();
};

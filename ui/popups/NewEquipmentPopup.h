#pragma once

#include <string>

#include "data/save/SaveDataEnums.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/popups/BasePopup.h"

// The announcement of a new piece of equipment (bought, or upgraded to a fifth level). The room, the chat
// and the quests react only once it has closed, through NewEquipmentEvent.
class EquipmentsSetup;

class NewEquipmentPopup : public BasePopup {
  public:
    // Raised once the announcement has closed, so the room changes while it is visible.
    static inline engine::Event<Data::EquipmentType, int> NewEquipmentEvent;

    // "equipment_" type + 1 "_" level / 5: the purchase (level 1) names stage 0, level 10 stage 2.
    static std::string NameKey(Data::EquipmentType type, int level);
    static std::string DescriptionKey(Data::EquipmentType type, int level) {
        return NameKey(type, level) + "_description";
    }

    // The catalogue the stage pictures come from, taken at Setup.
    const EquipmentsSetup* equipmentSetup = nullptr;
    engine::Ref<engine::ui::Image> equipmentIcon;
    // The frame the announced stage stands in, and the stage shown in it.
    engine::Ref<engine::Transform> equipmentModelContainer;
    engine::Ref<engine::Transform> currentEquip;
    engine::Ref<engine::ui::Text> equipmentName;
    engine::Ref<engine::ui::Text> equipmentLevel;
    engine::Ref<engine::ui::Text> equipmentDescription;
    TAPCAST_FIELDS(NewEquipmentPopup, BasePopup, equipmentIcon, equipmentModelContainer, currentEquip,
                   equipmentName, equipmentLevel, equipmentDescription)
    TAPCAST_METHODS(NewEquipmentPopup, BasePopup, Install)

    void Setup(Data::EquipmentType eqType, int eqLevel);
    // The confirm button: closes, then raises the event once.
    void Install();
    void SetArguments(const PopupArgs& args) override;
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override { Install(); }
    float GetBlockPopupButtonsTime() override { return 0.5f; }

    Data::EquipmentType currentType = Data::EquipmentType::Mouse;
    int currentLevel = 1;
};

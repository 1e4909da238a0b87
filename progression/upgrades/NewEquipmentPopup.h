#pragma once

#include <string>

#include "data/save/SaveDataEnums.h"
#include "engine/Event.h"

// The announcement of a new piece of equipment (bought, or upgraded to a fifth level). The popup itself
// belongs to the popup framework; what it says and the event it raises on closing are here.
class NewEquipmentPopup {
  public:
    // Raised once the announcement has closed, so the room changes while it is visible.
    static inline engine::Event<Data::EquipmentType, int> NewEquipmentEvent;

    // "equipment_" type + 1 "_" level / 5: the purchase (level 1) names stage 0, level 10 stage 2.
    static std::string NameKey(Data::EquipmentType type, int level);
    static std::string DescriptionKey(Data::EquipmentType type, int level) {
        return NameKey(type, level) + "_description";
    }
};

/*
 * Builds an equipment text key from type and level: type 0 at level 10 gives "equipment_1_2".
 */
#include "progression/upgrades/NewEquipmentPopup.h"

std::string NewEquipmentPopup::NameKey(Data::EquipmentType type, int level) {
    return "equipment_" + std::to_string(static_cast<int>(type) + 1) + "_" + std::to_string(level / 5);
}

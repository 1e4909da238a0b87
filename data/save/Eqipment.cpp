/*
 * Counts an item's upgrades in steps of five levels and announces creation and each completed step
 * through one event shared by all items.
 */
#include "data/save/Eqipment.h"

namespace Data::ParameterClass {

engine::Event<EquipmentType, int> Eqipment::NewEquipmentEvent;

Eqipment::Eqipment(EquipmentType equipmentType, int startLevel) : type(equipmentType), level(startLevel) {
    NewEquipmentEvent.Invoke(type, level);
}

void Eqipment::IncUpgradeProgress() {
    ++level;
    if (level % 5 == 0) NewEquipmentEvent.Invoke(type, level);
}

float Eqipment::GetCurrentUpgradeProgress() const {
    // Level 7 gives 2 / 5 = 0.4; level 10 starts again at 0.
    return static_cast<float>(level % 5) / 5.0f;
}

}  // namespace Data::ParameterClass

#pragma once

#include "data/save/SaveDataEnums.h"
#include "engine/Event.h"

namespace Data::ParameterClass {

// One owned piece of streaming equipment and its upgrade level.
class Eqipment {
  public:
    // Raised at creation and whenever the level reaches a multiple of 5.
    static engine::Event<EquipmentType, int> NewEquipmentEvent;

    EquipmentType type = EquipmentType::Mouse;
    int level = 0;

    // A record read from a save: no event.
    Eqipment() = default;
    Eqipment(EquipmentType equipmentType, int startLevel);

    void IncUpgradeProgress();
    int GetLevel() const { return level; }
    EquipmentType Type() const { return type; }
    // (level mod 5) / 5: how far the next step of five levels has come.
    float GetCurrentUpgradeProgress() const;
    bool operator==(const Eqipment& o) const { return type == o.type && level == o.level; }
};

}  // namespace Data::ParameterClass

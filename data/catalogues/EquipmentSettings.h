#pragma once

namespace Data::Settings {

// An equipment index with its price; a plain record.
struct EquipmentSettings {
    int index = 0;
    int price = 0;
};

}  // namespace Data::Settings

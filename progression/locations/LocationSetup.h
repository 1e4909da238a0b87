#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/save/SaveDataEnums.h"
#include "data/helpers/SingletonScriptableObject.h"

// One location of the catalogue: its picture and the improvements of its room.
struct LocationData {
    std::string name;
    std::string icon;
    std::vector<Data::ImprovementsType> types;
};

// The locations catalogue (assets/Catalogues/LocationSetup.json), indexed by location.
class LocationSetup : public Kestrova::Helpers::Singletons::SingletonScriptableObject<LocationSetup> {
  public:
    static constexpr const char* TypeName = "LocationSetup";
    static constexpr const char* FullTypeName = "LocationSetup";

    std::vector<LocationData> locationData;

    // Empty outside the catalogue.
    std::string GetIcon(int location) const;

    static std::unique_ptr<LocationSetup> FromJson(const std::string& text);
    static std::unique_ptr<LocationSetup> LoadAsset(const std::string& assetPath);
};

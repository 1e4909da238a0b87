/*
 * Turns the location catalogue's JSON into a LocationSetup and looks up icons in it: LoadAsset
 * reads the text and FromJson parses it, both giving null on failure.
 */
#include "progression/locations/LocationSetup.h"

#include "data/catalogues/CatalogueJson.h"

std::string LocationSetup::GetIcon(int location) const {
    if (location < 0 || static_cast<std::size_t>(location) >= locationData.size()) return {};
    return locationData[static_cast<std::size_t>(location)].icon;
}

std::unique_ptr<LocationSetup> LocationSetup::FromJson(const std::string& text) {
    using Data::CatalogueJson::Read;
    auto json = Data::CatalogueJson::Load(TypeName, text);
    if (!json) return nullptr;
    auto setup = std::make_unique<LocationSetup>();
    // When "locationData" is absent or not an array the result is a valid but empty catalogue, not
    // null.
    if (auto it = json->find("locationData"); it != json->end() && it->is_array()) {
        for (const auto& entry : *it) {
            LocationData location;
            location.name = Read(entry, "name", "", TypeName);
            location.icon = Read(entry, "icon", "", TypeName);
            for (int type : Read<std::vector<int>>(entry, "types", {}, TypeName)) {
                // Numbers outside the enum are dropped before the cast, so later code can't meet
                // an improvement type that doesn't exist.
                if (type >= 0 && type < Data::ImprovementsTypeCount)
                    location.types.push_back(static_cast<Data::ImprovementsType>(type));
            }
            // The location is added even if some of its types were dropped, because GetIcon finds
            // a location by its position.
            setup->locationData.push_back(std::move(location));
        }
    }
    return setup;
}

std::unique_ptr<LocationSetup> LocationSetup::LoadAsset(const std::string& /*assetPath*/) {
    auto text = Data::CatalogueJson::ReadAsset(TypeName);
    return text ? FromJson(*text) : nullptr;
}

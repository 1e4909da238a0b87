#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/helpers/SingletonScriptableObject.h"
#include "engine/ReflectComponent.h"
#include "services/store/StoreItems.h"

// One offer of the store and its picture.
struct StoreOffer {
    Data::StoreOfferType type = Data::StoreOfferType::BitsForAds;
    std::string icon;
    TAPCAST_FIELDS(StoreOffer, engine::reflect::NoBase, type, icon)
};

// The pictures of the store's offers (assets/Catalogues/StoreOfferSetup.json), one entry per offer.
class StoreOfferSetup : public Kestrova::Helpers::Singletons::SingletonScriptableObject<StoreOfferSetup> {
  public:
    static constexpr const char* TypeName = "StoreOfferSetup";
    static constexpr const char* FullTypeName = "StoreOfferSetup";

    std::vector<StoreOffer> data;

    // The first entry's picture; empty when the offer has none.
    std::string GetIcon(Data::StoreOfferType type) const;

    static std::unique_ptr<StoreOfferSetup> FromJson(const std::string& text);
    static std::unique_ptr<StoreOfferSetup> LoadAsset(const std::string& assetPath);
};

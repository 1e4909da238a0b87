/*
 * Looks up an offer's picture in a list read from JSON: LoadAsset fetches the text and FromJson
 * fills the list that GetIcon searches.
 */
#include "services/store/StoreOfferSetup.h"

#include "data/catalogues/CatalogueList.h"

std::string StoreOfferSetup::GetIcon(Data::StoreOfferType type) const {
    for (const StoreOffer& entry : data)
        if (entry.type == type) return entry.icon;
    return {};
}

std::unique_ptr<StoreOfferSetup> StoreOfferSetup::FromJson(const std::string& text) {
    auto setup = std::make_unique<StoreOfferSetup>();
    if (!Data::CatalogueJson::ReadList(TypeName, text, "data", setup->data)) return nullptr;
    return setup;
}

// The path is ignored: TypeName picks the asset, and null means no text or no list.
std::unique_ptr<StoreOfferSetup> StoreOfferSetup::LoadAsset(const std::string& /*assetPath*/) {
    auto text = Data::CatalogueJson::ReadAsset(TypeName);
    return text ? FromJson(*text) : nullptr;
}

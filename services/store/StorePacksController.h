#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/catalogues/CatalogueEnums.h"
#include "data/save/SaveDataEnums.h"
#include "engine/Event.h"

// Themed clothes packs sold for hard currency at the remote prices of "clothes_shop_prices": a pack is every
// catalogue item of one group, offered only while the player owns none of them.
class StorePacksController {
  public:
    struct PackInfo {
        Data::SpecVisualGroupType Type = Data::SpecVisualGroupType::None;
        int BoughtCount = 0;
        int TotalPrice = 0;
        int Price = 0;
        std::vector<std::pair<Data::VisualType, int>> Items;
    };
    // One remote single-item offer of the packs page.
    struct ShopItem {
        Data::VisualType Type = Data::VisualType::Body;
        int Id = 0;
        int Price = 0;
    };

    // The pack's name ("Deep", "Orlaine", ...); empty for None.
    static std::string PackName(Data::SpecVisualGroupType type);
    static std::optional<Data::SpecVisualGroupType> PackByName(const std::string& name);

    // Every pack of the current character's catalogue, with its owned count and full price.
    static std::map<Data::SpecVisualGroupType, PackInfo> GetAllAvailablePacks();
    // The packs the remote list prices and the player has not started, in the list's order. A price at or
    // below zero and a pack listed twice are refused and logged.
    static std::vector<PackInfo> GetConfiguredPacks(
        const std::map<Data::SpecVisualGroupType, PackInfo>& packs);
    // The remote single items that belong to a pack; a duplicate entry or a price at or below zero is
    // skipped and logged.
    static std::vector<ShopItem> GetShopItems();

    // Charges the price and gives every item of the pack, worn at once, in one save. False (nothing changed)
    // when the hard balance is short or the price is not positive.
    static bool BuyPack(const PackInfo& info);
    // A pack to offer: any offered pack when exact is empty (the random source picks), the one named, or
    // none.
    static std::optional<PackInfo> GetAvailablePack(const std::string& exact);
};

/*
 * Works out which themed packs and single items can be sold to the current character, and carries
 * out a pack purchase. GetAllAvailablePacks groups the catalogue's items by pack and counts the
 * owned ones, GetConfiguredPacks narrows that map to what the remote list prices, and
 * GetAvailablePack chains the two and picks one. Price is filled in only by GetConfiguredPacks, so
 * BuyPack needs a PackInfo from there. Nothing is cached, so a returned pack is a snapshot that a
 * later purchase makes stale.
 */
#include "services/store/StorePacksController.h"

#include <set>

#include "data/config/RemoteConfig.h"
#include "data/save/PlayerData.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "data/save/InfoDataWrapper.h"
#include "progression/wardrobe/VisualSetup.h"
#include "services/Analitics.h"
#include "services/FirebaseAnalytics.h"

namespace {

// Read in both directions, by PackName and PackByName. A group without a row here has an empty
// name and no remote entry can match it.
constexpr std::pair<Data::SpecVisualGroupType, const char*> kPackNames[] = {
    {Data::SpecVisualGroupType::Deep, "Deep"},       {Data::SpecVisualGroupType::Zombie, "Zombie"},
    {Data::SpecVisualGroupType::Vampire, "Vampire"}, {Data::SpecVisualGroupType::Sensey, "Sensey"},
    {Data::SpecVisualGroupType::Orlaine, "Orlaine"}, {Data::SpecVisualGroupType::Spider, "Spider"},
    {Data::SpecVisualGroupType::Pika, "Pika"},       {Data::SpecVisualGroupType::Muerto, "Muerto"},
    {Data::SpecVisualGroupType::Joke, "Joke"},
};

// Indexed by the numeric value of VisualType, so the order must follow that enum; remote item
// entries are matched against these words.
constexpr const char* kVisualTypeNames[] = {"Body", "Hair",  "Face",  "Glass",
                                            "Neck", "Hands", "Pants", "Shoes"};

// Null while the player's info record is absent; callers then return an empty result.
const VisualSetup* Catalogue() {
    const auto* info = PlayerData::InfoWrapper();
    return info ? VisualSetup::ForSex(info->Sex()) : nullptr;
}

// A value past the table comes back as its number, 8 as "8"; a negative one becomes a huge index
// in the cast and ends up there too.
std::string VisualTypeName(Data::VisualType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < std::size(kVisualTypeNames) ? kVisualTypeNames[i] : std::to_string(static_cast<int>(type));
}

}  // namespace

std::string StorePacksController::PackName(Data::SpecVisualGroupType type) {
    for (const auto& [t, name] : kPackNames)
        if (t == type) return name;
    return {};
}

// The match is exact: "Deep" finds its group, "deep" gives nullopt, and GetConfiguredPacks passes
// over such an entry without a log.
std::optional<Data::SpecVisualGroupType> StorePacksController::PackByName(const std::string& name) {
    for (const auto& [t, n] : kPackNames)
        if (name == n) return t;
    return std::nullopt;
}

std::map<Data::SpecVisualGroupType, StorePacksController::PackInfo>
StorePacksController::GetAllAvailablePacks() {
    std::map<Data::SpecVisualGroupType, PackInfo> packs;
    const VisualSetup* catalogue = Catalogue();
    auto* progress = PlayerData::ProgressWrapper();
    if (!catalogue || !progress) return packs;
    for (const Visuals& slot : catalogue->VisualData) {
        for (const VisualItemProperties& item : slot.item) {
            if (item.SpecVisualType == Data::SpecVisualGroupType::None) continue;
            // The pack's first item creates the entry with zero counts, and later items add to it.
            // Price stays 0 here.
            PackInfo& info = packs[item.SpecVisualType];
            info.Type = item.SpecVisualType;
            info.Items.emplace_back(slot.type, item.id);
            info.TotalPrice += item.GetCorrectedPrice(slot.type);
            if (progress->Visuals().IsItemInAvailable(slot.type, item.id)) ++info.BoughtCount;
        }
    }
    return packs;
}

std::vector<StorePacksController::PackInfo> StorePacksController::GetConfiguredPacks(
    const std::map<Data::SpecVisualGroupType, PackInfo>& packs) {
    std::vector<PackInfo> offered;
    std::set<Data::SpecVisualGroupType> seen;
    for (const auto& entry : RemoteConfig::RemoteConfig::GetPacks()) {
        const auto type = PackByName(entry.Type);
        if (!type) continue;
        if (entry.Price <= 0) {
            // A free or negative price would hand the pack out, or pay the player for it.
            engine::Debug::LogWarning("StorePacks: pack " + entry.Type + " refused: price " +
                                      std::to_string(entry.Price));
            continue;
        }
        // Comes after the price check, so a refused entry does not use up the pack's place: with
        // prices 0, 50 and 70 for one pack, 0 is refused, 50 stays and 70 is logged as the
        // duplicate.
        if (!seen.insert(*type).second) {
            engine::Debug::LogWarning("StorePacks: pack " + entry.Type +
                                      " listed twice; the first price stays");
            continue;
        }
        const auto it = packs.find(*type);
        if (it == packs.end() || it->second.BoughtCount != 0) continue;
        PackInfo info = it->second;
        info.Price = entry.Price;
        offered.push_back(std::move(info));
    }
    return offered;
}

std::vector<StorePacksController::ShopItem> StorePacksController::GetShopItems() {
    std::vector<ShopItem> items;
    const VisualSetup* catalogue = Catalogue();
    if (!catalogue) return items;
    std::set<std::pair<int, int>> seen;
    for (const auto& entry : RemoteConfig::RemoteConfig::GetItems()) {
        for (const Visuals& slot : catalogue->VisualData) {
            if (VisualTypeName(slot.type) != entry.Type) continue;
            for (const VisualItemProperties& item : slot.item) {
                if (item.SpecVisualType == Data::SpecVisualGroupType::None || item.id != entry.Id) continue;
                if (entry.Price <= 0) {
                    engine::Debug::LogWarning("StorePacks: item id=" + std::to_string(entry.Id) + ", type=" +
                                              entry.Type + " refused: price " + std::to_string(entry.Price));
                    continue;
                }
                // Keyed by slot and id together, so id 3 in Hair and id 3 in Face are two
                // different items.
                if (!seen.insert({static_cast<int>(slot.type), item.id}).second) {
                    engine::Debug::LogWarning("id=" + std::to_string(entry.Id) + ", type=" + entry.Type +
                                              " listed twice; skipped");
                    continue;
                }
                items.push_back({slot.type, item.id, entry.Price});
            }
        }
    }
    return items;
}

bool StorePacksController::BuyPack(const PackInfo& info) {
    auto* resources = PlayerData::ResourcesWrapper();
    auto* progress = PlayerData::ProgressWrapper();
    // A PackInfo straight from GetAllAvailablePacks has Price 0 and is turned away here. The items
    // are added only once the currency has been taken.
    if (!resources || !progress || info.Price <= 0 || resources->HardCurrency() < info.Price) return false;
    if (!resources->RemoveCurrency(Data::CurrencyType::Hard, info.Price)) return false;
    for (const auto& [type, id] : info.Items) {
        progress->Visuals().AddItemInAvailableList(type, id);
        progress->Visuals().SetCurrentVisualId(type, id);
        FirebaseAnalytics::SendStoreClothesBuyEvent(VisualTypeName(type) + "_" + std::to_string(id));
    }
    // A failed save is only logged: the method still sends its events and returns true.
    if (!PlayerData::Save()) engine::Debug::LogWarning("StorePacks: the save after the pack failed");
    FirebaseAnalytics::SendStoreClothesBuyEvent(PackName(info.Type));
    Analitics::HardPurchase(Data::HardPlace::StoreClothes, info.Price);
    return true;
}

std::optional<StorePacksController::PackInfo> StorePacksController::GetAvailablePack(
    const std::string& exact) {
    if (!exact.empty()) engine::Debug::Log("Try find " + exact);
    const std::vector<PackInfo> offered = GetConfiguredPacks(GetAllAvailablePacks());
    if (exact.empty()) {
        // Must precede the pick: with no packs the upper bound would be -1 and there would be no
        // element to index.
        if (offered.empty()) return std::nullopt;
        return offered[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(offered.size()) - 1))];
    }
    for (const PackInfo& p : offered)
        if (PackName(p.Type) == exact) return p;
    return std::nullopt;
}

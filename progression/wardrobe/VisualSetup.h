#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/catalogues/CatalogueEnums.h"
#include "data/save/SaveDataEnums.h"
#include "engine/Math.h"
#include "engine/ReflectComponent.h"
#include "engine/Transform.h"

// One clothing item of a slot. Id 0 is the slot's default item, -1 (glasses only) means none, ids
// above 100 are special items (packs, the bonus item 200, the beginner pack 201).
struct VisualItemProperties {
    int id = 0;
    std::string icon;
    std::string nameKey;
    std::string descriptionKey;
    // Hard currency as set in the catalogue; the remote price list may replace it. 0 or less: never sold.
    int Price = 0;
    Data::SpecVisualGroupType SpecVisualType = Data::SpecVisualGroupType::None;
    // An item with a colour of its own blocks the hair colour choice while worn.
    Data::ColorType ConnectedColor = Data::ColorType::None;

    // The remote price of this item when the remote list has one, else Price; every shown or charged
    // clothes price goes through here.
    int GetCorrectedPrice(Data::VisualType type) const;

    TAPCAST_FIELDS(VisualItemProperties, engine::reflect::NoBase, id, icon, nameKey, descriptionKey, Price,
                   SpecVisualType, ConnectedColor)
};

// One clothing slot of the catalogue.
struct Visuals {
    std::string name;
    Data::VisualType type = Data::VisualType::Body;
    std::string icon;
    std::string tabIcon;
    std::string nameKey;
    std::string descriptionKey;
    std::string popupHeaderKey;
    std::vector<VisualItemProperties> item;

    TAPCAST_FIELDS(Visuals, engine::reflect::NoBase, name, type, icon, tabIcon, nameKey, descriptionKey,
                   popupHeaderKey, item)
};

// The clothes catalogue of one streamer sex (assets/Catalogues/VisualSetupMale.json, ...Female.json).
// Lookups scan the slots in order and, within the slots of the wanted type, the items in order; the first
// match answers. A miss gives an empty text, -1 or null as noted.
class VisualSetup {
  public:
    std::vector<Visuals> VisualData;

    std::string GetTypeIcon(Data::VisualType type) const;
    std::string GetTypeTabIcon(Data::VisualType type) const;
    std::string GetTypeNameKey(Data::VisualType type) const;
    std::string GetTypeDescKey(Data::VisualType type) const;
    std::string GetPopupHeaderKey(Data::VisualType type) const;
    // The slot's items as the catalogue holds them (empty for a slot it lacks), valid while it is loaded.
    const std::vector<VisualItemProperties>& GetVisualItemPropertiesList(Data::VisualType type) const;
    // -1 when the slot is missing.
    int GetVisualItemCount(Data::VisualType type) const;
    std::string GetItemIcon(Data::VisualType type, int id) const;
    std::string GetItemNameKey(Data::VisualType type, int id) const;
    std::string GetItemDescKey(Data::VisualType type, int id) const;
    // -1 when the item is missing.
    int GetItemPrice(Data::VisualType type, int id) const;
    Data::ColorType GetItemColorType(Data::VisualType type, int id) const;
    // The pack label of the item; empty when it has none.
    std::string GetItemLabelSprite(Data::VisualType type, int id) const;
    const VisualItemProperties* FindItem(Data::VisualType type, int id) const;
    // Where the item stands on the room's figure of this catalogue's sex: the transform of its object on
    // the seated streamer; null when no such figure or item is in the scene.
    engine::Transform* GetTransform(Data::VisualType type, int id) const;

    // The catalogue of that sex (loaded on first use), or null when it cannot be read.
    static const VisualSetup* ForSex(Data::SexType sex);
    // The catalogue of the saved streamer's sex.
    static const VisualSetup* Current();
    // Installs a catalogue built elsewhere (tests, tools).
    static void SetForSex(Data::SexType sex, std::unique_ptr<VisualSetup> setup);
    // Forgets both catalogues, so the next use reads the shipped ones again (tests).
    static void ResetForTests();
    static std::unique_ptr<VisualSetup> FromJson(const std::string& text, const char* assetName);
};

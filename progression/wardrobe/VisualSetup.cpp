/*
 * Loads the clothes catalogues from JSON and answers lookups on them. ForSex reads a catalogue the
 * first time it is asked for and keeps it in a static table that the whole program shares; Current
 * picks one by the saved sex. The item getters go through FindItem, while the slot getters scan
 * VisualData themselves. GetTransform alone leaves the catalogue and searches the figures in the
 * scene. Pointers and references handed out point into the stored catalogue, so they end when
 * SetForSex or ResetForTests replaces it.
 */
#include "progression/wardrobe/VisualSetup.h"

#include "engine/GameObject.h"
#include "progression/wardrobe/CharacterVisualSetup.h"

#include <array>

#include "data/catalogues/CatalogueJson.h"
#include "data/save/InfoDataWrapper.h"
#include "data/save/PlayerData.h"
#include "data/config/RemoteConfig.h"
#include "data/catalogues/SpecVisualGroupLabels.h"
#include "engine/Debug.h"
#include "engine/Reflect.h"

using Data::VisualType;

int VisualItemProperties::GetCorrectedPrice(VisualType type) const {
    // The slot type comes from the caller because an item does not record which slot it belongs
    // to.
    return RemoteConfig::RemoteConfig::GetItemPrice(type, id, Price);
}

namespace {

// The tried flag tells "not read yet" from "read and failed": both have a null setup, but only the
// first may start a load.
struct Slot {
    std::unique_ptr<VisualSetup> setup;
    bool tried = false;
};

std::array<Slot, 2>& Slots() {
    static std::array<Slot, 2> slots;
    return slots;
}

const char* AssetName(Data::SexType sex) {
    return sex == Data::SexType::Female ? "VisualSetupFemale" : "VisualSetupMale";
}

}  // namespace

// A miss in one slot does not end the search. If two slots share a type and only the second holds
// id 5, FindItem still finds it, whereas the slot getters below answer from the first slot alone.
const VisualItemProperties* VisualSetup::FindItem(VisualType type, int id) const {
    for (const Visuals& slot : VisualData) {
        if (slot.type != type) continue;
        for (const VisualItemProperties& item : slot.item)
            if (item.id == id) return &item;
    }
    return nullptr;
}

// Generates the five slot text getters, which differ only in the field they return. Each gives a
// copy, or an empty string when no slot has the type.
#define TAPCAST_SLOT_TEXT(Method, field)                     \
    std::string VisualSetup::Method(VisualType type) const { \
        for (const Visuals& slot : VisualData)               \
            if (slot.type == type) return slot.field;        \
        return {};                                           \
    }
TAPCAST_SLOT_TEXT(GetTypeIcon, icon)
TAPCAST_SLOT_TEXT(GetTypeTabIcon, tabIcon)
TAPCAST_SLOT_TEXT(GetTypeNameKey, nameKey)
TAPCAST_SLOT_TEXT(GetTypeDescKey, descriptionKey)
TAPCAST_SLOT_TEXT(GetPopupHeaderKey, popupHeaderKey)
#undef TAPCAST_SLOT_TEXT

const std::vector<VisualItemProperties>& VisualSetup::GetVisualItemPropertiesList(VisualType type) const {
    // Static, so the reference returned for a missing slot stays valid after the call.
    static const std::vector<VisualItemProperties> none;
    for (const Visuals& slot : VisualData)
        if (slot.type == type) return slot.item;
    return none;
}

int VisualSetup::GetVisualItemCount(VisualType type) const {
    // A slot that exists without items gives 0, which keeps it apart from the -1 of a missing
    // slot.
    for (const Visuals& slot : VisualData)
        if (slot.type == type) return static_cast<int>(slot.item.size());
    return -1;
}

std::string VisualSetup::GetItemIcon(VisualType type, int id) const {
    const auto* item = FindItem(type, id);
    return item ? item->icon : std::string();
}

std::string VisualSetup::GetItemNameKey(VisualType type, int id) const {
    const auto* item = FindItem(type, id);
    return item ? item->nameKey : std::string();
}

std::string VisualSetup::GetItemDescKey(VisualType type, int id) const {
    const auto* item = FindItem(type, id);
    return item ? item->descriptionKey : std::string();
}

int VisualSetup::GetItemPrice(VisualType type, int id) const {
    const auto* item = FindItem(type, id);
    return item ? item->GetCorrectedPrice(type) : -1;
}

Data::ColorType VisualSetup::GetItemColorType(VisualType type, int id) const {
    const auto* item = FindItem(type, id);
    // None covers both an unknown item and an item without a colour of its own.
    return item ? item->ConnectedColor : Data::ColorType::None;
}

std::string VisualSetup::GetItemLabelSprite(VisualType type, int id) const {
    const auto* item = FindItem(type, id);
    if (item == nullptr) return {};
    const auto* labels = Data::SpecVisualGroupLabels::Instance();
    if (labels == nullptr) return {};
    return labels->GetLabelIcon(item->SpecVisualType).value_or(std::string());
}

const VisualSetup* VisualSetup::ForSex(Data::SexType sex) {
    Slot& slot = Slots()[sex == Data::SexType::Female ? 1 : 0];
    // The flag is set before the read, so a failed load is logged once and later calls return null
    // without reading the asset again.
    if (!slot.setup && !slot.tried) {
        slot.tried = true;
        const char* name = AssetName(sex);
        if (auto text = Data::CatalogueJson::ReadAsset(name)) slot.setup = FromJson(*text, name);
        if (!slot.setup) engine::Debug::LogError(std::string(name) + " cannot be instanced.");
    }
    return slot.setup.get();
}

const VisualSetup* VisualSetup::Current() {
    auto* info = PlayerData::InfoWrapper();
    // Without save info the male catalogue is used.
    return ForSex(info ? info->Sex() : Data::SexType::Male);
}

void VisualSetup::SetForSex(Data::SexType sex, std::unique_ptr<VisualSetup> setup) {
    Slot& slot = Slots()[sex == Data::SexType::Female ? 1 : 0];
    slot.setup = std::move(setup);
    // Marks the slot as settled even when setup is null, so ForSex then returns null instead of
    // loading the shipped catalogue.
    slot.tried = true;
}

void VisualSetup::ResetForTests() {
    for (Slot& slot : Slots()) {
        slot.setup.reset();
        slot.tried = false;
    }
}

// Null means the text could not be loaded or has no "VisualData" array. An entry that fails to
// read costs only itself, so a non-null result may hold fewer slots than the text, or none.
std::unique_ptr<VisualSetup> VisualSetup::FromJson(const std::string& text, const char* assetName) {
    auto json = Data::CatalogueJson::Load(assetName, text);
    if (!json) return nullptr;
    const auto it = json->find("VisualData");
    if (it == json->end() || !it->is_array()) {
        engine::Debug::LogError(std::string(assetName) + ": the catalogue has no \"VisualData\" list");
        return nullptr;
    }
    auto setup = std::make_unique<VisualSetup>();
    engine::reflect::ReadContext context;
    for (const auto& entry : *it) {
        // A fresh slot for each entry keeps fields of a half-read one from leaking into the next.
        Visuals slot;
        std::string error;
        if (!engine::reflect::ReadObject(Visuals::StaticTypeInfo(), &slot, entry, context, error)) {
            engine::Debug::LogWarning(std::string(assetName) + ": a slot is skipped: " + error);
            continue;
        }
        setup->VisualData.push_back(std::move(slot));
    }
    return setup;
}

// ---- where an item stands on the figure ----

engine::Transform* VisualSetup::GetTransform(Data::VisualType type, int id) const {
    // The catalogue does not store its sex, so it is told by address: the installed female
    // catalogue is female and any other object counts as male. This can trigger the first load of
    // the female one.
    const Data::SexType sex =
        this == ForSex(Data::SexType::Female) ? Data::SexType::Female : Data::SexType::Male;
    for (const VisualCharacterSceneSetup* seated :
         engine::GameObject::FindObjectsOfType<VisualCharacterSceneSetup>()) {
        if (seated->sexType != sex || !seated->setup) continue;
        for (const VisualOnCharacter& entry : seated->setup->VisualData) {
            if (entry.type != type) continue;
            // An entry without a scene object is passed over and the search goes on, so a later
            // entry or figure can still answer.
            for (const ItemOnCharacter& item : entry.item)
                if (item.id == id && item.objectOnScene) return item.objectOnScene->transform();
        }
    }
    return nullptr;
}

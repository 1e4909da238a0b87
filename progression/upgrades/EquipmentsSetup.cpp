/*
 * Loads the equipment catalogue and answers look-ups by type and level. Look-ups by type go
 * through Find, which gives null for an unknown type. Pictures for a level fall back to a lower
 * stage, while the prefab getters want the exact level. Only GetIconForLevel also depends on the
 * saved progress.
 */
#include "progression/upgrades/EquipmentsSetup.h"

#include "data/catalogues/CatalogueList.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Debug.h"
#include "engine/Reflect.h"

const LevelModelPair* Equipments::StageAtOrBelow(int level) const {
    // Searching from the end finds the highest match only while the stages ascend. With levels 0,
    // 4 and 8, level 6 passes over 8 and returns 4. The pointer leads into pair and lasts only
    // until that vector changes.
    for (auto it = pair.rbegin(); it != pair.rend(); ++it) {
        if (it->level <= level) return &*it;
    }
    return nullptr;
}

const Equipments* EquipmentsSetup::Find(Data::EquipmentType type) const {
    for (const auto& entry : EquipmentData) {
        if (entry.type == type) return &entry;
    }
    return nullptr;
}

std::string EquipmentsSetup::GetIconForLevel(Data::EquipmentType type, int level) const {
    const Equipments* entry = Find(type);
    if (entry == nullptr) return {};
    auto* progressData = PlayerData::ProgressWrapper();
    // Missing progress data is treated like a kind that is not owned.
    if (progressData == nullptr || !progressData->Equipments().IsEquipmentBought(type))
        return entry->startPair.icon;
    const LevelModelPair* stage = entry->StageAtOrBelow(level);
    return stage ? stage->icon : std::string();
}

std::string EquipmentsSetup::GetIcon(Data::EquipmentType type) const {
    const Equipments* entry = Find(type);
    return entry ? entry->icon : std::string();
}

engine::GameObject* EquipmentsSetup::GetPrefab(Data::EquipmentType type, int level) const {
    if (const Equipments* entry = Find(type)) {
        // No fallback here: with stages at 4 and 8, level 5 gives null.
        for (const auto& stage : entry->pair)
            if (stage.level == level) return stage.uiModel.get();
    }
    return nullptr;
}

engine::GameObject* EquipmentsSetup::GetPrefab2(Data::EquipmentType type, int level) const {
    if (const Equipments* entry = Find(type)) {
        for (const auto& stage : entry->pair)
            if (stage.level == level) return stage.uiModel2.get();
    }
    return nullptr;
}

std::unique_ptr<EquipmentsSetup> EquipmentsSetup::FromJson(const std::string& text) {
    auto setup = std::make_unique<EquipmentsSetup>();
    if (!Data::CatalogueJson::ReadList(TypeName, text, "EquipmentData", setup->EquipmentData)) return nullptr;
    return setup;
}

// The path is ignored; the asset is found by TypeName.
std::unique_ptr<EquipmentsSetup> EquipmentsSetup::LoadAsset(const std::string& /*assetPath*/) {
    auto text = Data::CatalogueJson::ReadAsset(TypeName);
    return text ? FromJson(*text) : nullptr;
}

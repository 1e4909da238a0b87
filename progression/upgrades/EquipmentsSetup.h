#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/save/SaveDataEnums.h"
#include "data/helpers/SingletonScriptableObject.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"

// One look of a piece of equipment: from which owned level it stands on the desk, its picture and the
// room objects that show it.
struct LevelModelPair {
    // The owned level from which this stage applies; the first owned stage has level 0 and stands for 1.
    int level = 0;
    std::string icon;
    engine::Ref<engine::GameObject> uiModel;
    // Switched together with uiModel; may be empty.
    engine::Ref<engine::GameObject> uiModel2;

    TAPCAST_FIELDS(LevelModelPair, engine::reflect::NoBase, level, icon, uiModel, uiModel2)
};

// One kind of equipment: its picture, what stands on the desk before it is bought, and its owned stages
// in ascending level.
struct Equipments {
    std::string name;
    Data::EquipmentType type = Data::EquipmentType::Mouse;
    std::string icon;
    LevelModelPair startPair;
    std::vector<LevelModelPair> pair;

    TAPCAST_FIELDS(Equipments, engine::reflect::NoBase, name, type, icon, startPair, pair)

    // The last stage whose level is at most the given level; null when none is.
    const LevelModelPair* StageAtOrBelow(int level) const;
};

// The equipment catalogue (assets/Catalogues/EquipmentsSetup.json): names and pictures of the eight kinds
// and of their stages. Prices, levels and income come from the balance tables.
class EquipmentsSetup : public Kestrova::Helpers::Singletons::SingletonScriptableObject<EquipmentsSetup> {
  public:
    static constexpr const char* TypeName = "EquipmentsSetup";
    static constexpr const char* FullTypeName = "EquipmentsSetup";

    std::vector<Equipments> EquipmentData;

    // The first entry of the type, or null.
    const Equipments* Find(Data::EquipmentType type) const;
    // Not owned: the start stage's picture; owned: the picture of the last stage at or below the level;
    // empty when nothing qualifies.
    std::string GetIconForLevel(Data::EquipmentType type, int level) const;
    std::string GetIcon(Data::EquipmentType type) const;
    // The objects of the stage whose level is exactly the one given; null when there is none.
    engine::GameObject* GetPrefab(Data::EquipmentType type, int level) const;
    engine::GameObject* GetPrefab2(Data::EquipmentType type, int level) const;

    // nullptr (logged) when the text is not a catalogue; entries that do not read are skipped with a warning.
    static std::unique_ptr<EquipmentsSetup> FromJson(const std::string& text);
    static std::unique_ptr<EquipmentsSetup> LoadAsset(const std::string& assetPath);
};

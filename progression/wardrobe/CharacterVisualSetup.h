#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

#include "core/character/CharacterController.h"
#include "data/save/SaveDataEnums.h"

// The placeholder colour of a clothing item, the same on the figure and in the wardrobe list.
engine::Color VisualItemColor(int id);
class FaceChanger;
class VisualSetup;

struct ItemOnCharacter {
    int id = 0;
    engine::Ref<engine::GameObject> objectOnScene;
    TAPCAST_FIELDS(ItemOnCharacter, engine::reflect::NoBase, id, objectOnScene)
};

// One slot of the figure. `anchor` is the placeholder shape of the slot: when `item` is empty, the figure
// makes one tinted copy of it per item of its sex's catalogue when it wakes.
struct VisualOnCharacter {
    Data::VisualType type = Data::VisualType::Body;
    std::vector<ItemOnCharacter> item;
    engine::Ref<engine::GameObject> anchor;
    TAPCAST_FIELDS(VisualOnCharacter, engine::reflect::NoBase, type, item, anchor)
};

// The figure's item objects per slot, and the operations that dress it.
class CharacterVisualSetup : public engine::Component {
  public:
    Data::SexType sexType = Data::SexType::Male;
    std::vector<VisualOnCharacter> VisualData;

    // Shows the item in every entry of the slot; the canvas position of the shown item, zero when none.
    engine::Vector3 ShowItem(Data::VisualType type, int id);
    void RefreshByData();
    void ShowClean();
    void ShowItemWithDelay(Data::VisualType type, int id, float delay);
    // The worn (shown) item id of the slot's first entry, -1 when none is shown.
    int ShownId(Data::VisualType type) const;

    void Awake() override;

    TAPCAST_FIELDS(CharacterVisualSetup, engine::Component, sexType, VisualData)

  private:
    void BuildFromCatalogue();
    void Switch(VisualOnCharacter& entry, int id, engine::Vector3* position);
    FaceChanger* faceChanger() const;
    // The female figure's face is a texture of its head where it has one: the face slot's item is not shown.
    FaceChanger* FemaleFace(Data::VisualType type) const;
    void BuildPictures(VisualOnCharacter& entry, const VisualSetup& catalogue, bool preserveAspect);
    engine::Routine DelayedShow(Data::VisualType type, int id, float delay);
    bool built_ = false;
};

// Dresses the seated figure from the save, re-dresses it when the dressing room is left, and installs a
// newly won item with its effect and the figure's reaction.
class VisualCharacterSceneSetup : public engine::Component {
  public:
    Data::SexType sexType = Data::SexType::Male;
    engine::Ref<CharacterVisualSetup> setup;
    engine::Ref<CharacterController> characterController;
    float delay = 0.5f;
    engine::Ref<engine::ParticleSystem> effect;
    engine::Ref<engine::Transform> effectUIParent;
    bool isSubscribed = false;

    void Init() { Refresh(); }
    void Refresh();
    void Activate();
    void Deactivate();
    void Destroy() { Deactivate(); }
    void DressingRoomActivateHandler(bool active);
    void NewVisualHandler(Data::VisualType type, int id);
    void InstallOnScene(Data::VisualType type, int id);
    void OnDestroy() override { Deactivate(); }

    TAPCAST_FIELDS(VisualCharacterSceneSetup, engine::Component, sexType, setup, characterController, delay,
                   effect, effectUIParent)

  private:
    engine::Routine DelayedInstall(Data::VisualType type, int id);
};

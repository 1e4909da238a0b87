/*
 * Switches a room's models so that each kind of equipment shows at most one stage, and plays a
 * burst when a new one appears. Awake builds the entries from the catalogue if the scene brought
 * none, so it has to come before Init, which only switches objects that exist. While subscribed,
 * an announcement starts ShowStage, which waits, switches the models of that kind and calls
 * PlayEffect. NewDeviceBurst does the placing and playing and holds no state of its own. The
 * subscription ends through UnSubscribe, also when a scene preload is announced.
 */
#include "progression/upgrades/EquipmentSceneSetup.h"

#include "core/CustomeSoundController.h"
#include "core/MainController.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "ui/popups/NewEquipmentPopup.h"

void EquipmentSceneSetup::Awake() {
    if (EquipmentData.empty()) BuildPlaceholders();
}

void EquipmentSceneSetup::Start() {
    // Without the flag nothing is installed here, and Init and Activate have to be called from
    // outside.
    if (!initOnStart) return;
    Init();
    Activate();
}

void EquipmentSceneSetup::OnDestroy() {
    UnSubscribe();
}

void EquipmentSceneSetup::BuildPlaceholders() {
    const EquipmentsSetup* setup = EquipmentsSetup::Instance();
    // Without a catalogue the list stays empty, and the loops in Init and ShowStage then have
    // nothing to do.
    if (setup == nullptr) return;
    for (const Equipments& kind : setup->EquipmentData) {
        // Works on a copy, so the models made below are set in this room's entry and not in the
        // shared catalogue.
        Equipments entry = kind;
        // The room says where each kind stands with a child of the kind's name, under this installer or,
        // for a desk shared by both streamers, under the desk that holds it (each installer then keeps its
        // own models in a holder of its name at the spot); a room without one gets an empty holder here.
        engine::GameObject* holder = nullptr;
        // Kept apart from holder because it supplies the sorting order: at a shared desk the
        // holder is a new child, while the renderer is looked for on the desk spot itself.
        engine::GameObject* spotObject = nullptr;
        if (engine::Transform* spot = transform()->Find(kind.name)) {
            holder = spotObject = spot->gameObject();
        } else if (engine::Transform* shared =
                       transform()->parent() != nullptr ? transform()->parent()->Find(kind.name) : nullptr) {
            spotObject = shared->gameObject();
            holder = engine::GameObject::Create(gameObject()->name(), shared);
            // Remembered so that ShowModels can switch this installer's models without touching
            // the shared spot or another installer's holder.
            holders_.push_back(holder);
        } else {
            holder = engine::GameObject::Create(kind.name, transform());
        }
        const engine::Renderer* place =
            spotObject != nullptr ? spotObject->GetComponent<engine::Renderer>() : nullptr;
        const int order = place != nullptr ? place->sortingOrder : 0;
        const auto make = [holder, order](LevelModelPair& stage, const std::string& name) {
            stage.uiModel = engine::GameObject::Create(name, holder->transform());
            stage.uiModel2 = nullptr;
            // Each stage's model is its picture on a card standing at the spot.
            auto* card = stage.uiModel->AddComponent<engine::Renderer>();
            card->sortingOrder = order;
            card->material().name = name;
            card->material().mainTexture = stage.icon;
        };
        // Nothing is switched on or off while building; Init later picks the stage to show.
        make(entry.startPair, "start");
        for (LevelModelPair& stage : entry.pair) make(stage, "stage " + std::to_string(stage.level));
        EquipmentData.push_back(std::move(entry));
    }
}

void EquipmentSceneSetup::ShowModels(bool shown) {
    for (engine::GameObject* holder : holders_) holder->SetActive(shown);
}

void EquipmentSceneSetup::SetStage(const LevelModelPair& stage, bool active) {
    if (stage.uiModel) stage.uiModel->SetActive(active);
    if (stage.uiModel2) stage.uiModel2->SetActive(active);
}

void EquipmentSceneSetup::Init() {
    auto* progressData = PlayerData::ProgressWrapper();
    for (const Equipments& entry : EquipmentData) {
        // Without progress data every kind counts as not owned, so its start stage is shown.
        const bool owned =
            progressData != nullptr && progressData->Equipments().IsEquipmentBought(entry.type);
        const LevelModelPair* shown =
            owned ? entry.StageAtOrBelow(progressData->Equipments().GetEquipmentLevel(entry.type)) : nullptr;
        // Compares addresses, which works because shown points into this same vector; iterating
        // over copies would never match. With stages at 0, 5 and 10 and an owned level of 7, only
        // the stage at 5 is switched on.
        for (const LevelModelPair& stage : entry.pair) SetStage(stage, &stage == shown);
        SetStage(entry.startPair, !owned);
    }
}

void EquipmentSceneSetup::Subscribe() {
    // Keeps a repeated Activate from registering the handlers twice.
    if (isSubscribed_) return;
    NewEquipmentPopup::NewEquipmentEvent.Add(this, &EquipmentSceneSetup::NewEquipmentHandler);
    // A lambda has no object and method to be removed by, so its token is kept for UnSubscribe.
    preloadToken_ = MainController::PreloadSceneEvent.Add([this] { Destroy(); });
    isSubscribed_ = true;
}

void EquipmentSceneSetup::UnSubscribe() {
    if (!isSubscribed_) return;
    NewEquipmentPopup::NewEquipmentEvent.Remove(this, &EquipmentSceneSetup::NewEquipmentHandler);
    MainController::PreloadSceneEvent.Remove(preloadToken_);
    isSubscribed_ = false;
}

void EquipmentSceneSetup::NewEquipmentHandler(Data::EquipmentType type, int level) {
    (void)StartRoutine(ShowStage(type, level));
}

// Levels below 2 are treated as 0, the level of the first owned stage. With stages at 0, 3 and 6,
// level 1 shows the stage at 0 and level 5 the one at 3.
engine::Routine EquipmentSceneSetup::ShowStage(Data::EquipmentType type, int level) {
    co_await engine::WaitForSeconds(delay);
    // A level without a stage of its own shows the last stage below it, as a fresh install would,
    // rather than leaving the desk empty.
    const int target = level < 2 ? 0 : level;
    for (const Equipments& entry : EquipmentData) {
        if (entry.type != type) continue;
        const LevelModelPair* shown = entry.StageAtOrBelow(target);
        for (const LevelModelPair& stage : entry.pair) SetStage(stage, &stage == shown);
        // Hidden without asking the save, since the announcement already stands for an owned kind.
        SetStage(entry.startPair, false);
        if (shown != nullptr && shown->uiModel) PlayEffect(shown->uiModel.get());
    }
    currentLevel = target;
}

void EquipmentSceneSetup::PlayEffect(engine::GameObject* model) {
    engine::Vector3 world = model->transform()->position();
    // The parent is the spot that holds the stages, so its position is preferred to the model's
    // own.
    if (engine::Transform* parent = model->transform()->parent()) world = parent->position();
    // Looked up on first use and then kept; if none is found, the next burst searches again.
    if (!effect) effect = engine::Ref<engine::ParticleSystem>(NewDeviceBurst::Find());
    if (!effectUIParent && effect) effectUIParent = engine::Ref<engine::Transform>(effect->transform());
    effectPosition_ = NewDeviceBurst::PlayOver(world, effect.get(), effectUIParent.get());
    ++effectsPlayed_;
}

engine::Vector3 NewDeviceBurst::PlayOver(engine::Vector3 world, engine::ParticleSystem* effect,
                                         engine::Transform* effectUIParent) {
    engine::Vector3 viewport{0.5f, 0.5f, 0.0f};
    if (engine::Camera* camera = engine::Camera::main()) viewport = camera->WorldToViewportPoint(world);
    // Viewport 0..1 becomes canvas units measured from the centre: (0.5, 0.5) gives (0, 0), and
    // (0.75, 0.25) gives (90, -160). Without a main camera the centre is used.
    const engine::Vector3 place{viewport.x * 360.0f - 180.0f, viewport.y * 640.0f - 320.0f, 0.0f};
    if (effectUIParent != nullptr) effectUIParent->SetLocalPosition(place);
    if (effect != nullptr) {
        // Clears particles left from an earlier burst, so that a quick second one starts afresh.
        effect->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        effect->Play();
    }
    // The cue plays even when there is no particle system.
    CustomeSoundController::PlayNewDevice();
    return place;
}

engine::ParticleSystem* NewDeviceBurst::Find() {
    for (engine::ParticleSystem* system : engine::GameObject::FindObjectsOfType<engine::ParticleSystem>()) {
        if (system->gameObject()->name() == kObjectName) return system;
    }
    return nullptr;
}

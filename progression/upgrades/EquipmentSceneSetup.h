#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "progression/upgrades/EquipmentsSetup.h"

namespace engine::ui {
class RectTransform;
}

// The main screen's burst that plays over a new model in the room, and where it is placed.
struct NewDeviceBurst {
    static constexpr const char* kObjectName = "NewDeviceEffect";
    // Puts the burst over a world position (through the main camera onto the 360 x 640 reference canvas)
    // and plays it with the "NewDevice" cue; returns the place on the canvas.
    static engine::Vector3 PlayOver(engine::Vector3 world, engine::ParticleSystem* effect,
                                    engine::Transform* effectUIParent);
    // The main screen's burst, found by name; null when the scene has none.
    static engine::ParticleSystem* Find();
};

// Makes the desk show the equipment the player owns: per kind, the start stage while it is not owned,
// else the last stage at or below the owned level. When an announcement closes, the new stage appears
// after `delay` seconds with a burst over it.
class EquipmentSceneSetup : public engine::Component {
  public:
    // This room's entries with their objects. Left empty in the data, the room's placeholder objects are
    // built below this object from the equipment catalogue, one child per kind, one per stage.
    std::vector<Equipments> EquipmentData;
    float delay = 0.5f;
    // The burst over a new model and the rectangle it sits on; left unset, the main screen's is used.
    engine::Ref<engine::ParticleSystem> effect;
    engine::Ref<engine::Transform> effectUIParent;
    int currentLevel = 0;
    // Installs and listens on start; for a room that has a single installer and no sex controller.
    bool initOnStart = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Init();
    void Activate() { Subscribe(); }
    void Deactivate() { UnSubscribe(); }
    void Destroy() { UnSubscribe(); }
    bool isSubscribed() const { return isSubscribed_; }
    // Shows or hides every object this installer put in the room (the other streamer's desk is hidden).
    void ShowModels(bool shown);

    void NewEquipmentHandler(Data::EquipmentType type, int level);

    // Where the last burst was placed on the 360 x 640 reference canvas, and how many were played.
    engine::Vector3 effectPosition() const { return effectPosition_; }
    int effectsPlayed() const { return effectsPlayed_; }

    TAPCAST_FIELDS(EquipmentSceneSetup, engine::Component, delay, effect, effectUIParent, currentLevel,
                   initOnStart)

  private:
    void Subscribe();
    void UnSubscribe();
    void BuildPlaceholders();
    static void SetStage(const LevelModelPair& stage, bool active);
    void PlayEffect(engine::GameObject* model);
    engine::Routine ShowStage(Data::EquipmentType type, int level);

    bool isSubscribed_ = false;
    engine::Event<>::Token preloadToken_ = 0;
    std::vector<engine::GameObject*> holders_;
    engine::Vector3 effectPosition_{};
    int effectsPlayed_ = 0;
};

#pragma once

#include <vector>

#include "core/BaseController.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "progression/upgrades/SceneImprovement.h"

namespace PlayerSaveData {
class ImprovementsProgressWrapper;
}

// Makes the room show the improvements the player owns, and a newly bought one `delay` seconds after
// the purchase, with a burst over it.
class ImprovementSceneSetup : public BaseController {
  public:
    // The last one initialised.
    static inline ImprovementSceneSetup* instance = nullptr;

    std::vector<Improvements> ImprovementsList;
    float delay = 0.5f;
    engine::Ref<engine::ParticleSystem> effect;
    engine::Ref<engine::Transform> effectUIParent;

    void Init() override;
    void Subscribe() override;
    void UnSubscribe() override;
    void OnDestroy() override;

    void NewImprovementHandler(Data::ImprovementsType type);

    engine::Vector3 effectPosition() const { return effectPosition_; }
    int effectsPlayed() const { return effectsPlayed_; }

    TAPCAST_FIELDS(ImprovementSceneSetup, BaseController, delay, effect, effectUIParent)

  private:
    engine::Routine ShowImprovement(Data::ImprovementsType type);

    PlayerSaveData::ImprovementsProgressWrapper* source_ = nullptr;
    engine::Event<Data::ImprovementsType>::Token token_ = 0;
    engine::Vector3 effectPosition_{};
    int effectsPlayed_ = 0;
};

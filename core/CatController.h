#pragma once

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"

#include "core/BaseController.h"
#include "core/KeptAnimatorParameter.h"

class PlayerSettingsWrapper;

// The pet cat that keeps players without ads (no-ads or VIP) company in the room. Now and then it sits up;
// a conference takes the room away, and the cat with it, until the conference ends.
class CatController : public BaseController {
  public:
    static constexpr int kSitUpMinSeconds = 20;
    static constexpr int kSitUpMaxSeconds = 59;
    static constexpr float kSitUpSeconds = 1.0f;

    engine::Ref<engine::GameObject> cat;
    engine::Ref<engine::Animator> catAnimator;

    // No ads bought, or VIP on.
    static bool IsCatActive();
    void Init() override;
    void Subscribe() override;
    void UnSubscribe() override;
    // Shows the cat exactly when it is earned; a shown cat gets its one sit-up routine (started afresh).
    void Refresh();
    void OnConferenceHandler(bool active);
    void SetSitState(bool active);
    bool isSitUpRoutineRunning() const { return sitUp_.isRunning(); }

    TAPCAST_FIELDS(CatController, BaseController, cat, catAnimator)

  private:
    engine::Routine SitUpRoutine();
    void OnSubscriptionChanged(bool active);

    engine::RoutineHandle sitUp_;
    ::PlayerSettingsWrapper* settings_ = nullptr;
};

// Poses the placeholder cat from its animator: lying flat, or sitting up with the head raised.
class CatFigureView : public engine::Component {
  public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Transform> body;
    engine::Ref<engine::Transform> head;
    void LateUpdate() override;
    TAPCAST_FIELDS(CatFigureView, engine::Component, animator, body, head)

  private:
    KeptAnimatorParameter sitUp_{"isSitUp"};
    engine::Vector3 bodyPose_{};
    engine::Quaternion bodyRotation_{};
    bool posed_ = false;
};

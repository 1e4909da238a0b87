#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"

namespace Data {

enum class EmojiType : int { positive = 0, negative = 1 };

}  // namespace Data

// The emoji floating above the chat: a few emitters of the current mood at a time, re-picked every
// changingTime seconds; every accepted tap makes them gush, and the flow calms down on its own. A rude answer
// to a viewer turns the mood negative for a while.
class UIEmojiController : public engine::Component {
  public:
    std::vector<engine::Ref<engine::ParticleSystem>> positiveEmojiParticles;
    std::vector<engine::Ref<engine::ParticleSystem>> negativeEmojiParticles;
    // x: resting emission rate, y: highest.
    engine::Vector2 customRate{5.0f, 30.0f};
    float increaseRate = 2.0f;
    float decreaseRate = 1.0f;
    int activeEmojiCount = 2;
    float delayCoef = 0.8f;
    float changingTime = 4.0f;
    float negativeEmojiTime = 5.0f;

    float currentEmissionRate = 5.0f;

    Data::EmojiType CurrentEmojiType() const { return currentEmojiType; }
    void CurrentEmojiType(Data::EmojiType value);
    bool IsBlocked() const { return isBlocked; }
    bool IsCycleRunning() const { return routine.isRunning(); }

    void Start() override;
    void OnDestroy() override;
    void Update() override;

    void Init() { InitEmissionComponents(); }
    // Counts the live emitters; emitters are looked up afresh at each use, so a destroyed one is skipped.
    void InitEmissionComponents();
    int EmitterCount() const { return emissionCount; }
    void StartEmoji() { StartRoutine(); }
    void StartRoutine();
    void StopRoutine();
    // One pick: stops the set's emitters and plays up to activeEmojiCount of them, never more than it has.
    void ChangeSmile();
    // The indexes 0 .. count-1 to draw from, and one drawn without repetition (0, logged, when none is left).
    void CreateRandomList(int count);
    int GetRandomFromRandomList();
    // The emission module of each live emitter of a set, in the set's order, looked up at each use.
    std::vector<engine::ParticleSystem::EmissionModule*> emissionPositive() const;
    std::vector<engine::ParticleSystem::EmissionModule*> emissionNegative() const;
    void NegativeAnswerHandler();
    void OnClickHandler();
    // Blocking ends the pick cycle; unblocking clears the flag and starts it again.
    void SetBlock(bool value);

    TAPCAST_FIELDS(UIEmojiController, engine::Component, positiveEmojiParticles, negativeEmojiParticles,
                   customRate, increaseRate, decreaseRate, activeEmojiCount, delayCoef, changingTime,
                   negativeEmojiTime)

  private:
    engine::Routine PickCycle();
    engine::Routine NegativeTimer();
    std::vector<engine::ParticleSystem*> Emitters(Data::EmojiType type) const;

    int emissionCount = 0;
    std::vector<int> RandomIndexList;
    Data::EmojiType currentEmojiType = Data::EmojiType::positive;
    bool isBlocked = false;
    bool hooked = false;
    engine::RoutineHandle routine;
    engine::RoutineHandle negativeRoutine;
};

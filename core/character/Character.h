#pragma once

#include "engine/AnimationClip.h"
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ReflectComponent.h"

#include "core/character/CharacterTypes.h"

// The streamer figure's receiver of its clips' events: relays them as the figure's own events (the mouse,
// the phone, the end of a boring animation, talking, the face expressions) or plays the click cues.
class Character : public engine::Component, public engine::AnimationEventReceiver {
  public:
    Character();

    engine::Event<int> MouseTakeEvent;
    engine::Event<> BoringDoneEvent;
    engine::Event<int> SetPhoneVisibleEvent;
    engine::Event<bool> TalkingChangedEvent;
    engine::Event<> CalmEyebrowsMouthEvent;
    engine::Event<> WtfEyebrowsMouthEvent;
    engine::Event<> AngryEyebrowsCalmMouthEvent;
    engine::Event<> SleepEyesCalmEyebrowsMouthEvent;
    engine::Event<> CalmEyesEyebrowsMouthEvent;
    engine::Event<> WtfEyebrowsEyesMouthEvent;
    engine::Event<> WtfEyebrowsCalmMouthEvent;
    engine::Event<> BlinkEyesEvent;
    engine::Event<> AngryEyebrowsSmileMouthEvent;
    engine::Event<> WtfEyebrowsSurpriseMouthEvent;

    void MouseTake(int value) { MouseTakeEvent.Invoke(value); }
    void BoringDone() { BoringDoneEvent.Invoke(); }
    void SetPhoneVisible(int value) { SetPhoneVisibleEvent.Invoke(value); }
    void SetTalking(int value) { TalkingChangedEvent.Invoke(value > 0); }
    // The desk sounds of the clips, silent while the streamer is being chosen or dressed.
    void mouse_click();
    void keyb_click();
    void mouse_click0() {}

    TAPCAST_FIELDS(Character, engine::Component)
};

// The guest streamer's figure shares the clips; its clicks stay silent so only the player's streamer sounds.
class SecondStreamerDummy : public engine::Component, public engine::AnimationEventReceiver {
  public:
    SecondStreamerDummy();
    TAPCAST_FIELDS(SecondStreamerDummy, engine::Component)
};

// On states of the figure's state machine: tells the controller an idle or action state began.
class PassiveStateBehaviour : public engine::StateBehaviour {
  public:
    BoringAnimationType type = BoringAnimationType::None;
    static inline engine::Event<BoringAnimationType> OnPassiveStateChanged;
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override {
        OnPassiveStateChanged.Invoke(type);
    }
    TAPCAST_FIELDS(PassiveStateBehaviour, engine::reflect::NoBase, type)
};

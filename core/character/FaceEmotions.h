#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"

#include "core/character/CharacterTypes.h"
#include "data/save/SaveDataEnums.h"

class Character;

// On the blink states of a face part's state machine: tells the part a blink has begun, so one request
// plays one blink.
class EmotionsStateBehaviour : public engine::StateBehaviour {
  public:
    engine::Event<TypeFaceEmotion> OnStateEnterEvent;
    TypeFaceEmotion emotion = TypeFaceEmotion::calm;
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override {
        if (emotion == TypeFaceEmotion::blink) OnStateEnterEvent.Invoke(TypeFaceEmotion::blink);
    }
    TAPCAST_FIELDS(EmotionsStateBehaviour, engine::reflect::NoBase, emotion)
};

// One part of the face (eyebrows, eyes or mouth): one bool parameter per emotion on its state machine, and
// a block that holds a forced expression against ordinary requests.
class FaceGroupController : public engine::Component {
  public:
    TypeFaceGroup faceGroup = TypeFaceGroup::eyebrows;
    engine::Ref<engine::Animator> animator;
    TypeFaceEmotion currentEmotion = TypeFaceEmotion::calm;
    std::vector<EmotionsStateBehaviour*> emotionsStateBehaviours;
    std::vector<TypeFaceEmotion> ignoreEmotions;
    bool isBlocked = false;
    bool isSubscribed = false;

    TypeFaceGroup FaceGroup() const { return faceGroup; }
    // Requesting the emotion that is current switches it off, back to calm.
    void SetEmotion(TypeFaceEmotion emo);
    void ForceSetEmotion(TypeFaceEmotion emo);
    void SetBlockActive(bool value) { isBlocked = value; }
    void SetBlockWithEmotion(TypeFaceEmotion emo);
    void ForceSetBlockWithEmotion(TypeFaceEmotion emo);
    void UnblockWithEmotion(TypeFaceEmotion emo);
    void Init();
    void Activate();
    void Deactivate();
    void OnStateEnterHandler(TypeFaceEmotion emo);
    void OnDestroy() override { Deactivate(); }

    TAPCAST_FIELDS(FaceGroupController, engine::Component, faceGroup, animator, ignoreEmotions)

  private:
    void Apply(TypeFaceEmotion emo);
    bool IsIgnored(TypeFaceEmotion emo) const;
};

// The face driver of one figure: a background routine blinks and now and then pulls a face, and game
// events force and hold expressions.
class FaceEmotionsTest : public engine::Component {
  public:
    std::vector<engine::Ref<FaceGroupController>> faceGroupControllers;
    bool isSubscribed = false;
    bool isAnswering = false;

    Character* character() const;
    // Starts the background routine; a routine already running is stopped first, so repeated activations
    // never pile routines up.
    void Activate();
    void Deactivate();
    FaceGroupController* Group(TypeFaceGroup group) const;
    bool isBackgroundRunning() const { return background_.isRunning(); }

    // ---- handlers ----
    void OnStreamEventChangedHandler(bool active);
    void OnStartBoringHandler(int state);
    void OnEndBoringHandler();
    void OnChangeEmotionsHandler(TypeFaceEmotion emotion);
    void TalkingChangedHandler(bool talking) { OnStreamEventChangedHandler(talking); }
    void OnConferenceReactionHandler(int personType);
    void ConferenceReactionHandler(Data::PersonType type) {
        OnConferenceReactionHandler(static_cast<int>(type));
    }
    void NewQuestionHandler();
    void PopupActiveHandler(int32_t popupType, bool active);
    void RateGameActivateHandler(bool active);
    void PreloadSceneHandler() { Unsubscribe(); }

    void OnDestroy() override { Unsubscribe(); }

    TAPCAST_FIELDS(FaceEmotionsTest, engine::Component, faceGroupControllers)

  private:
    engine::Routine BackgroundRoutine();
    void RequestOnAll(TypeFaceEmotion emo);
    void Force(std::initializer_list<TypeFaceGroup> groups, TypeFaceEmotion emo);
    void Subscribe();
    void Unsubscribe();
    void Hold(engine::Event<>& event, std::function<void()> handler);

    engine::RoutineHandle background_;
    Character* subscribedCharacter_ = nullptr;
    // The figure's face events, added as closures and removed by their tokens.
    std::vector<std::pair<engine::Event<>*, engine::Event<>::Token>> faceTokens_;
};

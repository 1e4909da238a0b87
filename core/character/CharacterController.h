/*
 * Declares the body side of a streamer figure, which talks to the face only through the three
 * static events: FaceEmotionsTest subscribes to them and holds no pointer to this component.
 * SexController::Refresh calls Init and then Activate on the figure of the current sex and
 * Deactivate on the other one. It does so at start and again at a change of sex, so these calls
 * have to bear repetition. SexController::CustomeUpdate then passes each of its updates on to the
 * current figure alone.
 */
#pragma once

#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

#include "core/character/Character.h"
#include "core/character/CharacterTypes.h"
#include "data/save/SaveDataEnums.h"

// Drives the streamer figure's state machine: activity raised by taps, the click animation on every gain,
// anger while tapping fast, the six boring animations when left alone, the phone, and the reactions to new
// clothes, the dressing room and the start customisation. Not a scene controller: the sex controller calls
// Init, Activate and CustomeUpdate on the figure of the saved sex.
class CharacterController : public engine::Component {
  public:
    // Carries a TypeBoring value as an int. The face holds eyebrows and mouth calm for it, except
    // for StretchArms (2), which leaves the face free.
    static inline engine::Event<int> OnStartBoringEvent;
    // Lets the face release all three parts back to calm, unless a stream is running.
    static inline engine::Event<> OnEndBoringEvent;
    // Forces the emotion on eyebrows, eyes and mouth and leaves them blocked, so it stays until
    // one of the face's unblocking handlers runs.
    static inline engine::Event<TypeFaceEmotion> OnChangeEmotionsEvent;

    // ---- editor fields ----
    engine::Ref<engine::Animator> animator;
    float clickScore = 0.1f;
    float smooth = 0.5f;
    engine::Ref<Character> character;
    engine::Ref<engine::Transform> mouseTransform;
    engine::Ref<engine::Transform> mouseTakeParent;
    engine::Ref<engine::Transform> mouseOnTableParent;
    engine::Ref<engine::GameObject> phone;
    float startClickDuration = 0.2f;
    float endClickDuration = 1.0f;
    float changeVariationDuration = 0.2f;
    std::vector<engine::Ref<engine::ParticleSystem>> effects;

    // ---- state ----
    bool isPhoneVisible = true;
    float activity = 0.0f;
    bool isStreamEventActive = false;
    bool isRateGameActive = false;
    bool isStartCustomization = false;
    bool wasStartCustomiztionActived = false;
    float clickActivity = 0.0f;
    float clickVariation = 0.0f;
    bool isSubscribed = false;
    bool reactionWithoutMouse = false;
    float baseLayerWeight = 1.0f;
    float timeElapsed = 0.0f;
    static constexpr float lerpDuration = 0.3f;
    bool isChanging = false;
    bool baseLayeractivate = true;
    std::vector<float> isBoringIdleValues;
    std::vector<float> isBoringActionValues;
    int clickVariationOld = 0;
    int step = -1;
    bool isAngryForce = false;

    void Init();
    void Activate();
    void Deactivate();
    void CustomeUpdate();
    // Falls back to the component's own transform while no animator is assigned, so a caller gets
    // a transform in both cases.
    engine::Transform* CharacterTransform() const { return animator ? animator->transform() : transform(); }
    void SetImageReaction(int type);
    void SetAnimationLayerActive(AnimatorLayerType type);

    // ---- handlers ----
    void OnClickHandler();
    void MouseTakeHandler(int value);
    void BoringDoneHandler();
    void SetPhoneVisibleHandler(int value);
    void ShowAnimationHandler(DressRoomTransitionType type);
    void TransitionFinishedHandler(DressRoomTransitionType type);
    void StartCustomizationActivateHandler(bool active);
    void OnCurrencyAddedHandler(Data::CurrencyType type, double amount);
    void OnConferenceHandler(bool active);
    void SmoothIntensionChangedHandler(float value);
    void OnPassiveStateChangedHandler(BoringAnimationType type);
    void OnStreamEventChangedHandler(bool active) { isStreamEventActive = active; }
    void RateGameActivateHandler(bool active);
    void RateGameMistakeHandler();
    void ConferenceReactionHandler(int personType);
    void OnConferenceReactionHandler(Data::PersonType type) {
        ConferenceReactionHandler(static_cast<int>(type));
    }
    void OnStreamStateChangedHandler(bool active);
    // A scene preload takes the same path as an ordinary Deactivate, which leaves one shutdown
    // path to maintain.
    void PreloadSceneHandler() { Deactivate(); }

    // Tests the handle itself, unlike FaceEmotionsTest::isBackgroundRunning, which asks its handle
    // whether the routine is running.
    bool isBoringRoutineHeld() const { return static_cast<bool>(boringRoutine); }

    void OnDestroy() override;

    TAPCAST_FIELDS(CharacterController, engine::Component, animator, clickScore, smooth, character,
                   mouseTransform, mouseTakeParent, mouseOnTableParent, phone, startClickDuration,
                   endClickDuration, changeVariationDuration, effects)

  private:
    engine::Routine BoringRoutine();
    // The coroutine keeps the pointer across its wait, not a copy of the text. The name must
    // therefore outlive the given seconds: a string literal does, the c_str() of a local string
    // does not.
    engine::Routine ResetBoolAfter(const char* parameter, float seconds);
    void StartBoringRoutine();
    void StopBoringRoutine();
    void SetPhoneVisible(bool visible);
    void StartChanging(bool bringBaseIn);
    void LayerBlendStep();
    void SetFloat(const char* name, float value);
    void SetBool(const char* name, bool value);
    bool IsStreamRunning() const;

    engine::RoutineHandle boringRoutine;
    engine::Tween clickActivityTweener;
    engine::Tween clickVariationTweener;
    // A plain pointer: it does not own the figure and does not turn null when the figure is
    // destroyed.
    Character* subscribedCharacter_ = nullptr;
    // The parameters set every frame, found by name once.
    engine::AnimatorParameterId activityId_{"activity"}, clickId_{"Click"}, variationId_{"ClickVariation"};
    engine::AnimatorParameterId smoothIntensionId_{"SmoothIntension"};
};

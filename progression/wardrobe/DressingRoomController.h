#pragma once

#include <vector>

#include "engine/Animator.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"

#include "core/BaseController.h"
#include "core/FlyingVisualIcon.h"
#include "core/character/CharacterTypes.h"
#include "data/save/SaveDataEnums.h"
#include "ui/popups/DressingRoomPopup.h"

class CharacterVisualSetup;
class CameraController;

// On a state of an animator: its end reports the end of a dressing-room transition.
class TransitionBehaviour : public engine::StateBehaviour {
  public:
    static inline engine::Event<DressRoomTransitionType> TransitionFinishedEvent;
    DressRoomTransitionType type = DressRoomTransitionType::None;
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) override {
        TransitionFinishedEvent.Invoke(type);
    }
    TAPCAST_FIELDS(TransitionBehaviour, engine::reflect::NoBase, type)
};

// The location scene's side of the dressing room: the room itself and what shows only while the streamer
// stands in it. The game's template cannot name a scene's objects, so the controller takes them from here.
class DressingRoomSpot : public engine::Component {
  public:
    engine::Ref<engine::GameObject> room;
    std::vector<engine::Ref<engine::GameObject>> sceneObjects;
    TAPCAST_FIELDS(DressingRoomSpot, engine::Component, room, sceneObjects)
};

// The dressing room: the streamer leaves the chair, the camera moves to the dressing spot, the wardrobe
// slides in; clothes and hair colours are tried on and worn; on closing the streamer goes back.
// A tried-on item or colour the player does not own is only shown, never written to the save, so quitting
// inside the room keeps what the player owns and wore.
class DressingRoomController : public BaseController {
  public:
    enum class Stage { Off, LeavingChair, Arriving, Dressing, LeavingRoom, Returning };

    static inline engine::Event<bool> OnActivateEvent;
    static inline engine::Event<DressRoomTransitionType> ShowAnimationEvent;
    static inline engine::Event<bool> ChangeCameraEvent;
    static inline engine::Event<int> OnHairColorChangedEvent;
    static inline engine::Event<> OnWardrobeChosenEvent;
    static inline engine::Event<> OnWardrobeCancelledEvent;
    static inline engine::Event<> OnWardrobeApprovedEvent;
    static inline DressingRoomController* instance = nullptr;

    static inline int lastHairColorIndex = 0;
    static inline Data::VisualType lastItemType = Data::VisualType::Body;
    static inline int lastItemId = 0;
    static inline Data::VisualType currentPreviewItemType = Data::VisualType::Body;
    static inline int currentPreviewItemId = 0;
    // The hair colour shown on the figure (a preview may differ from the saved one).
    static inline int shownHairColor = 0;

    // ---- editor fields ----
    engine::Ref<engine::GameObject> room;
    engine::Ref<DressingRoomPopup> popup;
    std::vector<engine::Ref<engine::GameObject>> dressingRoomSceneObjects;
    engine::Ref<engine::GameObject> buttonDressRoom;
    // Editor reference to the wardrobe; nothing uses it.
    engine::Ref<engine::GameObject> buttonWardrobe;
    engine::Ref<FlyingVisualIcon> flyingVisualIcon;
    // Seconds a transition may take before the room gives up waiting for its end and returns to Off.
    float transitionTimeout = 4.0f;

    bool doSomeChanges = false;
    Data::VisualType startItemType = Data::VisualType::Body;
    int startItemId = 0;
    bool isClothesChanged = false;
    bool isClicked = false;
    float baseLayerWeight = 1.0f;
    float timeElapsed = 0.0f;
    static constexpr float lerpDuration = 0.3f;
    bool isChanging = false;
    bool baseLayeractivate = true;

    bool IsActive() const { return isActive_; }
    void IsActive(bool value);
    Stage stage() const { return stage_; }

    void Init() override;
    void Subscribe() override;
    void UnSubscribe() override;
    void CustomeUpdate() override;
    void OnDestroyCustom() override;

    void OnButtonClick();
    void OnCloseClick();
    void OnEscapeButtonPressedHandler();
    void SetActive(bool active);
    // The wardrobe and the chat share the screen: the chat panel goes first and the wardrobe comes in
    // after it; once the wardrobe has gone, the chat panel comes back.
    void DressRoomUISetActive(bool active);
    static bool IsAvailableNow() { return true; }
    void OnItemClickHandler(Data::VisualType type, int id, bool force);
    void OnTabClickHandler(Data::VisualType type);
    void ResetColor();
    void ResetPreviewItem();
    // A colour cell's try-on or choice: shown always, saved only when owned.
    void ShowHairColor(int id, bool owned);
    void RecoverAnimatorBaseLayer() { StartChanging(true); }
    void StartChanging(bool bringBaseIn);
    void TakeNewVisualHandler(engine::Vector3 startPos, const std::string& icon);
    void TransitionFinishedHandler(DressRoomTransitionType type);

    TAPCAST_FIELDS(DressingRoomController, BaseController, room, popup, dressingRoomSceneObjects,
                   buttonDressRoom, buttonWardrobe, flyingVisualIcon, transitionTimeout)
    TAPCAST_METHODS(DressingRoomController, engine::Component, OnButtonClick, OnCloseClick)

  private:
    engine::Event<engine::Vector3, std::string>::Token takeToken_ = 0;
    void StartDressing();
    void StopDressing();
    void EnterArriving();
    void EnterDressing();
    void EnterReturning();
    void EnterOff();
    void EnterStage(Stage stage);
    void LayerBlendStep();
    void ListenTransitions(bool listen);
    CharacterVisualSetup* setup() const;
    engine::Animator* dressingAnimator() const;
    engine::Routine VisualChangedPulse();

    bool isActive_ = false;
    Stage stage_ = Stage::Off;
    float stageTime_ = 0.0f;
    bool listening_ = false;
    // The scene's camera, moved to the dressing spot and back.
    CameraController* camera_ = nullptr;
};

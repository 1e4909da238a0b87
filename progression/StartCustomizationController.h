#pragma once

#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Transform.h"

#include "core/BaseController.h"
#include "ui/popups/StartCustomizationPopup.h"

class CameraController;
class CharacterController;
class StreamerRig;
class VisualCharacterSceneSetup;
namespace PlayerSaveData {
class PrestigeProgressWrapper;
}

// The location scene's side of the start customisation: what shows only while the streamer is chosen (the
// choosing room). The game's template cannot name a scene's objects, so the controller takes them from here.
class StartCustomizationSpot : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> sceneObjects;
    TAPCAST_FIELDS(StartCustomizationSpot, engine::Component, sceneObjects)
};

// The choice of the streamer (sex, skin tone, nickname) at the first start and after every prestige. The
// figures stand scaled down in a room of their own, the camera looks at them, and the game's progress
// waits until the player closes the choice.
class StartCustomizationController : public BaseController {
  public:
    // Set by the older record's first-launch set-up; the migration copies it into the save.
    static inline bool isActivateOnStart = false;
    static inline StartCustomizationController* instance = nullptr;
    static inline engine::Event<bool> OnActivateEvent;
    static inline engine::Event<bool> ChangeCameraEvent;

    engine::Ref<StartCustomizationPopup> popup;
    engine::Ref<Nickname> nickname;
    std::vector<engine::Ref<engine::GameObject>> sceneObjects;
    engine::Vector3 mainPosition{0.0f, 0.0f, 0.0f};
    engine::Vector3 roomPosition{10.0f, 0.0f, 0.0f};
    // Each sex's outfit installer and figure controller, by sex (male first), taken from the room's
    // streamer sets when the scene starts.
    std::vector<engine::Ref<VisualCharacterSceneSetup>> characterSetup;
    std::vector<engine::Ref<CharacterController>> characterController;
    // The streamer set on show; nothing reads it.
    engine::Ref<StreamerRig> characterSC;

    bool IsActive() const { return isActive_; }

    void Init() override;
    void Subscribe() override;
    void UnSubscribe() override;
    void PostInit() override;
    void OnDestroyCustom() override;
    void SetActive(bool active);
    void OnButtonClick();
    void OnCloseClick();
    void OnItemClickHandler(CustomizationType type, int id);
    void RefreshCharacters();
    void SetCharacterActive(bool active);

    TAPCAST_FIELDS(StartCustomizationController, BaseController, popup, nickname, sceneObjects, mainPosition,
                   roomPosition)
    TAPCAST_METHODS(StartCustomizationController, engine::Component, OnButtonClick, OnCloseClick)

  private:
    void SwitchOn();
    // Closed: a choice the player ends slides its screen away; at a scene start it is just hidden.
    void SwitchOff(bool slide = false);
    // The figures and the choosing room's objects from the location scene.
    void TakeSceneObjects();
    void PrestigeChangedHandler(int index);
    bool isActive_ = false;
    // The scene's camera, moved to the choosing room and back.
    CameraController* camera_ = nullptr;
    PlayerSaveData::PrestigeProgressWrapper* prestige_ = nullptr;
};

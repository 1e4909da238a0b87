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
namespace PlayerSaveData {
class PrestigeProgressWrapper;
}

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
    void SwitchOff();
    void PrestigeChangedHandler(int index);
    bool isActive_ = false;
    // The scene's camera, moved to the choosing room and back.
    CameraController* camera_ = nullptr;
    PlayerSaveData::PrestigeProgressWrapper* prestige_ = nullptr;
};

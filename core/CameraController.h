#pragma once

#include <cstdint>

#include "engine/Camera.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

#include "core/BaseController.h"

// Owns the main camera of a location scene and is the only source of taps: a press released where it
// began is a click; a press that moves is a drag that turns the room a little either way, with inertia.
class CameraController : public BaseController {
  public:
    // A click at this screen position (pixels, z 0); at most once a frame.
    static inline engine::Event<engine::Vector3> OnClickEvent;

    engine::Ref<engine::Camera> camera;
    // The pivot that carries the camera rig: drags turn it, the modes move it.
    engine::Ref<engine::Transform> rotatingTransform;
    engine::Ref<engine::Transform> mainPositionPoint;
    engine::Ref<engine::Transform> dressPositionPoint;
    engine::Ref<engine::Transform> startCustomizationPositionPoint;
    engine::Vector3 conferenceCameraPosition;

    engine::Vector3 mainPosition;
    bool isConferenceCameraPosition = false;
    engine::Vector3 oldStartPointPosition;
    bool isDrag = false;
    bool active = false;
    bool canRotate = false;
    int currentTouch = 0;
    float rotationSpeed = 0.0025f;
    float delayTime = 0.1f;
    float targetXRotation = 0.0f;
    float smooth = 0.05f;
    bool isBottomBlocked = false;
    engine::Vector3 defaultPosition{2.11f, 3.2f, 6.27f};
    engine::Vector3 defaultRotation{17.807f, -161.171f, 0.0f};
    engine::Vector3 pos1{1.5f, 1.79f, 4.47f};
    engine::Vector3 rot1{10.225f, -161.171f, 0.0f};

    // The field of view the room is seen at; the zoom by tap intensity narrows it from here.
    static constexpr float kFieldOfView = 52.0f;

    void Subscribe() override;
    void UnSubscribe() override;
    void Init() override;
    void CustomeUpdate() override;

    void SetActive(bool value) { active = value; }
    void SetRotatePossibility(bool value) { canRotate = value; }

    // A popup opened (true) or finished closing (false): taps and drags follow 0.1 s later.
    void PopupActiveHandler(int32_t popupType, bool isActive);
    // Closing a rating-game result popup brings the normal view back.
    void PopupActiveCameraHandler(int32_t popupType, bool isActive);
    void RateGameActivateHandler(bool isActive);
    void RateGameClosedHandler() { SetDefaultView(); }
    void DressingRoomCameraHandler(bool isActive);
    void StartCustomizationCameraHandler(bool isActive);

    void SetDefaultView();
    void SetRateGameView();

    TAPCAST_FIELDS(CameraController, BaseController, camera, rotatingTransform, mainPositionPoint,
                   dressPositionPoint, startCustomizationPositionPoint, conferenceCameraPosition)

  private:
    void ReadPointer();
    void RotateByDelta(engine::Vector3 delta);
    void MovePivotTo(const engine::Ref<engine::Transform>& point);
    engine::Routine SetRotateAfterDelay(bool value);
};

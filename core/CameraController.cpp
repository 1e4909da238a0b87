/*
 * Turns pointer input into clicks and turns of the room, and moves the camera between its views.
 * CustomeUpdate first settles the conference position, then, unless a counted popup is open, goes
 * on to ReadPointer, which tells clicks from drags and hands the movement to RotateByDelta. Event
 * handlers change the state this path reads: canRotate gates the input, isBottomBlocked masks the
 * lower part of the screen. The pivot takes the drags and the mode positions, while the camera's
 * own local pose is tweened for the rating game.
 */
#include "core/CameraController.h"

#include <cmath>

#include "core/chat/CommentRateController.h"
#include "data/save/PlayerData.h"
#include "data/save/StatisticDataWrapper.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Tween.h"
#include "ui/UIController.h"

namespace {

// Below this the inertia of a turn is invisible; it stops there instead of fading for half a minute,
// so a still room draws nothing new.
constexpr float kRestingTurn = 1e-6f;

}  // namespace

void CameraController::Subscribe() {
    UIController::PopupActive.Add(this, &CameraController::PopupActiveHandler);
    CommentRateController::OnActivateEvent.Add(this, &CameraController::RateGameActivateHandler);
    UIController::PopupActive.Add(this, &CameraController::PopupActiveCameraHandler);
    CommentRateController::OnCloseWithNoActionsEvent.Add(this, &CameraController::RateGameClosedHandler);
}

void CameraController::UnSubscribe() {
    UIController::PopupActive.Remove(this, &CameraController::PopupActiveHandler);
    CommentRateController::OnActivateEvent.Remove(this, &CameraController::RateGameActivateHandler);
    UIController::PopupActive.Remove(this, &CameraController::PopupActiveCameraHandler);
    CommentRateController::OnCloseWithNoActionsEvent.Remove(this, &CameraController::RateGameClosedHandler);
}

void CameraController::Init() {
    BaseController::Init();
    if (camera) camera->fieldOfView = kFieldOfView;
    active = true;
    canRotate = true;
    // The place the pivot returns to when the conference closes, so it is read before anything
    // moves the pivot.
    if (rotatingTransform) mainPosition = rotatingTransform->position();
}

void CameraController::CustomeUpdate() {
    if (UIController* ui = UIController::instance; ui != nullptr && rotatingTransform) {
        // The flag makes this act only when the conference opens or closes, not on every frame; it
        // stands before the popup check so that an open popup does not hold the move back.
        if (ui->isConferenceOpened() && !isConferenceCameraPosition) {
            rotatingTransform->SetPosition(conferenceCameraPosition);
            isConferenceCameraPosition = true;
        } else if (!ui->isConferenceOpened() && isConferenceCameraPosition) {
            rotatingTransform->SetPosition(mainPosition);
            isConferenceCameraPosition = false;
        }
    }
    if (UIController::IsCountedPopupOpen()) return;
    ReadPointer();
}

void CameraController::ReadPointer() {
    // This also freezes the inertia: targetXRotation keeps its value and the turn goes on from it
    // once input is allowed again.
    if (!active || !canRotate) return;
    if (engine::Input::touchCount() > 1) return;
    const engine::Vector3 pointer = engine::Input::mousePosition();
    const bool hasTouch = engine::Input::touchCount() > 0;
    if (engine::Input::GetMouseButtonDown(0)) {
        oldStartPointPosition = pointer;
        if (hasTouch) currentTouch = engine::Input::GetTouch(0).fingerId;
    } else if (engine::Input::GetMouseButton(0)) {
        // Until the drag begins, the start point stays where the press was, so slow movement adds
        // up; the limit is a squared distance, 1e-5 pixels.
        if (!isDrag && (pointer - oldStartPointPosition).sqrMagnitude() >= 1e-10f) isDrag = true;
    } else if (engine::Input::GetMouseButtonUp(0)) {
        if (isDrag) {
            isDrag = false;
        } else if (!UIController::isPopupBlocked) {
            OnClickEvent.Invoke(pointer);
            if (auto* statistics = PlayerData::StatisticWrapper()) statistics->AddClickCount(1);
        }
    }

    // Stays zero without a drag, yet is still passed on, because RotateByDelta needs those frames
    // to let the turn fade.
    engine::Vector3 delta;
    if (isDrag) {
        // Another finger now comes first; its position would make the room jump.
        if (hasTouch && engine::Input::GetTouch(0).fingerId != currentTouch) return;
        delta = pointer - oldStartPointPosition;
        oldStartPointPosition = pointer;
    }
    if (!rotatingTransform) return;
    RotateByDelta(delta);
}

void CameraController::RotateByDelta(engine::Vector3 delta) {
    if (isBottomBlocked &&
        engine::Input::mousePosition().y < 0.33f * static_cast<float>(engine::Screen::height()))
        return;
    const float k = engine::Mathf::Clamp01(smooth);
    // Moves a fixed share of the way to the wanted turn, in radians. With speed 0.0025 and smooth
    // 0.05, a steady 20 pixels a frame aims at 0.05: the first frame turns 0.0025, about 0.14
    // degrees. After release each frame keeps 95% of the last turn.
    targetXRotation += (delta.x * rotationSpeed - targetXRotation) * k;
    if (std::fabs(targetXRotation) < kRestingTurn) targetXRotation = 0.0f;
    if (targetXRotation == 0.0f) return;
    engine::Transform& pivot = *rotatingTransform;
    pivot.RotateAround(pivot.position(), engine::Vector3::up(), targetXRotation * engine::Mathf::Rad2Deg);
    // Brings the yaw into 0 to 360, where a turn to the left reads as a high number: -10 becomes
    // 350 and is left alone, 20 is set back to 15, and 340 is set to 345.
    float yaw = std::fmod(pivot.localEulerAngles().y, 360.0f);
    if (yaw < 0.0f) yaw += 360.0f;
    // At most 15 degrees either way from the front view.
    if (yaw > 15.0f && yaw < 300.0f) {
        pivot.SetLocalEulerAngles({0.0f, 15.0f, 0.0f});
    } else if (yaw > 300.0f && yaw < 345.0f) {
        pivot.SetLocalEulerAngles({0.0f, 345.0f, 0.0f});
    }
}

void CameraController::PopupActiveHandler(int32_t popupType, bool isActive) {
    (void)popupType;
    // The new value is written only after the delay, so input keeps its old state until then.
    StartRoutine(SetRotateAfterDelay(!isActive));
}

engine::Routine CameraController::SetRotateAfterDelay(bool value) {
    co_await engine::WaitForSeconds(delayTime);
    canRotate = value;
}

void CameraController::PopupActiveCameraHandler(int32_t popupType, bool isActive) {
    if (isActive) return;
    if (popupType == UIController::kRateGameWin || popupType == UIController::kRateGameLose ||
        popupType == UIController::kRateGameReward)
        SetDefaultView();
}

void CameraController::RateGameActivateHandler(bool isActive) {
    if (isActive) SetRateGameView();
}

void CameraController::DressingRoomCameraHandler(bool isActive) {
    MovePivotTo(isActive ? dressPositionPoint : mainPositionPoint);
    isBottomBlocked = isActive;
}

void CameraController::StartCustomizationCameraHandler(bool isActive) {
    MovePivotTo(isActive ? startCustomizationPositionPoint : mainPositionPoint);
    isBottomBlocked = isActive;
}

void CameraController::MovePivotTo(const engine::Ref<engine::Transform>& point) {
    // Without a pivot or a point the pivot stays where it is.
    if (rotatingTransform && point) rotatingTransform->SetPosition(point->position());
}

void CameraController::SetDefaultView() {
    if (!camera) return;
    engine::Transform& t = *camera->transform();
    // Ends a view change still under way, which would otherwise pull the camera towards the other
    // pose.
    engine::Tweens::Kill(&t);
    engine::Tweens::LocalMove(t, defaultPosition, 0.5f).SetEase(engine::Ease::InOutBack);
    engine::Tweens::LocalRotate(t, defaultRotation, 0.5f).SetEase(engine::Ease::InOutBack);
}

void CameraController::SetRateGameView() {
    if (!camera) return;
    engine::Transform& t = *camera->transform();
    engine::Tweens::Kill(&t);
    engine::Tweens::LocalMove(t, pos1, 0.5f).SetEase(engine::Ease::InOutBack);
    engine::Tweens::LocalRotate(t, rot1, 0.5f).SetEase(engine::Ease::InOutBack);
    if (rotatingTransform) {
        engine::Tweens::Kill(rotatingTransform.get());
        // 345 is the same as -15 degrees, one end of the range that RotateByDelta allows.
        engine::Tweens::LocalRotate(*rotatingTransform, {0.0f, 345.0f, 0.0f}, 0.25f);
    }
}

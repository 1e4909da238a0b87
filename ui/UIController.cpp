#include "ui/UIController.h"

#include "core/CameraController.h"

void UIController::Init() {
    BaseController::Init();
    instance = this;
}

void UIController::OnDestroyCustom() {
    if (instance == this) instance = nullptr;
}

void UIController::OnDestroy() {
    BaseController::OnDestroy();
    if (instance == this) instance = nullptr;
}

void UIController::OnClick() {
    if (isPopupBlocked) return;
    OnClickEvent.Invoke();
}

void UIController::Subscribe() {
    CameraController::OnClickEvent.Add(this, &UIController::OnClickHandler);
}

void UIController::UnSubscribe() {
    CameraController::OnClickEvent.Remove(this, &UIController::OnClickHandler);
}

void UIController::OnClickHandler(engine::Vector3 screenPosition) {
    (void)screenPosition;
    OnClick();
}

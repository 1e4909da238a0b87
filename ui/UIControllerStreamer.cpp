// The main screen's side of the streamer: the dressing room's opener and close cross, and the modes the
// dressing room and the start customisation put the screen in.
#include "progression/StartCustomizationController.h"
#include "progression/wardrobe/DressingRoomController.h"
#include "ui/UIController.h"

void UIController::OpenDressingRoom() {
    if (DressingRoomController::instance == nullptr || IsCountedPopupOpen() || isStartCustomizationActive)
        return;
    DressingRoomController::instance->OnButtonClick();
}

void UIController::CloseDressingRoom() {
    if (DressingRoomController::instance != nullptr) DressingRoomController::instance->OnCloseClick();
}

// The close cross stays off the screen while the room is closed: shrunk to nothing it would still take
// the taps meant for the buttons beside it.
void UIController::CloseDressRoomButtonHandler(bool active) {
    if (buttonCloseDressRoom && buttonCloseDressRoom->activeSelf() != active)
        buttonCloseDressRoom->SetActive(active);
}

void UIController::SubscribeStreamer() {
    CloseDressRoomButtonHandler(false);
    DressingRoomController::OnActivateEvent.Add(this, &UIController::CloseDressRoomButtonHandler);
    DressingRoomController::OnActivateEvent.Add(this, &UIController::DressingRoomActivateHandler);
    StartCustomizationController::OnActivateEvent.Add(this, &UIController::StartCustomizationActivateHandler);
}

void UIController::UnSubscribeStreamer() {
    DressingRoomController::OnActivateEvent.Remove(this, &UIController::DressingRoomActivateHandler);
    DressingRoomController::OnActivateEvent.Remove(this, &UIController::CloseDressRoomButtonHandler);
    StartCustomizationController::OnActivateEvent.Remove(this,
                                                         &UIController::StartCustomizationActivateHandler);
}

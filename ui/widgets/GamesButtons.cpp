/*
 * Forwards two button clicks to their controllers, looked up at each click; without a controller
 * the click does nothing.
 */
#include "ui/widgets/GamesButtons.h"

#include "engine/GameObject.h"
#include "progression/slots/SlotMachineController.h"
#include "ui/UIController.h"

void GamesButtons::OpenSlotMachine() {
    if (auto* machine = engine::GameObject::FindObjectOfType<SlotMachineController>())
        machine->OpenSlotMachinePopup();
}

void GamesButtons::OpenQuestList() {
    if (UIController::instance) (void)UIController::instance->OpenQuestListPopup();
}

/*
 * Polls the back key on every update and passes a press to the listeners of
 * OnEscapeButtonPressedEvent.
 */
#include "core/InputController.h"

#include "engine/Input.h"

void InputController::CustomeUpdate() {
    if (engine::Input::backPressed()) OnEscapeButtonPressedEvent.Invoke();
}

/*
 * Gates taps on IsInteractable, which is asked again at the click, so a widget disabled between
 * press and release does not fire. A click that is accepted marks the event used before listeners
 * run.
 */
#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::GroupInteractable(*gameObject());
}

void Button::OnPointerDown(PointerEventData&) {
    pressed_ = IsInteractable();
}

// Clears without asking IsInteractable, so a button disabled while held does not stay pressed.
void Button::OnPointerUp(PointerEventData&) {
    pressed_ = false;
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (!IsInteractable()) return;
    eventData.used = true;
    onClick.Invoke();
}

void Toggle::Awake() {
    ShowGraphic();
}

void Toggle::SetIsOn(bool value) {
    if (value == isOn) return;
    isOn = value;
    // State and graphic are updated first, so listeners see the new state.
    ShowGraphic();
    onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
    ShowGraphic();
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (!IsInteractable()) return;
    eventData.used = true;
    SetIsOn(!isOn);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn);
}

}  // namespace engine::ui

/*
 * Passes pointer presses and releases on to bound events, leaving out the pointer data.
 */
#include "ui/widgets/CustomPointerEvent.h"

void CustomPointerEvent::OnPointerDown(engine::ui::PointerEventData& eventData) {
    (void)eventData;
    PointerDown.Invoke();
}

void CustomPointerEvent::OnPointerUp(engine::ui::PointerEventData& eventData) {
    (void)eventData;
    PointerUp.Invoke();
}

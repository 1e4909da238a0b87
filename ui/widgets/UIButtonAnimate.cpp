/*
 * Listens for pointer down and up on its own object and scales the object to 85% and back.
 */
#include "ui/widgets/UIButtonAnimate.h"

#include "engine/GameObject.h"

void UIButtonAnimate::Start() {
    // Saved before the listeners are added, since release restores this value: an object at scale
    // 2 goes to 1.7 and returns to 2.
    originalScale = transform()->localScale();
    auto* trigger = gameObject()->AddComponent<engine::ui::EventTrigger>();
    trigger_ = trigger;
    trigger->AddListener(engine::ui::EventTriggerType::PointerDown,
                         [self = engine::Ref<UIButtonAnimate>(this)](engine::ui::PointerEventData&) {
                             if (self) self->transform()->SetLocalScale(self->originalScale * 0.85f);
                         });
    trigger->AddListener(engine::ui::EventTriggerType::PointerUp,
                         [self = engine::Ref<UIButtonAnimate>(this)](engine::ui::PointerEventData&) {
                             if (self) self->transform()->SetLocalScale(self->originalScale);
                         });
}

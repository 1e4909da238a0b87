/*
 * Toggles the popup backdrop; only a change from inactive to active restarts the 0.25 second fade,
 * so showing it again causes no flicker.
 */
#include "ui/popups/Shade.h"

#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/CanvasGroup.h"

void Shade::SetActive(bool active) {
    const bool wasActive = gameObject()->activeSelf();
    gameObject()->SetActive(active);
    if (!active || wasActive) return;
    if (auto* group = GetComponent<engine::ui::CanvasGroup>()) {
        engine::Tweens::Kill(group);
        group->alpha = 0.0f;
        engine::Tweens::Fade(*group, 1.0f, 0.25f);
    }
}

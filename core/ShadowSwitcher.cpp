/*
 * Looks up the shadow component once on waking and then passes on/off requests to it; without a
 * shadow it logs one warning and ignores the requests.
 */
#include "core/ShadowSwitcher.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"

void ShadowSwitcher::Awake() {
    shadow = GetComponent<engine::ui::Shadow>();
    if (!shadow) engine::Debug::LogWarning("ShadowSwitcher on " + name() + " has no shadow to switch");
}

void ShadowSwitcher::SetActive(bool isActive) {
    if (shadow) shadow->SetEnabled(isActive);
}

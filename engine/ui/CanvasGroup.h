#pragma once

#include "engine/Component.h"
#include "engine/Reflect.h"

namespace engine::ui {

// Fades and gates everything below it: alpha multiplies the children's alpha; interactable false makes
// the selectables below non-interactable; blocksRaycasts false lets taps pass through to what lies behind.
class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Stops the walk up: groups above this one have no say below it.
    bool ignoreParentGroups = false;
    TAPCAST_FIELDS(CanvasGroup, engine::Component, alpha, interactable, blocksRaycasts, ignoreParentGroups)

    // The product of the enabled groups' alphas from this object up (to an ignoreParentGroups one).
    static float GroupAlpha(const GameObject& object);
    static bool GroupInteractable(const GameObject& object);
    static bool GroupBlocksRaycasts(const GameObject& object);
};

// Clips what lies below it to its own rect: parts outside are neither shown nor hit.
class Mask : public Component {
  public:
    bool showMaskGraphic = true;
    TAPCAST_FIELDS(Mask, engine::Component, showMaskGraphic)
};

}  // namespace engine::ui

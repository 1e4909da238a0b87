/*
 * Combines the groups on an object and its ancestors through one shared upward walk, which hands
 * enabled groups to a folding lambda; where none is found, the starting 1 or true is the answer.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/GameObject.h"

namespace engine::ui {

namespace {

template <typename Visit>
void WalkGroups(const GameObject& object, Visit&& visit) {
    for (const GameObject* go = &object; go != nullptr; go = go->parent()) {
        // Most objects on the way hold no group: their components are not listed.
        if (go->GetComponent<CanvasGroup>() == nullptr) continue;
        for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            // Skipped before its ignoreParentGroups is read, so a disabled group cannot end the
            // walk.
            if (!g->enabled()) continue;
            visit(*g);
            // Also drops later groups on this same object, not just the ancestors.
            if (g->ignoreParentGroups) return;
        }
    }
}

}  // namespace

float CanvasGroup::GroupAlpha(const GameObject& object) {
    float alpha = 1.0f;
    // Clamped per group: alphas 0.5 and 2 give 0.5, not 1.
    WalkGroups(object, [&alpha](const CanvasGroup& g) { alpha *= Mathf::Clamp01(g.alpha); });
    return alpha;
}

bool CanvasGroup::GroupInteractable(const GameObject& object) {
    bool ok = true;
    WalkGroups(object, [&ok](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::GroupBlocksRaycasts(const GameObject& object) {
    bool ok = true;
    WalkGroups(object, [&ok](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace engine::ui

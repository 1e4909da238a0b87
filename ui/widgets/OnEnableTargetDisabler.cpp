/*
 * Passes one flag to each listed renderer, skipping empty references.
 */
#include "ui/widgets/OnEnableTargetDisabler.h"

void OnEnableTargetDisabler::SetTargets(bool enabled) {
    for (const auto& target : targets)
        if (target) target->SetEnabled(enabled);
}

/*
 * Gathers the improvement records of a room's active objects, each linked to its object as it is
 * read.
 */
#include "progression/upgrades/SceneImprovement.h"

Improvements SceneImprovement::Get() {
    data.model = gameObject();
    return data;
}

const std::vector<Improvements>& SceneImprovementContainer::GetSceneImprovements() {
    // Refilled in place: a reference returned by an earlier call sees the new contents.
    improvementsList.clear();
    for (SceneImprovement* improvement : GetComponentsInChildren<SceneImprovement>(false)) {
        improvementsList.push_back(improvement->Get());
    }
    return improvementsList;
}

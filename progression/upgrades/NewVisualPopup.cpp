/*
 * Settles what a new-visual reward gives by collecting the items of the type that the player
 * lacks: several lead to a roulette, a single one is granted at once, none leaves the default
 * choice.
 */
#include "progression/upgrades/NewVisualPopup.h"

#include <vector>

#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "progression/wardrobe/VisualSetup.h"

NewVisualPopup::Choice NewVisualPopup::OnNewVisual(Data::VisualType type) {
    Choice choice;
    const VisualSetup* setup = VisualSetup::Current();
    auto* progressData = PlayerData::ProgressWrapper();
    if (setup == nullptr || progressData == nullptr) return choice;
    std::vector<int> missing;
    for (const auto& item : setup->GetVisualItemPropertiesList(type)) {
        // Ids outside 0 to 99 are neither counted nor granted.
        if (item.id < 0 || item.id > 99) continue;
        if (!progressData->Visuals().IsItemInAvailable(type, item.id)) missing.push_back(item.id);
    }
    // The roulette case saves nothing here and leaves the id at its default.
    if (missing.size() >= 2) {
        choice.outcome = Outcome::Roulette;
    } else if (missing.size() == 1) {
        progressData->Visuals().AddItemInAvailableList(type, missing.front());
        choice.outcome = Outcome::NewItem;
        choice.id = missing.front();
    }
    return choice;
}

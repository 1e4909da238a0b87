/*
 * On a click, maps the target text to one of three UIController openers.
 */
#include "ui/widgets/MainScreenOpener.h"

#include "core/CustomeSoundController.h"
#include "engine/Debug.h"
#include "ui/UIController.h"

void MainScreenOpener::OnClick() {
    UIController* controller = UIController::instance;
    if (controller == nullptr) return;
    CustomeSoundController::PlayButton();
    if (target == "upgrades") {
        (void)controller->OpenAllImprovementsPopup();
    } else if (target == "locations") {
        (void)controller->OpenLocationsPopup();
    } else if (target == "prestige") {
        (void)controller->OpenIncreasePrestigePopup();
    } else {
        // An unknown or empty target opens nothing; the click sound has already played by then.
        engine::Debug::LogWarning("MainScreenOpener: nothing opens \"" + target + "\"");
    }
}

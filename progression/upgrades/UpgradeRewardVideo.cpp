/*
 * Sends requests for rewarded videos to a replaceable backend or, where that has no function set,
 * to AdsBehaviour. The choice is made again on every call.
 */
#include "progression/upgrades/UpgradeRewardVideo.h"

#include <utility>

#include "services/AdsBehaviour.h"

namespace {
UpgradeRewardVideo::Backend& Current() {
    // Created on first use, so it is ready even if SetBackend runs during static initialisation.
    static UpgradeRewardVideo::Backend backend;
    return backend;
}
}  // namespace

AdsPlacement UpgradeRewardVideo::EquipmentPlacement() {
    return {Data::AdsPlacementFirebase::BuyEquipement, Data::AdsPlacementVellitune::equipment};
}

AdsPlacement UpgradeRewardVideo::VisualPlacement() {
    return {Data::AdsPlacementFirebase::BuyEquipement, Data::AdsPlacementVellitune::visual};
}

bool UpgradeRewardVideo::CanShow() {
    if (Current().canShow) return Current().canShow();
    return AdsBehaviour::CanShowRewardVideo();
}

// On false neither callback has been handed on, so neither will run.
bool UpgradeRewardVideo::Show(Action onWatchComplete, const AdsPlacement& placement, Action onClose) {
    if (!CanShow()) return false;
    // Tested separately from canShow: a backend that sets only canShow still shows through
    // AdsBehaviour.
    if (Current().show) {
        Current().show(std::move(onWatchComplete), std::move(onClose), placement);
    } else {
        AdsBehaviour::ShowRewardInterstitial(std::move(onWatchComplete), std::move(onClose), placement);
    }
    return true;
}

void UpgradeRewardVideo::SetBackend(Backend backend) {
    Current() = std::move(backend);
}

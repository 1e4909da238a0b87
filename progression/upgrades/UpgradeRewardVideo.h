#pragma once

#include <functional>

#include "services/AdsPlacement.h"

// The rewarded video that may stand in for the price of every fifth level. The ad placement policy
// decides whether one can show, shows it under the row's placement and reports whether it was watched to
// the end.
class UpgradeRewardVideo {
  public:
    using Action = std::function<void()>;
    struct Backend {
        std::function<bool()> canShow;
        std::function<void(Action onWatchComplete, Action onClose, const AdsPlacement& placement)> show;
    };

    // Where each kind of row's video is reported: equipment and clothes share the Firebase label and
    // differ for the own service.
    static AdsPlacement EquipmentPlacement();
    static AdsPlacement VisualPlacement();

    // AdsBehaviour::CanShowRewardVideo.
    static bool CanShow();
    // Shows a video through AdsBehaviour (its mute, time scale and analytics under `placement`);
    // onWatchComplete runs only when it was watched to the end. Nothing when none can show.
    static bool Show(Action onWatchComplete, const AdsPlacement& placement, Action onClose = {});

    // Replaces where videos come from (tests, tools); an empty backend restores the ad policy.
    static void SetBackend(Backend backend);
};

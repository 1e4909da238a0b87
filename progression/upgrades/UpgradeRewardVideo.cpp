#include "progression/upgrades/UpgradeRewardVideo.h"

#include <utility>

#include "sdk/Scripts/IKestrova.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "services/AdsBehaviour.h"

namespace {
UpgradeRewardVideo::Backend& Current() {
    static UpgradeRewardVideo::Backend backend;
    return backend;
}
}  // namespace

bool UpgradeRewardVideo::CanShow() {
    if (Current().canShow) return Current().canShow();
    return AdsBehaviour::CanShowRewardVideo();
}

bool UpgradeRewardVideo::Show(Action onWatchComplete, Action onClose) {
    if (!CanShow()) return false;
    if (Current().show) {
        Current().show(std::move(onWatchComplete), std::move(onClose));
    } else {
        Kestrova::KestrovaLocator::getPlugin()->ShowRewardedVideoAd(std::move(onWatchComplete),
                                                                    std::move(onClose));
    }
    return true;
}

void UpgradeRewardVideo::SetBackend(Backend backend) {
    Current() = std::move(backend);
}

#pragma once

#include <functional>

// The rewarded video that may stand in for the price of every fifth level. The ad placement policy
// decides whether one can show; the SDK shows it and reports whether it was watched to the end.
class UpgradeRewardVideo {
  public:
    using Action = std::function<void()>;
    struct Backend {
        std::function<bool()> canShow;
        std::function<void(Action onWatchComplete, Action onClose)> show;
    };

    // AdsBehaviour::CanShowRewardVideo and the SDK's rewarded video.
    static bool CanShow();
    // Shows a video; onWatchComplete runs only when it was watched to the end. Nothing when none can show.
    static bool Show(Action onWatchComplete, Action onClose = {});

    // Replaces where videos come from (tests, tools); an empty backend restores the SDK.
    static void SetBackend(Backend backend);
};

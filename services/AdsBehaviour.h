#pragma once

// The game's ad placement policy: when a rewarded video may be offered.
class AdsBehaviour {
public:
    // Starts the "showads" and "showrewardads" timers long ago unless they exist, so neither holds back
    // the first ads.
    static void Init();
    // True when the last rewarded video ended more than 5 s ago (a missing timer counts as 0 s), the
    // device is online now and the SDK has a rewarded video loaded.
    static bool CanShowRewardVideo();
};

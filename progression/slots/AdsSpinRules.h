#pragma once

#include <string>

// The slot machine's spins for a rewarded video: one spin token per video watched to the end, then a wait
// of `rewardInterval` seconds before the next, and at most `dailyCap` of them in the 24 hours after the
// first of a period. The wait and the period are the named timers "AdsRewardInterval" and
// "AdsRewardDailyCap" on the device clock; the spins taken in the period are counted in the save.
class AdsSpinRules {
  public:
    static constexpr int CapPeriodSeconds = 86400;

    double rewardInterval = 28800;
    int dailyCap = 3;

    // The remote values "roulette_rv_interval" and "roulette_rv_daily_cap".
    static AdsSpinRules FromRemote();

    // Ends a cap period that has run its 24 hours (the count starts again from 0) and a wait that is
    // over. A count left without a running period (the timers were cleared) starts again from 0 too, so
    // the player is never locked out for good.
    void ResetExpired() const;
    // A wait runs: the "AdsRewardInterval" timer exists.
    [[nodiscard]] bool IsBlockedByInterval() const;
    // The period's spins have all been taken.
    [[nodiscard]] bool IsBlockedByDailyCap() const;
    // Whole seconds of the wait still to run; 0 when no wait runs.
    [[nodiscard]] long long SecondsLeft() const;
    // "hh:mm:ss" in whole hours, so a wait of a day or more still reads right ("30:00:00").
    [[nodiscard]] static std::string TimeLeftText(long long seconds);

    // A video was watched to the end: one spin token, the daily free-spin lock cleared, the wait started,
    // the period started (a running one keeps its start) and counted, and the save written. Refused
    // (false, nothing granted) while a wait runs or the cap is reached.
    bool Grant() const;
};

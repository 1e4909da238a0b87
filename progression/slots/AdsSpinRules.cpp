/*
 * Decides when a rewarded video may pay out a spin token and books the payout. Two named timers
 * and a counter in the save hold all the state, so separate rule objects see the same wait and the
 * same count; an object itself carries only the two limits. The block tests merely look at that
 * state, and ResetExpired is what clears it once time has passed, so it has to run before they are
 * asked.
 */
#include "progression/slots/AdsSpinRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/config/Keys.h"
#include "data/config/MyTimer.h"
#include "data/config/RemoteConfig.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Debug.h"
#include "services/FirebaseAnalytics.h"

// Both defaults are replaced. A cap of 0 or less blocks every grant, because the count already
// reaches it.
AdsSpinRules AdsSpinRules::FromRemote() {
    AdsSpinRules rules;
    rules.rewardInterval = RemoteConfig::RemoteConfig::GetValue(Keys::remKey_RouletteRvInterval);
    rules.dailyCap = RemoteConfig::RemoteConfig::GetValue(Keys::remKey_RouletteRvDailyCap);
    return rules;
}

void AdsSpinRules::ResetExpired() const {
    auto* progress = PlayerData::ProgressWrapper();
    if (MyTimer::HasCustomeTimer(Keys::AdsRewardDailyCap)) {
        // If progress is null here, the timer stops but the count stays; a later call with
        // progress finds a count without a timer and zeroes it in the branch below.
        if (MyTimer::GetCustomeTimeInSeconds(Keys::AdsRewardDailyCap) >= CapPeriodSeconds) {
            MyTimer::StopCustomeTimer(Keys::AdsRewardDailyCap);
            if (progress != nullptr) progress->SlotMachineAdsDailyCapCount(0);
        }
    } else if (progress != nullptr && progress->SlotMachineAdsDailyCapCount() != 0) {
        progress->SlotMachineAdsDailyCapCount(0);
    }
    if (MyTimer::HasCustomeTimer(Keys::AdsRewardInterval) &&
        rewardInterval <= MyTimer::GetCustomeTimeInSeconds(Keys::AdsRewardInterval))
        MyTimer::StopCustomeTimer(Keys::AdsRewardInterval);
}

// Only the timer's existence counts: a wait that has run out still blocks until ResetExpired stops
// its timer.
bool AdsSpinRules::IsBlockedByInterval() const {
    return MyTimer::HasCustomeTimer(Keys::AdsRewardInterval);
}

bool AdsSpinRules::IsBlockedByDailyCap() const {
    const auto* progress = PlayerData::ProgressWrapper();
    return progress == nullptr || progress->SlotMachineAdsDailyCapCount() >= dailyCap;
}

long long AdsSpinRules::SecondsLeft() const {
    if (!IsBlockedByInterval()) return 0;
    const double left = rewardInterval - MyTimer::GetCustomeTimeInSeconds(Keys::AdsRewardInterval);
    // Rounded up, so 0.6 seconds left shows as 1; an overdue timer gives a negative rest, which
    // becomes 0.
    return std::max(0LL, static_cast<long long>(std::ceil(left)));
}

std::string AdsSpinRules::TimeLeftText(long long seconds) {
    seconds = std::max(0LL, seconds);
    char text[32];
    // 3725 seconds gives "01:02:05". Hours are not wrapped at 24, and even the largest long long
    // fits the buffer.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, (seconds / 60) % 60,
                  seconds % 60);
    return text;
}

bool AdsSpinRules::Grant() const {
    auto* progress = PlayerData::ProgressWrapper();
    auto* resources = PlayerData::ResourcesWrapper();
    // Both wrappers are needed before anything changes, so no token is given without being
    // counted.
    if (progress == nullptr || resources == nullptr) return false;
    ResetExpired();
    if (IsBlockedByInterval() || IsBlockedByDailyCap()) {
        engine::Debug::LogWarning(
            "AdsSpinRules: a rewarded spin was refused (a wait runs or the cap is reached)");
        return false;
    }
    (void)resources->AddCurrency(Data::CurrencyType::Spin, 1);
    progress->UnlockFreeSpin();
    MyTimer::HardStartCustomeTimer(Keys::AdsRewardInterval);
    // With a wait of 28800 and a cap of 3, videos at 0, 8 and 16 hours use up the period; the next
    // is possible at 24 hours, counted from the first.
    MyTimer::StartCustomeTimer(Keys::AdsRewardDailyCap, false);
    progress->SlotMachineAdsDailyCapCount(progress->SlotMachineAdsDailyCapCount() + 1);
    if (!PlayerData::Save()) engine::Debug::LogError("AdsSpinRules: the save could not be written");
    FirebaseAnalytics::SendRouletteBalanceRefill(Data::SpinRefillType::Ads, resources->SpinCurrency());
    return true;
}

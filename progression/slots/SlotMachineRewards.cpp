/*
 * Keeps the outcome of a paid spin in the saved progress, as a list of result ids with one premium
 * flag, and pays it out. Hold fills the list, CheckRewards may take one entry out, and TakeNext or
 * TakeAll empties it through Grant, which looks the id up in the result table and credits
 * currency, a stream bonus or a bonus item. List and flag are fetched from the progress wrapper on
 * each call, so nothing is cached here. Hold and CheckRewards do not save; TakeNext and TakeAll
 * save first and raise OnRewardTokenEvent afterwards.
 */
#include "progression/slots/SlotMachineRewards.h"

#include <cmath>

#include "data/config/Keys.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/catalogues/SlotMachineResultInfo.h"
#include "engine/Debug.h"

namespace {

using Data::SlotMachineRewardType;

PlayerSaveData::ProgressDataWrapper* Progress() {
    return PlayerData::ProgressWrapper();
}

void SaveNow() {
    if (!PlayerData::Save()) engine::Debug::LogError("SlotMachineRewards: the save could not be written");
}

// The coefficient goes up before the event time is read, so a length that depends on it already
// counts this reward.
void StartNewStreamEvent(PlayerSaveData::ProgressDataWrapper& progress) {
    progress.IncBonusTimeCoef();
    const float t = progress.GetStreamEventTime();
    if (!MyTimer::HasCustomeTimer(Keys::EventInProgressKey))
        MyTimer::StartCustomeTimer(Keys::EventInProgressKey, false);
    // The waiting time begins when the event ends.
    if (!MyTimer::HasCustomeTimer(Keys::EventWaitingKey))
        MyTimer::StartCustomeTimerWithDateTime(Keys::EventWaitingKey, MyTimer::Now().AddSeconds(t));
    // Uses the same reading as the waiting timer, so both agree: with t = 120 that timer is dated
    // 120 seconds ahead and 120 is passed on here.
    progress.CurrentStreamTime(t);
}

// During a running event the reward only raises the coefficient and renews the stream time; both
// timers stay as they are.
void GrantStream(PlayerSaveData::ProgressDataWrapper& progress) {
    if (MyTimer::HasCustomeTimer(Keys::EventInProgressKey)) {
        progress.IncBonusTimeCoef();
        progress.CurrentStreamTime(progress.GetStreamEventTime());
        return;
    }
    const auto* settings = PlayerData::PlayerSettingsWrapper();
    // StartNewStreamEvent starts a waiting timer only when none exists, so an old one has to go
    // first or it would keep its earlier date.
    if (settings != nullptr && !settings->IsFreeReward() && MyTimer::HasCustomeTimer(Keys::EventWaitingKey))
        MyTimer::StopCustomeTimer(Keys::EventWaitingKey);
    StartNewStreamEvent(progress);
}

}  // namespace

void SlotMachineRewards::Hold(const std::vector<int>& rewardIdList, bool isPremium) {
    auto* progress = Progress();
    if (progress == nullptr) return;
    progress->SlotMachinePendingRewards() = rewardIdList;
    progress->IsSlotMachinePendingPremium(isPremium);
}

bool SlotMachineRewards::HasPending() {
    auto* progress = Progress();
    return progress != nullptr && !progress->SlotMachinePendingRewards().empty();
}

std::vector<int> SlotMachineRewards::Pending() {
    auto* progress = Progress();
    return progress ? progress->SlotMachinePendingRewards() : std::vector<int>{};
}

bool SlotMachineRewards::IsPendingPremium() {
    auto* progress = Progress();
    return progress != nullptr && progress->IsSlotMachinePendingPremium();
}

// Takes out one entry per call and returns at once, because erase invalidates the iterator. If 7
// is a Visual result, 3, 7, 7 becomes 3, 7. Ids the table does not know stay in the list.
void SlotMachineRewards::CheckRewards() {
    auto* progress = Progress();
    auto* table = Data::SlotMachineResultInfo::Instance();
    if (progress == nullptr || table == nullptr || progress->Visuals().IsAnyBonusLocked()) return;
    auto& list = progress->SlotMachinePendingRewards();
    for (auto it = list.begin(); it != list.end(); ++it) {
        const auto* result = table->GetResultById(*it);
        if (result != nullptr && result->Type == SlotMachineRewardType::Visual) {
            list.erase(it);
            return;
        }
    }
}

int SlotMachineRewards::Current() {
    auto* progress = Progress();
    if (progress == nullptr || progress->SlotMachinePendingRewards().empty()) return -1;
    return progress->SlotMachinePendingRewards().front();
}

int SlotMachineRewards::TakeNext() {
    auto* progress = Progress();
    if (progress == nullptr) return -1;
    auto& list = progress->SlotMachinePendingRewards();
    int granted = -1;
    if (!list.empty()) {
        granted = list.front();
        // Removed before it is granted: the grant and the removal reach the disk in the same save.
        list.erase(list.begin());
        Grant(granted, progress->IsSlotMachinePendingPremium());
    }
    // The flag covers the whole list, so it may fall only with the last entry; cleared sooner, the
    // remaining rewards of a premium spin would lose their multiplier.
    if (list.empty()) progress->IsSlotMachinePendingPremium(false);
    SaveNow();
    if (list.empty()) OnRewardTokenEvent.Invoke();
    return granted;
}

void SlotMachineRewards::TakeAll() {
    auto* progress = Progress();
    if (progress == nullptr) return;
    // Both are copied before the kept list is cleared and the flag reset; a reference would leave
    // the loop nothing to grant.
    const std::vector<int> list = progress->SlotMachinePendingRewards();
    const bool premium = progress->IsSlotMachinePendingPremium();
    progress->SlotMachinePendingRewards().clear();
    progress->IsSlotMachinePendingPremium(false);
    for (const int id : list) Grant(id, premium);
    SaveNow();
    OnRewardTokenEvent.Invoke();
}

// With an income of 12.5 and a value of 3, a premium spin gives a = 15 and 187.5, which pays 187.
// A negative, infinite or NaN product pays 0.
double SlotMachineRewards::MoneyAmount(float rewardValue, bool isPremium) {
    auto* resources = PlayerData::ResourcesWrapper();
    if (resources == nullptr) return 0.0;
    const double a = static_cast<double>(rewardValue) * (isPremium ? PremiumMultiplier : 1);
    const double s = std::floor(resources->Economics().CurrentActiveIncome() * a);
    return std::isfinite(s) && s > 0.0 ? s : 0.0;
}

bool SlotMachineRewards::Grant(int resultId, bool isPremium) {
    auto* progress = Progress();
    auto* resources = PlayerData::ResourcesWrapper();
    auto* table = Data::SlotMachineResultInfo::Instance();
    const auto* result = table ? table->GetResultById(resultId) : nullptr;
    // Everything is looked up before anything changes, so false means that nothing was credited.
    if (progress == nullptr || resources == nullptr || result == nullptr) return false;
    // Only the Bitz case uses this product. MoneyAmount applies the multiplier itself, so handing
    // it this value would count premium twice, 25-fold instead of 5.
    const double a = static_cast<double>(result->RewardValue) * (isPremium ? PremiumMultiplier : 1);
    switch (result->Type) {
        case SlotMachineRewardType::Money:
        case SlotMachineRewardType::MuchMoney: {
            const double s = MoneyAmount(result->RewardValue, isPremium);
            if (s > 0.0) {
                (void)resources->AddCurrency(Data::CurrencyType::Soft, s);
                progress->AddLevelProgress(s);
            }
            break;
        }
        case SlotMachineRewardType::Bitz:
            if (a > 0.0) {
                (void)resources->AddCurrency(Data::CurrencyType::Hard, a);
                progress->AddLevelProgress(a);
            }
            break;
        case SlotMachineRewardType::Stream:
            GrantStream(*progress);
            break;
        case SlotMachineRewardType::Visual:
            // With no bonus item locked this case changes nothing and Grant still returns true;
            // CheckRewards tests the same condition on the kept list.
            if (progress->Visuals().IsAnyBonusLocked()) {
                progress->Visuals().AddBonusItemInAvailableList();
                OnBonusVisualOpenedEvent.Invoke();
            }
            break;
    }
    engine::Debug::Log("SlotMachine: reward " + std::to_string(resultId) + " granted");
    return true;
}

#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "data/save/EquipmentsProgressWrapper.h"
#include "data/save/ImprovementsProgressWrapper.h"
#include "data/save/PrestigeProgressWrapper.h"
#include "data/save/SaveData.h"
#include "data/save/VisualProgressWrapper.h"
#include "engine/Event.h"

namespace PlayerSaveData {

// The only way to read and change the saved progress: level, rank, location, audience, hair colours,
// flags, the VIP day, the free-spin lock, streams and the guest-streamer event; owns the item wrappers.
class ProgressDataWrapper {
  public:
    engine::Event<> OnLevelProgressChangedEvent;
    // Once, when the progress first reaches the target, with the level that can now be reached.
    engine::Event<int> NewLevelAvailableEvent;
    engine::Event<> NewLevelEvent;
    engine::Event<Data::AudienceType> AddAudienceCountEvent;
    engine::Event<> OnResetedEvent;
    // Never raised; kept for listeners that subscribe to it.
    engine::Event<> OnSlotMachineUsedEvent;
    engine::Event<> OnLocationChangedEvent;

    explicit ProgressDataWrapper(SaveData::ProgressData& data);

    EquipmentsProgressWrapper& Equipments() { return equipments; }
    VisualProgressWrapper& Visuals() { return visuals; }
    ImprovementsProgressWrapper& Improvements() { return improvements; }
    ImprovementsProgressWrapper& Improvements_() { return improvements; }
    PrestigeProgressWrapper& Prestige() { return prestige; }

    // ---- level ----
    int Level() const { return progressData->CurrentLevel; }
    void AddLevel(int count);
    double LevelProgress() const { return progressData->CurrentLevelProgress; }
    void LevelProgress(double value);
    // Ignored while paused; a value not above 0 is refused with a warning.
    void AddLevelProgress(double value);
    double TargetLevelValue() const { return GetTargetLevelValue(); }
    double GetTargetLevelValue() const;
    double GetLevelProgressNormalized() const;
    bool IsLevelProgressFull() const { return progressData->CurrentLevelProgress >= GetTargetLevelValue(); }
    void CheckLevelProgress();
    void LevelUp();
    void ResetLevelProgress();
    bool IsProgressOnPause() const { return isProgressOnPause; }
    void IsProgressOnPause(bool value) { isProgressOnPause = value; }

    // ---- rank ----
    int Rank() const { return progressData->RankIndex; }
    void AddRank(int amount) { progressData->RankIndex += amount; }
    std::string GetCurrentRankName() const;
    std::string GetPreviousRankName() const;
    std::string GetPreviousRankIndex() const;
    std::string GetNextRankName() const;
    std::string GetNextRankIndex() const;
    float GetNextRankProgress() const;

    // ---- location ----
    int Location() const { return progressData->LocationIndex; }
    void Location(int value);
    void AddUsedLocation(int locationIndex);
    bool IsLocationUsed(int locIndex) const;

    // ---- audience and traits ----
    // A negative amount is refused; VIP doubles it; useMultiply applies the external multiplier.
    void AddAudienceCount(Data::AudienceType type, double amount, bool useMultiply);
    double GetAudienceCount(Data::AudienceType type) const;
    int64_t GetRoundAudienceCount(Data::AudienceType type) const;
    // Sets the trait counter to amount (it does not add); a negative amount is refused.
    void AddPersonCount(Data::PersonType type, int amount);
    int GetPersonCount(Data::PersonType type) const;

    // ---- hair colours ----
    void AddHairColor(int id);
    void SetHairColor(int id) { progressData->CurrentHairColor = id; }
    bool IsHairColorBought(int id) const;
    int GetHairColorCount() const { return static_cast<int>(progressData->HairColorList.size()); }
    int GetCurrentHairColor() const { return progressData->CurrentHairColor; }
    bool IsHairColorSelected(int id) const { return progressData->CurrentHairColor == id; }
    bool IsHairColorPanelAvailable(Data::VisualType type) const;

    // ---- flags ----
    bool IsFirstSession() const { return progressData->IsFirstSession; }
    void IsFirstSession(bool v) { progressData->IsFirstSession = v; }
    bool IsBannerUsed() const { return progressData->IsBannerUsed; }
    void IsBannerUsed(bool v) { progressData->IsBannerUsed = v; }
    bool IsSelectCharacterActive() const { return progressData->IsSelectCharacterActive; }
    void IsSelectCharacterActive(bool v) { progressData->IsSelectCharacterActive = v; }
    bool IsRateUsDeactivated() const { return progressData->IsRateUsDeactivated; }
    void IsRateUsDeactivated(bool v) { progressData->IsRateUsDeactivated = v; }
    bool IsFirstInterstitialShown() const { return progressData->IsFirstInterstitialShown; }
    void IsFirstInterstitialShown(bool v) { progressData->IsFirstInterstitialShown = v; }
    bool IsRateGameWasAvailable() const { return progressData->IsRateGameWasAvailable; }
    void IsRateGameWasAvailable(bool v) { progressData->IsRateGameWasAvailable = v; }
    bool IsSlotMachineUsed() const { return progressData->IsSlotMachineUsed; }
    void IsSlotMachineUsed(bool v) { progressData->IsSlotMachineUsed = v; }
    bool IsAnyNewVisualOpened() const { return progressData->IsAnyNewVisualOpened; }
    // true also starts "TimerSinceNewVisualOpened" unless it runs.
    void IsAnyNewVisualOpened(bool v);

    // ---- VIP day ----
    int SavedVipPlayDay() const { return progressData->SavedVipPlayDay; }
    void SavedVipPlayDay(int v) { progressData->SavedVipPlayDay = v; }
    bool HasVipPlayDayTimer() const;
    void StartVipPlayDayTimer();
    void ClearVipPlayDayTimer();
    int GetCurrentVipPlayDay() const;

    // ---- free spin ----
    void LockFreeSpin();
    bool IsFreeSpinAvailable() const;
    bool IsTimeLeftForFreeSpinPositive() const;
    std::chrono::duration<double> GetTimeLeftForFreeSpin() const;
    bool IsBlockFreeSpinTimeUp() const;
    void UnlockFreeSpin();
    void MinimizeLockTime();

    // ---- streams and the guest-streamer event ----
    float StreamBonusTimeCoef() const { return static_cast<float>(progressData->StreamBonusTimeCoef); }
    void IncBonusTimeCoef() { ++progressData->StreamBonusTimeCoef; }
    void ClearBonusTimeCoef() { progressData->StreamBonusTimeCoef = 0; }
    float CurrentStreamTime() const { return progressData->CurrentStreamTime; }
    void CurrentStreamTime(float v) { progressData->CurrentStreamTime = v; }
    // The event's time plus the slot machine's stream reward; without a Stream result the reward is 0.
    float GetStreamEventTime() const;
    double StreamsIncomePercTotal() const { return progressData->StreamsIncomePercTotal; }
    void StreamsIncomePercTotal(double v) { progressData->StreamsIncomePercTotal = v; }
    bool IsStreamFinished() const { return progressData->IsFinished; }
    void IsStreamFinished(bool v) { progressData->IsFinished = v; }
    int ActiveStreamCount() const { return progressData->ActiveStreamCount; }
    void ActiveStreamCount(int v) { progressData->ActiveStreamCount = v; }
    int TapCount() const { return progressData->TapCount; }
    void TapCount(int v) { progressData->TapCount = v; }
    void ResetTapCount() { progressData->TapCount = 0; }
    int ActiveGameId() const { return progressData->ActiveGameId; }
    void ActiveGameId(int v) { progressData->ActiveGameId = v; }
    int PositivePerfomanceCount() const { return progressData->PositivePerfomanceCount; }
    void PositivePerfomanceCount(int v) { progressData->PositivePerfomanceCount = v; }
    int SlotMachineAdsDailyCapCount() const { return progressData->SlotMachineAdsDailyCapCount; }
    void SlotMachineAdsDailyCapCount(int v) { progressData->SlotMachineAdsDailyCapCount = v; }

    // ---- quests and the slot machine's untaken rewards (kept in the save; the owners change them) ----
    std::vector<BaseQuestData>& QuestList() { return progressData->QuestList; }
    std::vector<int>& SlotMachinePendingRewards() { return progressData->SlotMachinePendingRewards; }
    bool IsSlotMachinePendingPremium() const { return progressData->IsSlotMachinePendingPremium; }
    void IsSlotMachinePendingPremium(bool v) { progressData->IsSlotMachinePendingPremium = v; }
    // The reward of a level raised by the level-up button, kept until it is taken (0: none owed).
    int PendingLevelReward() const { return progressData->PendingLevelReward; }
    bool IsPendingRankReward() const { return progressData->IsPendingRankReward; }
    void HoldLevelReward(int level, bool isRank) {
        progressData->PendingLevelReward = level;
        progressData->IsPendingRankReward = isRank;
    }
    void ClearLevelReward() { HoldLevelReward(0, false); }
    bool HasPendingLevelReward() const {
        return progressData->PendingLevelReward > 0 &&
               progressData->PendingLevelReward == progressData->CurrentLevel;
    }

    // ---- prestige and resets ----
    int PrestigeIndex() const { return prestige.PrestigeIndex(); }
    void SetPrestige(int newPrestigeIndex, bool isReset);
    void SetDefault(bool isClear);
    void CheckDefaultContent() { visuals.CheckDefaultContent(); }
    void ClearData() {}

  private:
    SaveData::ProgressData* progressData;
    EquipmentsProgressWrapper equipments;
    VisualProgressWrapper visuals;
    ImprovementsProgressWrapper improvements;
    PrestigeProgressWrapper prestige;
    double levelProgressOld;
    bool isProgressOnPause = false;
};

}  // namespace PlayerSaveData

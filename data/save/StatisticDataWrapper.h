/*
 * Reads and changes the statistic counters in a StatisticData record that it points to but does
 * not own, so each change lands in that record at once and nothing has to be copied back.
 */
#pragma once

#include "data/save/SaveData.h"

namespace PlayerSaveData {

// The saved statistic counters; every reset leaves them alone.
class StatisticDataWrapper {
  public:
    explicit StatisticDataWrapper(SaveData::StatisticData& data) : statisticData(&data) {}

// The name serves as both field and method name: TAPCAST_COUNTER(ClickCount) gives ClickCount()
// and AddClickCount(int). A new counter therefore needs a field of the same name in StatisticData.
#define TAPCAST_COUNTER(name)          \
    int name() const {                 \
        return statisticData->name;    \
    }                                  \
    void Add##name(int amount) {       \
        statisticData->name += amount; \
    }
    TAPCAST_COUNTER(SessionCount)
    TAPCAST_COUNTER(BoosterWithProfitCount)
    TAPCAST_COUNTER(BoosterWithRewardProfitCount)
    TAPCAST_COUNTER(ClickCount)
    TAPCAST_COUNTER(EqBuyCount)
    TAPCAST_COUNTER(EqUpgradeCount)
    TAPCAST_COUNTER(SkillUpgradeCount)
    TAPCAST_COUNTER(ImprovementCount)
    TAPCAST_COUNTER(VisualBuyCount)
    TAPCAST_COUNTER(VisualUpgradeCount)
    TAPCAST_COUNTER(RateGameStartCount)
    TAPCAST_COUNTER(RateGameWinCount)
    TAPCAST_COUNTER(QuestCompleteCount)
    TAPCAST_COUNTER(ChallengeCompleteCount)
    TAPCAST_COUNTER(ChallengeCancelledCount)
    TAPCAST_COUNTER(NewVisualCount)
    TAPCAST_COUNTER(VisualChangesCount)
    TAPCAST_COUNTER(CurrencyExchangeCount)
    TAPCAST_COUNTER(SlotMachineFreeSpinCount)
    TAPCAST_COUNTER(SlotMachineOpenSpinCount)
    TAPCAST_COUNTER(LocationChangedCount)
#undef TAPCAST_COUNTER

    int MaxLevel() const {
        return statisticData->MaxLevel;
    }
    void SetMaxLevel(int level) {
        statisticData->MaxLevel = level;
    }
    // Raises MaxLevel to currentLevel when that is higher.
    void RefreshMaxLevel(int currentLevel) {
        // With MaxLevel 12, a level of 9 changes nothing and 13 raises it to 13, so falling back
        // to a lower level keeps the record.
        if (currentLevel > statisticData->MaxLevel) statisticData->MaxLevel = currentLevel;
    }

  private:
    SaveData::StatisticData* statisticData;
};

}  // namespace PlayerSaveData

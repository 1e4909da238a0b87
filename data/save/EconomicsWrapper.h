#pragma once

#include <vector>

#include "data/save/SaveData.h"

namespace PlayerSaveData {

// The active income: soft currency paid every tick and every accepted tap. Stored, and recomputed only
// when something it depends on changes. Sums stay in double and are never cut to 32 bits.
class EconomicsWrapper {
  public:
    double CurrentActiveIncome() const { return currentActiveIncome; }
    double SimpleActiveIncome() const { return simpleActiveIncome; }
    // The remote "difficulty", 1 when not set.
    float BalanceMultiply() const;
    // 2 while the guest-streamer event runs, else 1.
    int Multiply() const;

    void SetBaseIncome(double value) { baseIncome = value; }
    double GetBaseIncome() const;
    double GetEquipmentCPS() const;
    double GetVisualCPS() const;
    double GetImprovementsCPS() const;
    double GetStreamCPS() const;
    double GetCurrentPrestigeMultiply() const;
    double GetActiveMultiplyWithoutEvent() const;
    double GetActiveMultiply() const;
    double GetExternalMultiply() const;
    void CalculateActiveIncome();
    void RecalculateIncome();
    double GetNewLevelRewardAmount() const;

  private:
    double baseIncome = 0;
    double currentActiveIncome = 0;
    double simpleActiveIncome = 0;
};

}  // namespace PlayerSaveData

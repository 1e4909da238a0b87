#pragma once

#include <cstdint>

#include "progression/BaseQuestData.h"

// Targets and rewards of quests, from rows of the "General" table and the live income. Products are
// worked out in double and limited to the 64-bit range, so growing incomes never wrap around.
class QuestCalculator {
  public:
    // The challenge target of a task type: a count, or for GetMoney a multiple of the income; 0 (logged)
    // for GetRank, GetLocation and unknown types.
    static double GetTargetValue(QuestTaskType taskType);
    // A fresh reward draw: multiplier (quest rows for GetRank and GetLocation, challenge rows otherwise)
    // times the income. The reward of a quest is drawn once, kept in its record and paid from there.
    static int64_t GetRewardValue(QuestTaskType taskType);
    // The live income the products use.
    static double Income();
    // x rounded toward zero and limited to 0 .. the largest 64-bit integer.
    static int64_t Saturate(double x);
};

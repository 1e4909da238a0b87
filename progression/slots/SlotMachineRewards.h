#pragma once

#include <vector>

#include "engine/Event.h"

// The rewards of a slot-machine spin, from the moment the spin was paid until the player has taken the
// last of them. They are kept in the save, so a game closed mid-spin or with the reward still on screen
// grants them at the next start, and each is granted once. The reward popup presents them one at a time
// (Current, then TakeNext on its take button); without a popup the machine takes them all at once.
class SlotMachineRewards {
  public:
    // The last reward of the list has been taken.
    static inline engine::Event<> OnRewardTokenEvent;
    // A bonus clothing item was granted.
    static inline engine::Event<> OnBonusVisualOpenedEvent;

    // Keeps the spin's rewards in the save (replacing any list still kept). Nothing is written to disk
    // here: the caller saves once with the payment.
    static void Hold(const std::vector<int>& rewardIdList, bool isPremium);
    static bool HasPending();
    static std::vector<int> Pending();
    static bool IsPendingPremium();
    // Drops the first gift box from the kept list when every bonus item is already owned.
    static void CheckRewards();
    // The reward the popup shows now; -1 when none is kept.
    static int Current();
    // Grants the first kept reward, removes it and saves. With none left raises OnRewardTokenEvent.
    // Returns the id granted, or -1 when none was kept.
    static int TakeNext();
    // Grants every kept reward in order (the game without a reward popup, or at the next start).
    static void TakeAll();

    // Grants one result of the table: money from the income, hard currency, the co-stream bonus or the
    // bonus clothing item. A premium spin's money and hard currency are five-fold. False for an unknown id.
    static bool Grant(int resultId, bool isPremium);
    // What a money result pays at the current income: the whole part of income x value x multiplier.
    static double MoneyAmount(float rewardValue, bool isPremium);
    static constexpr int PremiumMultiplier = 5;
};

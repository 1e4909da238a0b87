#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/BaseController.h"
#include "data/catalogues/SlotMachineResultInfo.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "progression/slots/SlotMachine.h"
#include "progression/slots/SlotMachineInfo.h"

enum class SlotMachineView : int { Default = 0, Premium = 1 };

// The game's slot machine: what a spin costs and whether it may start (the remote spin mode), the weighted
// outcomes built from the result table, the daily free-spin lock on server time, and the reward after the
// reels stop. A spin's rewards are kept in the save from the moment it is paid, so they are granted once
// even when the game is closed mid-spin; a result that arrives while server time is unconfirmed waits.
class SlotMachineController : public BaseController {
  public:
    static inline engine::Event<SlotMachineView> OnSlotMachineViewChangedEvent;
    static inline engine::Event<bool> OnAccessableChangedEvent;
    // The screen's requests: open (true) or close (false) the slot machine screen; the premium-spin offer
    // (with whether a bonus item is still locked); the spin shop; a rewarded spin.
    static inline engine::Event<bool> OnSlotMachinePopupRequestEvent;
    static inline engine::Event<bool, bool> OnPremiumSpinPopupRequestEvent;
    static inline engine::Event<> OnBuySpinPopupRequestEvent;
    static inline engine::Event<> OnSpinForAdsRequestEvent;
    // The reward popup shows these rewards; it takes them through SlotMachineRewards.
    static inline engine::Event<const std::vector<int>&, bool> OnShowRewardEvent;
    engine::Event<> OnSyncronizedEvent;

    engine::Ref<Kestrova::SlotMachine::SlotMachine> slotMachine;
    float rewardPopupDelay = 1.5f;
    Kestrova::SlotMachine::SpinDirection spinDirection = Kestrova::SlotMachine::SpinDirection::Down;
    float speed = 12.0f;
    int giftBoxCombinationId = 11;
    std::string scriptableInfoPath = Kestrova::SlotMachine::SlotMachineInfo::DefaultPath;

    void Init() override;
    void Subscribe() override;
    void UnSubscribe() override;
    void CustomeUpdate() override;
    void OnApplicationFocus(bool focused) override;

    // Moves the reels under a container of a screen (the slot machine screen shows them there). Nothing
    // changes while they turn or when they are there already. False when the reels cannot be built.
    bool AttachReels(engine::GameObject* container);
    const Kestrova::SlotMachine::SlotMachineInfo* layout() const { return scriptableInfo.get(); }

    // ---- button actions ----
    void OpenSlotMachinePopup();
    void CloseSlotMachinePopup();
    void OpenSuperSpinPopup(bool hasPremiumVisual);
    void CloseSuperSpinPopup();
    void OpenBuySpinPopup();
    void OnSpinForAdsClick();
    // The lever.
    void TrySpin();

    // The screens may close: the reels stand and no reward is on screen (one held for server time may be).
    bool CanLeave() const;
    // Free: the reels are ready, the last reward has been taken and server time is confirmed.
    bool IsFree() const;
    int slotCount() const {
        return scriptableInfo ? static_cast<int>(scriptableInfo->SlotsInfo().size()) : 0;
    }
    int rouletteSpinType() const;
    bool isPremiumSpin() const { return IsPremiumSpin(); }
    bool isFirstTimeSpin() const;
    bool hasUnlockedGiftBox() const { return HasUnlockedGiftBox(); }
    bool IsPremiumSpin() const;
    bool HasUnlockedGiftBox() const;
    SlotMachineView GetSlotMachineView() const {
        return IsPremiumSpin() ? SlotMachineView::Premium : SlotMachineView::Default;
    }
    SlotMachineView currentView() const { return currentSlotMachineView; }
    bool IsAccessable() const { return isAccessable; }
    bool IsRewardIssued() const { return isRewardIssued; }
    bool IsSlotMachinePopupOpened() const { return isSlotMachinePopupOpened; }
    bool IsSuperSpinPopupOpened() const { return isSuperSpinPopupOpened; }

    // Starts a spin. chargeToken takes one spin token once the reels have accepted it. False, and nothing
    // is charged or changed, when the reels refuse.
    bool Spin(bool chargeToken = false);
    std::vector<Kestrova::SlotMachine::CombinationInfo> GetCombinationInfoList(bool premium);
    // Appends the outcome of one result of the table (none for an unknown or unplayable result).
    void AddCombinationInfoToListByResultId(int resultId, bool premium);
    // The symbols the reels stop on for a result; none when its filler pool cannot fill the reels.
    std::optional<std::vector<int>> GetFullCombination(const Data::SlotMachineResult& result) const;
    std::vector<int> GetRewardList(int resultId, bool premium) const;
    // Whether a result can be shown on these reels: its symbol counts fit and enough fillers remain.
    static bool IsResultPlayable(const Data::SlotMachineResult& result, int reels);
    // Results of the table that failed the check at load.
    const std::vector<int>& unplayableResults() const { return unplayableResultIds; }

    void CheckAccessable();
    void SetAccessable(bool value);
    void CheckTimers();
    void RefreshSlotMachineView();
    void LockTimerStart();
    // A premium spin has been bought: it starts as soon as the reels are free, premium whatever the day's
    // free spin, and takes one bought spin off the save's count. Bought spins found in the save when the
    // machine starts turn the next time its screen is open and the machine is free.
    void OnPremiumSpinBoughtHandler();
    // The spin shop's row: sells `amount` tokens for the remote hard-currency price of `id` ("spin1",
    // "spin5", "spin10"). Refused, with nothing charged, for an unknown id, a price not above 0, an amount
    // not above 0 or a balance below the price.
    bool BuySpins(const std::string& id, int amount);

    TAPCAST_FIELDS(SlotMachineController, BaseController, slotMachine, rewardPopupDelay, speed,
                   giftBoxCombinationId, scriptableInfoPath)

  private:
    bool StartSpin(bool premium, bool chargeToken, bool boughtPremiumSpin);
    void OnSlotMachineResult(const std::vector<int>& rewardIdList, bool isPremium);
    void OnSlotStartSpinHandler(int reel);
    void OnSlotStopHandler(int reel);
    void LockTimerAndShowReward(const std::vector<int>& list, bool isPremium);
    void ShowReward();
    void OnRewardTokenHandler();
    void OnSyncronizedHandler();
    void OnSynchronizeResultHandler(bool result);
    void CheckResultTable();
    void SetSlotMachineUsed();
    void CheckSpinAnalytics(bool premium);
    engine::Routine ShowRewardRoutine();

    std::unique_ptr<Kestrova::SlotMachine::SlotMachineInfo> scriptableInfo;
    std::vector<Kestrova::SlotMachine::CombinationInfo> combinationInfoList;
    std::vector<int> unplayableResultIds;
    SlotMachineView currentSlotMachineView = SlotMachineView::Default;
    bool isRewardIssued = true;
    bool isAccessable = false;
    bool isTimeCheckedAfterFocus = true;
    bool isSlotMachinePopupOpened = false;
    bool isSuperSpinPopupOpened = false;
    bool isWaitingForSync = false;
    bool isFocusSubscribed = false;
    bool isPremiumSpinWaiting = false;
    bool isSavedPremiumSpinWaiting = false;
    // A result waiting for server time (after a focus loss, or while the clock is unconfirmed).
    std::optional<std::vector<int>> rewardIdListBuffer;
    bool isPremiumBuffer = false;
    bool isRewardShowScheduled = false;
};

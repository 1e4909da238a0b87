/*
 * Carries a spin from the lever to its reward. TrySpin picks a free spin, a token spin or an offer
 * by the remote mode; StartSpin hands the outcomes to the reels, then charges, holds the rewards
 * in the save and clears isRewardIssued. The reels' result leads to LockTimerAndShowReward, which
 * starts the free-spin lock and shows the reward after a delay, and the reward token event sets
 * isRewardIssued again, freeing the machine. While isAccessable is false, a result sits in
 * rewardIdListBuffer until server time is confirmed. Init must run first, because the layout it
 * loads decides which results are playable.
 */
#include "progression/slots/SlotMachineController.h"

#include <algorithm>

#include "core/CustomeSoundController.h"
#include "core/MainController.h"
#include "core/Metronome.h"
#include "core/TimeSyncer.h"
#include "data/helpers/ExtensionsList.h"
#include "data/save/PlayerData.h"
#include "data/config/RemoteConfig.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/ui/RectTransform.h"
#include "progression/slots/SlotMachineRewards.h"
#include "services/FirebaseAnalytics.h"

using Kestrova::SlotMachine::CombinationInfo;
using RemoteConfig::RouletteSpinType;

namespace {

// May be null; each caller here tests for that and then does nothing or gives the plain answer
// (not premium, not the first spin).
PlayerSaveData::ProgressDataWrapper* Progress() {
    return PlayerData::ProgressWrapper();
}

// A missing ledger counts as no spins owed, so neither Init nor CustomeUpdate tries to start one.
int PendingPremiumSpins() {
    const auto* ledger = PlayerData::StoreLedger();
    return ledger ? ledger->PendingPremiumSpins : 0;
}

// A failed write is only logged: the callers carry on with the state in memory.
void SaveNow() {
    if (!PlayerData::Save()) engine::Debug::LogError("SlotMachineController: the save could not be written");
}

}  // namespace

// ---- lifecycle ----

void SlotMachineController::Init() {
    // The reels may have been assigned beforehand; otherwise they are built as a child of this
    // object. They must exist before Subscribe runs, which skips the reel events when slotMachine
    // is null.
    if (!slotMachine) {
        auto* reels = engine::GameObject::Create<engine::ui::RectTransform>("Reels", transform());
        slotMachine = engine::Ref<Kestrova::SlotMachine::SlotMachine>(
            reels->AddComponent<Kestrova::SlotMachine::SlotMachine>());
    }
    BaseController::Init();
    scriptableInfo = Kestrova::SlotMachine::SlotMachineInfo::Load(scriptableInfoPath);
    if (scriptableInfo) slotMachine->Init(*scriptableInfo, speed, spinDirection);
    // Needs the layout loaded above, since slotCount() reads it. Without a layout the count is 0
    // and every result of the table is marked unplayable.
    CheckResultTable();
    currentSlotMachineView = GetSlotMachineView();
    // A spin paid before the game was closed: its rewards are granted once server time is confirmed.
    if (SlotMachineRewards::HasPending()) {
        engine::Debug::Log("SlotMachine: rewards of an earlier spin are waiting");
        // Keeps the machine busy until the reward token event, so no new spin starts while the
        // earlier rewards are still pending.
        isRewardIssued = false;
        LockTimerAndShowReward(SlotMachineRewards::Pending(), SlotMachineRewards::IsPendingPremium());
    }
    // Premium spins bought and not turned (delivered by the store at start-up, or a game closed before the
    // spin): they turn when the player next has the machine on screen and free.
    if (PendingPremiumSpins() > 0) {
        engine::Debug::Log("SlotMachine: " + std::to_string(PendingPremiumSpins()) +
                           " bought premium spin(s) waiting");
        isSavedPremiumSpinWaiting = true;
    }
}

void SlotMachineController::Subscribe() {
    if (slotMachine) {
        slotMachine->OnResultEvent.Add(this, &SlotMachineController::OnSlotMachineResult);
        slotMachine->OnSlotStartSpinEvent.Add(this, &SlotMachineController::OnSlotStartSpinHandler);
        slotMachine->OnSlotStopEvent.Add(this, &SlotMachineController::OnSlotStopHandler);
    }
    // The metronome polls server time, which also ends the free-spin lock and releases a held
    // result.
    Metronome::TactPassedEvent.Add(this, &SlotMachineController::CheckAccessable);
    MainController::OnPremiumSpinBoughtEvent.Add(this, &SlotMachineController::OnPremiumSpinBoughtHandler);
    SlotMachineRewards::OnRewardTokenEvent.Add(this, &SlotMachineController::OnRewardTokenHandler);
}

void SlotMachineController::UnSubscribe() {
    if (slotMachine) {
        slotMachine->OnResultEvent.RemoveAll(this);
        slotMachine->OnSlotStartSpinEvent.RemoveAll(this);
        slotMachine->OnSlotStopEvent.RemoveAll(this);
    }
    Metronome::TactPassedEvent.RemoveAll(this);
    MainController::OnPremiumSpinBoughtEvent.RemoveAll(this);
    SlotMachineRewards::OnRewardTokenEvent.RemoveAll(this);
    TimeSyncer::OnSynchronizeResultEvent.RemoveAll(this);
    OnSyncronizedEvent.RemoveAll(this);
    // These two flags mirror the subscriptions just removed. Left at true, they would stop
    // OnApplicationFocus and OnSlotMachineResult from adding their handlers again.
    isFocusSubscribed = false;
    isWaitingForSync = false;
}

void SlotMachineController::CustomeUpdate() {
    // The two waiting flags differ in what they wait for. A spin bought at the machine needs only
    // ready reels and a taken reward, and is tried once; a saved one also needs server time, the
    // slot screen open and the premium offer closed. The saved flag stays up after a successful
    // start, so several owed spins follow one another: with 2 owed, the first leaves 1, the second
    // turns after its reward is taken, and the next pass finds 0 and clears the flag.
    if (isPremiumSpinWaiting && slotMachine && slotMachine->IsReady() && isRewardIssued) {
        isPremiumSpinWaiting = false;
        (void)StartSpin(true, false, true);
    } else if (isSavedPremiumSpinWaiting && isSlotMachinePopupOpened && !isSuperSpinPopupOpened && IsFree()) {
        // A refused spin stays owed in the save for the next start rather than retrying every frame.
        if (PendingPremiumSpins() <= 0 || !StartSpin(true, false, true)) isSavedPremiumSpinWaiting = false;
    }
    // The premium offer lies over the slot screen, so one press closes the offer alone and a
    // second one the screen.
    if (engine::Input::backPressed()) {
        if (isSuperSpinPopupOpened) {
            CloseSuperSpinPopup();
        } else if (isSlotMachinePopupOpened) {
            CloseSlotMachinePopup();
        }
    }
}

void SlotMachineController::OnApplicationFocus(bool focused) {
    if (!focused) {
        // With this flag down CheckAccessable returns early, so a metronome tick cannot restore
        // access before a new time sync has answered.
        isTimeCheckedAfterFocus = false;
        SetAccessable(false);
        return;
    }
    // Gaining focus repeatedly before the sync answers must not add the handler twice.
    if (isFocusSubscribed) return;
    isFocusSubscribed = true;
    TimeSyncer::OnSynchronizeResultEvent.Add(this, &SlotMachineController::OnSynchronizeResultHandler);
}

// The sync's own result is ignored: the call only tells that an answer came, and CheckAccessable
// reads from TimeSyncer whether the clock is real. It runs before OnSyncronizedEvent so that
// isAccessable is up to date for the handlers; if it has already released a held result,
// OnSyncronizedHandler finds the buffer empty and the reward is not handled twice.
void SlotMachineController::OnSynchronizeResultHandler(bool) {
    TimeSyncer::OnSynchronizeResultEvent.Remove(this, &SlotMachineController::OnSynchronizeResultHandler);
    isFocusSubscribed = false;
    isTimeCheckedAfterFocus = true;
    CheckAccessable();
    OnSyncronizedEvent.Invoke();
}

bool SlotMachineController::AttachReels(engine::GameObject* container) {
    if (!slotMachine || !scriptableInfo || container == nullptr) return false;
    if (slotMachine->slotContainer.get() == container && slotMachine->IsInited()) return true;
    // A new Init under turning reels would disturb a spin already paid for, so the move is refused
    // until they stand.
    if (slotMachine->IsSpinning()) return false;
    slotMachine->slotContainer = engine::Ref<engine::GameObject>(container);
    slotMachine->Init(*scriptableInfo, speed, spinDirection);
    return slotMachine->IsInited();
}

// ---- the result table ----

bool SlotMachineController::IsResultPlayable(const Data::SlotMachineResult& result, int reels) {
    if (reels <= 0) return false;
    int fixed = 0;
    int fillers = 0;
    // The index in combination is the symbol's id and the value its role: above 0, that many
    // copies must show; 0, the symbol may fill a free reel; below 0, it takes no part.
    for (const int k : result.combination) {
        if (k > 0) fixed += k;
        if (k == 0) ++fillers;
        if (fixed > reels) return false;
    }
    // Each filler is used at most once, so there must be one for every free reel. On 3 reels, {2,
    // 0, -1, 0} has 2 fixed and 2 fillers for 1 free reel and passes; {1, 0} has 1 filler for 2
    // free reels and fails. The return inside the loop keeps fixed from exceeding reels here.
    return fillers >= reels - fixed;
}

void SlotMachineController::CheckResultTable() {
    // Starting empty lets the check run again without listing an id twice.
    unplayableResultIds.clear();
    auto* table = Data::SlotMachineResultInfo::Instance();
    if (table == nullptr) return;
    const int reels = slotCount();
    for (const auto& result : table->SlotMachineResultList) {
        if (IsResultPlayable(result, reels)) continue;
        engine::Debug::LogError("SlotMachine: result " + std::to_string(result.id) + " (" + result.name +
                                ") cannot be shown on " + std::to_string(reels) +
                                " reels; it is left out of every spin");
        unplayableResultIds.push_back(result.id);
    }
}

// Lays down the fixed symbols, draws the rest from the fillers and shuffles. For {2, 0, -1, 0} on
// 3 reels, symbols starts as {0, 0} and pool as {1, 3}; drawing index 1 adds symbol 3, and the
// shuffle may give {0, 3, 0}. The draw is random, so two calls for one result can differ.
std::optional<std::vector<int>> SlotMachineController::GetFullCombination(
    const Data::SlotMachineResult& result) const {
    const int reels = slotCount();
    if (!IsResultPlayable(result, reels)) return std::nullopt;
    std::vector<int> symbols;
    std::vector<int> pool;
    for (std::size_t i = 0; i < result.combination.size(); ++i) {
        const int k = result.combination[i];
        if (k > 0) symbols.insert(symbols.end(), static_cast<std::size_t>(k), static_cast<int>(i));
        if (k == 0) pool.push_back(static_cast<int>(i));
    }
    while (static_cast<int>(symbols.size()) < reels) {
        const int index = engine::Random::Index(static_cast<int>(pool.size()));
        symbols.push_back(pool[static_cast<std::size_t>(index)]);
        // A drawn filler leaves the pool, otherwise it could come up twice and show a pair the
        // result does not have. The playability check above ensures the pool lasts until the reels
        // are full.
        pool.erase(pool.begin() + index);
    }
    Kestrova::Helpers::Extensions::ExtensionsList::Shuffle(symbols);
    return symbols;
}

// A premium spin adds the gift box to its result while a bonus is still locked. With the default
// id 11, result 4 gives {4, 11}, while result 11 gives {11} and is not doubled.
std::vector<int> SlotMachineController::GetRewardList(int resultId, bool premium) const {
    std::vector<int> list{resultId};
    if (resultId != giftBoxCombinationId && premium && HasUnlockedGiftBox())
        list.push_back(giftBoxCombinationId);
    return list;
}

// Adds nothing, without logging, when the table is missing, the id is unknown or CheckResultTable
// has ruled the result out.
void SlotMachineController::AddCombinationInfoToListByResultId(int resultId, bool premium) {
    auto* table = Data::SlotMachineResultInfo::Instance();
    const auto* result = table ? table->GetResultById(resultId) : nullptr;
    if (result == nullptr || std::find(unplayableResultIds.begin(), unplayableResultIds.end(), resultId) !=
                                 unplayableResultIds.end())
        return;
    auto values = GetFullCombination(*result);
    if (!values) return;
    combinationInfoList.emplace_back(result->id, result->Probability, std::move(*values),
                                     GetRewardList(resultId, premium), premium);
}

// Rebuilds the member list on each call and returns a copy. The very first spin, while a bonus is
// still locked, offers the gift box as its one outcome; later spins offer the table's default
// results. Without a table the list is empty.
std::vector<CombinationInfo> SlotMachineController::GetCombinationInfoList(bool premium) {
    combinationInfoList.clear();
    auto* table = Data::SlotMachineResultInfo::Instance();
    if (table == nullptr) return combinationInfoList;
    if (isFirstTimeSpin() && HasUnlockedGiftBox()) {
        AddCombinationInfoToListByResultId(giftBoxCombinationId, premium);
        engine::Debug::Log("COMBINATIONS: ONLY GIFTBOX");
    } else {
        for (int i = 0; i < table->DefaultRewardCount(); ++i)
            AddCombinationInfoToListByResultId(table->GetResultIdByIndex(i), premium);
    }
    return combinationInfoList;
}

// ---- modes and looks ----

int SlotMachineController::rouletteSpinType() const {
    // A remote value outside 0 to 2, such as 7, counts as Default.
    const int mode = RemoteConfig::RemoteConfig::GetRouletteSpinType();
    return mode >= 0 && mode <= 2 ? mode : static_cast<int>(RouletteSpinType::Default);
}

bool SlotMachineController::isFirstTimeSpin() const {
    const auto* progress = Progress();
    return progress != nullptr && !progress->IsSlotMachineUsed();
}

// Only Default mode has premium spins, and only once the free spin is used up. In the token modes
// the answer is false, so a token spin is not premium.
bool SlotMachineController::IsPremiumSpin() const {
    if (rouletteSpinType() != static_cast<int>(RouletteSpinType::Default)) return false;
    const auto* progress = Progress();
    return progress != nullptr && !progress->IsFreeSpinAvailable();
}

// True while at least one bonus is still locked, that is, while the gift box has something left to
// give.
bool SlotMachineController::HasUnlockedGiftBox() const {
    auto* progress = Progress();
    return progress != nullptr && progress->Visuals().IsAnyBonusLocked();
}

bool SlotMachineController::IsFree() const {
    return slotMachine && slotMachine->IsReady() && isRewardIssued && isAccessable;
}

// Raises the event only on a real change, so it can be called after each reward.
void SlotMachineController::RefreshSlotMachineView() {
    const SlotMachineView view = GetSlotMachineView();
    if (view == currentSlotMachineView) return;
    currentSlotMachineView = view;
    OnSlotMachineViewChangedEvent.Invoke(view);
}

// ---- buttons ----

void SlotMachineController::OpenSlotMachinePopup() {
    isSlotMachinePopupOpened = true;
    OnSlotMachinePopupRequestEvent.Invoke(true);
}

// Leaving never waits for server time: only a spin or a reward on screen keeps the player here. A result
// held for server time is already in the save and is granted once the clock is confirmed, so it keeps
// nobody.
bool SlotMachineController::CanLeave() const {
    return slotMachine && slotMachine->IsReady() && (isRewardIssued || rewardIdListBuffer.has_value());
}

void SlotMachineController::CloseSlotMachinePopup() {
    if (!CanLeave()) return;
    isSlotMachinePopupOpened = false;
    OnSlotMachinePopupRequestEvent.Invoke(false);
}

void SlotMachineController::OpenSuperSpinPopup(bool hasPremiumVisual) {
    isSuperSpinPopupOpened = true;
    OnPremiumSpinPopupRequestEvent.Invoke(true, hasPremiumVisual);
}

void SlotMachineController::CloseSuperSpinPopup() {
    // While a spin turns or a reward is on screen the request is dropped, and the popup stays
    // open.
    if (!CanLeave()) return;
    isSuperSpinPopupOpened = false;
    OnPremiumSpinPopupRequestEvent.Invoke(false, false);
}

void SlotMachineController::OpenBuySpinPopup() {
    if (IsFree()) OnBuySpinPopupRequestEvent.Invoke();
}

void SlotMachineController::OnSpinForAdsClick() {
    if (IsFree()) OnSpinForAdsRequestEvent.Invoke();
}

void SlotMachineController::TrySpin() {
    if (!IsFree()) {
        engine::Debug::LogError("SlotMachine is not ready");
        return;
    }
    // Default mode turns the free spin at no charge, or offers a premium one when it is gone. The
    // other modes cost one token a spin and open the shop when there is none.
    const int mode = rouletteSpinType();
    if (mode == static_cast<int>(RouletteSpinType::Default)) {
        if (IsPremiumSpin()) {
            OpenSuperSpinPopup(HasUnlockedGiftBox());
        } else {
            (void)Spin(false);
        }
        return;
    }
    auto* resources = PlayerData::ResourcesWrapper();
    if (resources != nullptr && resources->IsEnoughCurrency(Data::CurrencyType::Spin, 1)) {
        (void)Spin(true);
    } else {
        OpenBuySpinPopup();
    }
}

bool SlotMachineController::BuySpins(const std::string& id, int amount) {
    auto* resources = PlayerData::ResourcesWrapper();
    auto* progress = Progress();
    if (resources == nullptr || progress == nullptr) return false;
    const int price = RemoteConfig::RemoteConfig::GetSpinPrice(id);
    if (price <= 0 || amount <= 0) {
        engine::Debug::LogError("SlotMachine: the spin offer \"" + id + "\" has no valid price (" +
                                std::to_string(price) + ") or amount (" + std::to_string(amount) +
                                "); nothing was bought");
        return false;
    }
    if (!resources->IsEnoughCurrency(Data::CurrencyType::Hard, price)) {
        engine::Debug::Log("Not enough Hard currency!");
        return false;
    }
    // The price is taken before the tokens are added, so a refused payment leaves the balance as
    // it was.
    if (!resources->RemoveCurrency(Data::CurrencyType::Hard, price)) return false;
    (void)resources->AddCurrency(Data::CurrencyType::Spin, amount);
    // Lifts the lock that LockTimerStart may have set when the tokens ran out. The single save
    // afterwards holds payment, tokens and unlock together.
    progress->UnlockFreeSpin();
    SaveNow();
    FirebaseAnalytics::SendRouletteBalanceRefill(Data::SpinRefillType::Bitz, resources->SpinCurrency());
    return true;
}

// ---- spins ----

bool SlotMachineController::Spin(bool chargeToken) {
    // Does not test IsFree itself; TrySpin does that before coming here.
    return StartSpin(IsPremiumSpin(), chargeToken, false);
}

bool SlotMachineController::StartSpin(bool premium, bool chargeToken, bool boughtPremiumSpin) {
    const auto list = GetCombinationInfoList(premium);
    // The reels must accept the spin before anything is charged, since nothing below this point is
    // undone.
    if (!slotMachine || !slotMachine->Spin(list)) {
        engine::Debug::LogError("SlotMachine: the spin could not start; nothing was charged");
        return false;
    }
    auto* resources = PlayerData::ResourcesWrapper();
    if (chargeToken && resources != nullptr) (void)resources->RemoveCurrency(Data::CurrencyType::Spin, 1);
    if (auto* ledger = PlayerData::StoreLedger();
        boughtPremiumSpin && ledger && ledger->PendingPremiumSpins > 0)
        --ledger->PendingPremiumSpins;
    // The outcome is already fixed when the reels start, which is why the rewards can be held in
    // the save before they stop.
    const auto& target = *slotMachine->TargetCombination();
    SlotMachineRewards::Hold(target.RewardIdList, target.IsPremium);
    // Must come after the outcome list is built: marking the machine as used earlier would cost
    // the first spin its gift box list.
    SetSlotMachineUsed();
    CheckSpinAnalytics(premium);
    isRewardIssued = false;
    // The payment (a token, or the bought spin owed) and the rewards it bought reach the disk together.
    SaveNow();
    CustomeSoundController::PlaySlotMachineSpinButton();
    return true;
}

// The reels' sounds: a loop while they turn, a tick as each starts and a louder one as each stops.
void SlotMachineController::OnSlotStartSpinHandler(int reel) {
    // Reel 0 starts the loop once per spin; OnSlotMachineResult stops it.
    if (reel == 0) CustomeSoundController::PlaySlotMachineProcess();
    CustomeSoundController::PlaySlotMachineFirstTick();
}

void SlotMachineController::OnSlotStopHandler(int) {
    CustomeSoundController::PlaySlotMachineLastTick();
}

void SlotMachineController::SetSlotMachineUsed() {
    if (auto* progress = Progress(); progress != nullptr && !progress->IsSlotMachineUsed())
        progress->IsSlotMachineUsed(true);
}

void SlotMachineController::CheckSpinAnalytics(bool premium) {
    // Counts every spin that is not premium, those paid with a token included.
    if (premium) return;
    if (auto* statistics = PlayerData::StatisticWrapper()) statistics->AddSlotMachineFreeSpinCount(1);
}

void SlotMachineController::OnPremiumSpinBoughtHandler() {
    if (isSlotMachinePopupOpened) {
        // Bought at the machine: it turns as soon as the reels are free.
        isPremiumSpinWaiting = true;
    } else {
        // Delivered while the player is elsewhere: owed in the save, it turns when the machine is next on
        // screen and free.
        isSavedPremiumSpinWaiting = true;
    }
    // Tries at once instead of waiting for the next frame; if the machine is busy, the flag stays
    // up for a later one.
    CustomeUpdate();
}

// ---- results and rewards ----

void SlotMachineController::OnSlotMachineResult(const std::vector<int>& rewardIdList, bool isPremium) {
    if (isTimeCheckedAfterFocus) {
        LockTimerAndShowReward(rewardIdList, isPremium);
    } else {
        // The time has not been checked since focus was lost, so the result is kept until the sync
        // answers. isWaitingForSync keeps the handler from being added twice.
        rewardIdListBuffer = rewardIdList;
        isPremiumBuffer = isPremium;
        if (!isWaitingForSync) {
            isWaitingForSync = true;
            OnSyncronizedEvent.Add(this, &SlotMachineController::OnSyncronizedHandler);
        }
    }
    CustomeSoundController::StopSlotMachineProcess();
    if (const auto* statistics = PlayerData::StatisticWrapper())
        engine::Debug::Log("m_spin_free = " + std::to_string(statistics->SlotMachineFreeSpinCount()));
}

void SlotMachineController::OnSyncronizedHandler() {
    OnSyncronizedEvent.Remove(this, &SlotMachineController::OnSyncronizedHandler);
    isWaitingForSync = false;
    if (rewardIdListBuffer) LockTimerAndShowReward(*rewardIdListBuffer, isPremiumBuffer);
}

void SlotMachineController::LockTimerAndShowReward(const std::vector<int>& list, bool isPremium) {
    if (!isAccessable) {
        // Held, never dropped: it is shown on the first tick with server time confirmed.
        rewardIdListBuffer = list;
        isPremiumBuffer = isPremium;
        return;
    }
    // The list argument may refer to this very buffer, when CheckAccessable or
    // OnSyncronizedHandler passes it on, so it must not be read below this line. Emptying the
    // buffer also stops the next tick from handling the same result again.
    rewardIdListBuffer.reset();
    // A premium spin is bought, not the day's free one: turned on a day whose free spin is still there
    // (a spin owed from an earlier day), it must not use that spin up.
    if (!isPremium) LockTimerStart();
    SaveNow();
    // One popup is enough for calls that arrive during the delay, because ShowReward reads the
    // pending rewards from SlotMachineRewards and not from the list passed here.
    if (isRewardShowScheduled) return;
    isRewardShowScheduled = true;
    (void)StartRoutine(ShowRewardRoutine());
    CustomeSoundController::PlaySlotMachineWin();
}

engine::Routine SlotMachineController::ShowRewardRoutine() {
    co_await engine::WaitForSeconds(rewardPopupDelay);
    isRewardShowScheduled = false;
    ShowReward();
}

void SlotMachineController::ShowReward() {
    SlotMachineRewards::CheckRewards();
    // With no listener there is no popup to take the rewards, so they are taken here directly.
    if (!SlotMachineRewards::HasPending() || OnShowRewardEvent.Empty()) {
        SlotMachineRewards::TakeAll();
        return;
    }
    OnShowRewardEvent.Invoke(SlotMachineRewards::Pending(), SlotMachineRewards::IsPendingPremium());
}

// Ends the cycle begun in StartSpin: the view follows the lock set meanwhile, and the machine
// accepts a new spin.
void SlotMachineController::OnRewardTokenHandler() {
    RefreshSlotMachineView();
    isRewardIssued = true;
}

void SlotMachineController::LockTimerStart() {
    auto* progress = Progress();
    auto* resources = PlayerData::ResourcesWrapper();
    if (progress == nullptr) return;
    const int mode = rouletteSpinType();
    // The token was charged when the spin started, so this sees what is left. In SpinForBitz mode
    // a spin from 3 tokens leaves 2 and sets no lock; one from the last token leaves 0 and does.
    // Missing resources count as no token.
    const bool noToken = resources == nullptr || !resources->IsEnoughCurrency(Data::CurrencyType::Spin, 1);
    if (mode == static_cast<int>(RouletteSpinType::Default) ||
        (mode == static_cast<int>(RouletteSpinType::SpinForBitz) && noToken))
        progress->LockFreeSpin();
}

// ---- server time ----

void SlotMachineController::CheckAccessable() {
    if (!isTimeCheckedAfterFocus) return;
    // Access is updated first because LockTimerAndShowReward reads it: called with access still
    // off, it would only put the result back into the buffer.
    SetAccessable(TimeSyncer::IsDeviceUsingRealTime);
    CheckTimers();
    if (isAccessable && rewardIdListBuffer) LockTimerAndShowReward(*rewardIdListBuffer, isPremiumBuffer);
}

void SlotMachineController::SetAccessable(bool value) {
    // CheckAccessable calls this on every tick, so listeners are told only of changes.
    if (value == isAccessable) return;
    isAccessable = value;
    OnAccessableChangedEvent.Invoke(value);
}

void SlotMachineController::CheckTimers() {
    auto* progress = Progress();
    // Goes on only when the free spin is locked and its time is up. Default mode then returns to
    // the normal view, SpinForBitz mode pays out one token, and the remaining mode gets just the
    // unlock.
    if (progress == nullptr || progress->IsFreeSpinAvailable() || !progress->IsBlockFreeSpinTimeUp()) return;
    progress->UnlockFreeSpin();
    const int mode = rouletteSpinType();
    if (mode == static_cast<int>(RouletteSpinType::Default)) {
        currentSlotMachineView = SlotMachineView::Default;
        OnSlotMachineViewChangedEvent.Invoke(SlotMachineView::Default);
    } else if (mode == static_cast<int>(RouletteSpinType::SpinForBitz)) {
        if (auto* resources = PlayerData::ResourcesWrapper())
            (void)resources->AddCurrency(Data::CurrencyType::Spin, 1);
    }
}

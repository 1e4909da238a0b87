/*
 * Runs a row of reels as one spin. Init builds the reels and subscribes to their events; Spin
 * picks a combination and starts a routine that sets the reels off in turn. Each stop lowers a
 * shared counter, and the one that brings it to 0 reports the result. Reels are known by their
 * sibling index, which doubles as the index into slotInfo, so the container must hold them in the
 * order of that list.
 */
#include "progression/slots/SlotMachine.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Object.h"
#include "engine/ui/RectTransform.h"
#include "progression/slots/CombinationSelector.h"

namespace Kestrova::SlotMachine {

void SlotMachine::Init(const ISlotMachineInfo& slotMachineInfo, float speed, SpinDirection direction) {
    Unhook();
    // The old reels go before new ones are made, since leftovers in the container would shift the
    // sibling indices that serve as reel ids.
    for (auto& slot : slotList)
        if (slot) engine::DestroyImmediate(slot->gameObject());
    slotList.clear();
    engine::GameObject* container = slotContainer ? slotContainer.get() : gameObject();
    slotInfo = slotMachineInfo.SlotsInfo();
    for (std::size_t i = 0; i < slotInfo.size(); ++i) {
        engine::GameObject* object =
            slotPrefab.empty() ? nullptr : engine::Instantiate(slotPrefab, container->transform());
        if (object == nullptr)
            object = engine::GameObject::Create<engine::ui::RectTransform>("Slot", container->transform());
        auto* slot = object->GetOrAddComponent<Slot>();
        // Has to come before the reel's Init, which builds the cells from it. When empty, the reel
        // keeps the template it came with.
        if (!slotCellPrefab.empty()) slot->slotCellPrefab = slotCellPrefab;
        slot->Init(slotMachineInfo.cellsSettings(), speed, direction, slotInfo[i].OffsetX,
                   setRandomSlotColor);
        slot->OnStartEvent.Add(this, &SlotMachine::OnSlotStartHandler);
        slot->OnStopEvent.Add(this, &SlotMachine::OnSlotStopHandler);
        slot->OnPositionCenteredEvent.Add(this, &SlotMachine::OnSlotCenteredHandler);
        slotList.emplace_back(slot);
    }
    isSpinning = false;
    isInited = true;
}

bool SlotMachine::Spin(const std::vector<CombinationInfo>& combinationInfoList) {
    if (!IsReady()) {
        engine::Debug::LogError("SlotMachine: a spin was asked while the machine is not ready");
        return false;
    }
    // The whole list is checked before the draw, so a faulty entry always fails the spin and not
    // just when it is picked: with 3 reels, one combination of 2 values refuses them all.
    bool valid = !combinationInfoList.empty() && !slotList.empty();
    for (const auto& c : combinationInfoList)
        if (c.Values.size() != slotList.size()) valid = false;
    const CombinationInfo* chosen = valid ? CombinationSelector::Select(combinationInfoList) : nullptr;
    if (chosen == nullptr) {
        engine::Debug::LogError("Error: combinations are not valid!");
        return false;
    }
    // A copy, because chosen points into the caller's list and the result is reported long after
    // this call has returned.
    targetCombination = *chosen;
    // Every reel counts from the start, so a reel that stops before the last has started cannot end the spin.
    spinningSlotCount = static_cast<int>(slotList.size());
    isSpinning = true;
    (void)StartRoutine(SpinRoutine(chosen->Values));
    OnStartSpinEvent.Invoke();
    return true;
}

// The values are taken by value because the routine outlives the call that started it. Spin has
// checked that there is one for each reel.
engine::Routine SlotMachine::SpinRoutine(std::vector<int> values) {
    for (std::size_t i = 0; i < slotList.size(); ++i) {
        const float delay = i < slotInfo.size() ? slotInfo[i].Delay : 0.0f;
        // Delays add up: 0, 0.2 and 0.2 start the reels at 0, 0.2 and 0.4 seconds.
        if (delay > 0.0f) co_await engine::WaitForSeconds(delay);
        if (Slot* slot = slotList[i].get()) {
            slot->Spin(i < slotInfo.size() ? slotInfo[i].Duration : 1.0f, values[i]);
        } else {
            // A reel that is gone will never report a stop, so it is counted here; otherwise the
            // spin would not end.
            OnSlotStopHandler(static_cast<int>(i));
        }
    }
}

void SlotMachine::OnSlotStartHandler(int id) {
    OnSlotStartSpinEvent.Invoke(id);
}

void SlotMachine::OnSlotStopHandler(int id) {
    OnSlotStopEvent.Invoke(id);
    if (!isSpinning) return;
    if (--spinningSlotCount > 0) return;
    // Cleared before the result goes out, so listeners already find the machine ready. The rewards
    // are copied so that the list they receive does not depend on targetCombination, which a new
    // spin overwrites.
    isSpinning = false;
    const std::vector<int> rewards = targetCombination ? targetCombination->RewardIdList : std::vector<int>{};
    OnResultEvent.Invoke(rewards, targetCombination && targetCombination->IsPremium);
}

void SlotMachine::OnSlotCenteredHandler(int id) {
    if (id >= 0 && static_cast<std::size_t>(id) < slotInfo.size() &&
        slotInfo[static_cast<std::size_t>(id)].SendCenteredPositionEvent)
        OnSlotPositionCenteredEvent.Invoke(id);
}

// The reels may sit under another object and outlive the machine, so their events must not keep
// calling it.
void SlotMachine::Unhook() {
    for (auto& slot : slotList) {
        if (!slot) continue;
        slot->OnStartEvent.RemoveAll(this);
        slot->OnStopEvent.RemoveAll(this);
        slot->OnPositionCenteredEvent.RemoveAll(this);
    }
}

void SlotMachine::OnDestroy() {
    Unhook();
}

}  // namespace Kestrova::SlotMachine

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "progression/slots/Slot.h"
#include "progression/slots/SlotMachineInfo.h"

namespace Kestrova::SlotMachine {

// A row of reels for the interface: picks one of the weighted combinations it is handed, starts the reels
// one after the other, brings each to rest on the combination's symbol and reports the result. It knows
// nothing of rewards.
class SlotMachine : public engine::Component {
  public:
    engine::Event<> OnStartSpinEvent;
    engine::Event<int> OnSlotStartSpinEvent;
    engine::Event<int> OnSlotStopEvent;
    engine::Event<const std::vector<int>&, bool> OnResultEvent;
    engine::Event<int> OnSlotPositionCenteredEvent;

    // Template of one reel; empty builds a plain reel object.
    std::string slotPrefab;
    // Template of one cell, handed to every reel.
    std::string slotCellPrefab;
    // Parent of the reels; the machine's own object when not set. It holds nothing but the reels.
    engine::Ref<engine::GameObject> slotContainer;
    bool setRandomSlotColor = false;

    void Init(const ISlotMachineInfo& slotMachineInfo, float speed, SpinDirection direction);
    bool IsReady() const { return isInited && !isSpinning; }
    // Starts a spin towards one of the combinations. False, and nothing starts, when the machine is not
    // ready, when the list is empty or when any combination names a symbol count other than the number of
    // reels ("Error: combinations are not valid!").
    [[nodiscard]] bool Spin(const std::vector<CombinationInfo>& combinationInfoList);

    bool IsInited() const { return isInited; }
    bool IsSpinning() const { return isSpinning; }
    int slotCount() const { return static_cast<int>(slotList.size()); }
    const std::vector<engine::Ref<Slot>>& slots() const { return slotList; }
    // The combination of the spin under way (or of the last one).
    const std::optional<CombinationInfo>& TargetCombination() const { return targetCombination; }

    void OnDestroy() override;

    TAPCAST_FIELDS(SlotMachine, engine::Component, slotPrefab, slotCellPrefab, slotContainer,
                   setRandomSlotColor)

  private:
    engine::Routine SpinRoutine(std::vector<int> values);
    void OnSlotStartHandler(int id);
    void OnSlotStopHandler(int id);
    void OnSlotCenteredHandler(int id);
    void Unhook();

    bool isInited = false;
    bool isSpinning = false;
    std::vector<engine::Ref<Slot>> slotList;
    std::vector<SlotInfo> slotInfo;
    std::optional<CombinationInfo> targetCombination;
    int spinningSlotCount = 0;
};

// Marks the object that holds a reel machine in a scene; it has no data and does nothing.
class SlotMachineWrapper : public engine::Component {
  public:
    TAPCAST_FIELDS(SlotMachineWrapper, engine::Component)
};

}  // namespace Kestrova::SlotMachine

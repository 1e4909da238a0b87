#pragma once

#include <vector>

#include "progression/slots/SlotMachineInfo.h"

namespace Kestrova::SlotMachine {

// Picks the outcome of a spin by weight. A list of one entry yields it whatever its weight; otherwise
// r is drawn in [0, total) and the first entry whose running sum passes r wins, so an entry of weight 0
// (or a negative or non-finite weight, read as 0) is never chosen. A list whose weights add up to nothing
// yields its last entry with a warning; only an empty list yields none.
class CombinationSelector {
  public:
    static const CombinationInfo* Select(const std::vector<CombinationInfo>& list);
    // The same walk with r given as a share of the total in [0, 1); for tests and tools.
    static const CombinationInfo* SelectAt(const std::vector<CombinationInfo>& list, double share);
};

}  // namespace Kestrova::SlotMachine

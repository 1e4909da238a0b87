#include "progression/slots/CombinationSelector.h"

#include <cmath>

#include "engine/Debug.h"
#include "engine/Random.h"

namespace Kestrova::SlotMachine {

namespace {

double Weight(const CombinationInfo& c) {
    const double w = c.Probability;
    return std::isfinite(w) && w > 0.0 ? w : 0.0;
}

}  // namespace

const CombinationInfo* CombinationSelector::Select(const std::vector<CombinationInfo>& list) {
    if (list.size() <= 1) return list.empty() ? nullptr : &list.front();
    // 2^24 steps over [0, 1): the draw never reaches the total.
    constexpr int kSteps = 1 << 24;
    const double share = static_cast<double>(engine::Random::Range(0, kSteps - 1)) / kSteps;
    return SelectAt(list, share);
}

const CombinationInfo* CombinationSelector::SelectAt(const std::vector<CombinationInfo>& list, double share) {
    if (list.empty()) return nullptr;
    if (list.size() == 1) return &list.front();
    double total = 0.0;
    for (const auto& c : list) total += Weight(c);
    if (total <= 0.0 || !std::isfinite(total)) {
        engine::Debug::LogWarning("CombinationSelector: no combination has a weight; the last one is used");
        return &list.back();
    }
    const double r = share * total;
    double sum = 0.0;
    const CombinationInfo* lastPositive = nullptr;
    for (const auto& c : list) {
        const double w = Weight(c);
        if (w <= 0.0) continue;
        lastPositive = &c;
        sum += w;
        if (sum > r) return &c;
    }
    // Rounding left r at the very end of the sum: the last entry that can win takes it.
    return lastPositive;
}

}  // namespace Kestrova::SlotMachine

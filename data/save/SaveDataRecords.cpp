/*
 * Collects copies of the resource entries of one currency type, in stored order; empty when none
 * match.
 */
#include "data/save/SaveData.h"

namespace PlayerSaveData::SaveData {

std::vector<BasePlayerResource> ResourcesData::GetResourceDatas(Data::CurrencyType type) const {
    std::vector<BasePlayerResource> found;
    for (const auto& r : playerResources)
        if (r.resourceType == type) found.push_back(r);
    return found;
}

}  // namespace PlayerSaveData::SaveData

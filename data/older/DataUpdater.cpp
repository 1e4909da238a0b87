/*
 * Lifts an older record in place to update_0_45: values from the float array move into their own
 * fields, missing clothing is filled in, and the result is saved. DataWrapper::Init calls it after
 * ReadFiles and before computing the income. It edits DataWrapper's currentData, partly through
 * setters that also raise events.
 */
#include "data/older/DataUpdater.h"

#include <cmath>
#include <limits>
#include <string>

#include "data/older/DataWrapper.h"
#include "engine/Debug.h"

namespace Data {

namespace {

// Cuts toward zero. The limits are tested first because casting an out-of-range float to an
// integer is undefined; 9.2e18 lies just under the int64_t maximum. NaN and infinities give 0.
int64_t ToInt64(float v) {
    if (!std::isfinite(v)) return 0;
    if (v >= 9.2e18f) return std::numeric_limits<int64_t>::max();
    if (v <= -9.2e18f) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

int ToInt32(float v) {
    if (!std::isfinite(v)) return 0;
    // As a float this literal is 2147483648, so a value that passes the test fits an int.
    if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

DataUpdater& DataUpdater::Instance() {
    static DataUpdater instance;
    return instance;
}

void DataUpdater::UpdateOldData() {
    auto& wrapper = DataWrapper::Instance();
    auto& d = wrapper.currentData;
    if (static_cast<int>(d.updateDataType) > static_cast<int>(UpdateDataType::update_0_44_1)) return;

    engine::Debug::Log(std::string("OldVersion = ") + UpdateDataTypeName(d.updateDataType));
    engine::Debug::Log(std::string("NewVersion = ") + UpdateDataTypeName(UpdateDataType::update_0_45));

    // Records of these versions kept their values in floatParameters; a record without them reads zeros.
    if (d.currencySoft < 1) wrapper.SetSoftCurrency(ToInt64(d.GetFloatParameter(FloatType::Soft)));
    // The premium currency the player holds is kept; only a record that never stored it takes the old value.
    if (d.currencyHard < 1) {
        const int64_t hard = ToInt64(d.GetFloatParameter(FloatType::Hard));
        if (hard > 0) wrapper.SetCurrency(CurrencyType::Hard, hard);
    }
    if (d.currentLevelProgress < 1) wrapper.SetLevelProgress(ToInt64(d.GetFloatParameter(FloatType::Level)));
    if (d.viewersCount < 1) d.viewersCount = std::trunc(d.GetFloatParameter(FloatType::Viewers));
    if (d.subscribersCount < 1) d.subscribersCount = std::trunc(d.GetFloatParameter(FloatType::Subscriber));
    if (d.sponsorsCount < 1) d.sponsorsCount = std::trunc(d.GetFloatParameter(FloatType::Sponsors));
    d.friendliness = ToInt32(d.GetFloatParameter(FloatType::Friendliness));
    d.charisma = ToInt32(d.GetFloatParameter(FloatType::Charisma));
    d.aggression = ToInt32(d.GetFloatParameter(FloatType::Aggression));

    // CompleteVisuals adds slots only to an empty list, so a record that has other slots but lacks
    // these two gets them here.
    for (VisualType type : {VisualType::Pants, VisualType::Shoes}) {
        if (!wrapper.IsVisualBought(type)) wrapper.AddVisual(type);
    }
    for (int i = 0; i <= static_cast<int>(VisualType::Shoes); ++i) {
        const auto type = static_cast<VisualType>(i);
        for (auto& visual : d.visualList) {
            // Slots that already own an item are left alone. An empty one gets item 0 and puts it
            // on.
            if (visual.type != type || !visual.availableItemList.empty()) continue;
            wrapper.AddItemInAvailableList(type, 0);
            wrapper.SetCurrentVisualId(type, 0);
            break;
        }
    }

    // Marked as upgraded in the same write, so the upgrade never runs twice.
    d.updateDataType = UpdateDataType::update_0_45;
    wrapper.SaveData();
}

}  // namespace Data

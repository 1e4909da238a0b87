/*
 * Repairs a loaded record in place: numbers are clamped, long lists are cut and repeated ledger
 * lines are dropped. KeepInRange walks the record section by section and passes its values to one
 * Bounds object, which changes a value only when it breaks its limit and adds a line of text about
 * it. SaveManagerBase logs the returned lines before it takes the record over. A second pass over
 * the same record finds nothing to change.
 */
#include "data/save/SaveLimits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace SaveLimits {
namespace {

using namespace PlayerSaveData::SaveData;

class Bounds {
  public:
    // N is deduced from all three arguments, so the limits must have exactly the field's type:
    // 0.0f for a float, int64_t{0} for a 64-bit count. Both limits are themselves allowed values.
    template <class N>
    void Number(const char* name, N& value, N low, N high) {
        if constexpr (std::is_floating_point_v<N>) {
            // Comparisons with NaN are false, so it would pass the range test below. It becomes 0,
            // or the nearest limit where 0 is outside the range.
            if (std::isnan(value)) {
                Note(name, "was not a number");
                value = std::clamp(N{0}, low, high);
                return;
            }
        }
        if (value < low || value > high) {
            Note(name, "was out of range");
            value = std::clamp(value, low, high);
        }
    }
    // Infinity lies above the largest finite double, so it is brought down to that value; -5.0
    // becomes 0.0.
    void NonNegative(const char* name, double& value) {
        Number(name, value, 0.0, std::numeric_limits<double>::max());
    }
    void NonNegative(const char* name, int& value) {
        Number(name, value, 0, std::numeric_limits<int>::max());
    }
    void NonNegative(const char* name, float& value) {
        Number(name, value, 0.0f, std::numeric_limits<float>::max());
    }

    template <class T>
    void Capped(const char* name, std::vector<T>& list, std::size_t cap) {
        if (list.size() <= cap) return;
        Note(name, "had " + std::to_string(list.size()) + " entries, more than " + std::to_string(cap));
        // The front of the list stays: with a cap of 1000, a list of 1200 loses its last 200
        // entries.
        list.resize(cap);
    }

    void Note(const char* name, const std::string& what) {
        changes.push_back(std::string(name) + " " + what);
    }

    std::vector<std::string> changes;
};

}  // namespace

std::vector<std::string> KeepInRange(SaveData& d) {
    Bounds b;
#define TAPCAST_STAT(field) b.NonNegative("StatisticData." #field, d.StatisticData.field);
    TAPCAST_STAT(SessionCount)
    TAPCAST_STAT(ClickCount)
    TAPCAST_STAT(QuestCompleteCount)
    TAPCAST_STAT(CurrencyExchangeCount)
    TAPCAST_STAT(MaxLevel)
    TAPCAST_STAT(SlotMachineFreeSpinCount)
    TAPCAST_STAT(SlotMachineOpenSpinCount)
    TAPCAST_STAT(LocationChangedCount)
#undef TAPCAST_STAT

    ProgressData& p = d.ProgressData;
    // Unlike the counters around it, the level starts at 1, so a stored 0 becomes 1.
    b.Number("ProgressData.CurrentLevel", p.CurrentLevel, 1, MaxLevel);
    b.NonNegative("ProgressData.CurrentLevelProgress", p.CurrentLevelProgress);
    b.NonNegative("ProgressData.RankIndex", p.RankIndex);
    b.NonNegative("ProgressData.LocationIndex", p.LocationIndex);
    b.NonNegative("ProgressData.ViewersCount", p.ViewersCount);
    b.NonNegative("ProgressData.SubscribersCount", p.SubscribersCount);
    b.NonNegative("ProgressData.SponsorsCount", p.SponsorsCount);
    b.NonNegative("ProgressData.CurrentStreamTime", p.CurrentStreamTime);
    b.NonNegative("ProgressData.ActiveStreamCount", p.ActiveStreamCount);
    b.NonNegative("ProgressData.TapCount", p.TapCount);
    b.Number("ProgressData.StreamsIncomePercTotal", p.StreamsIncomePercTotal, 0.0, MaxStreamsIncomePerc);
    b.NonNegative("ProgressData.BlockFreeSpinTimeSec", p.BlockFreeSpinTimeSec);
    b.NonNegative("ProgressData.SlotMachineAdsDailyCapCount", p.SlotMachineAdsDailyCapCount);
    b.Capped("ProgressData.Equipments.EqipmentList", p.Equipments.EqipmentList, MaxItems);
    b.Capped("ProgressData.Visuals.VisualList", p.Visuals.VisualList, MaxItems);
    // Runs after the outer cut, so only the visuals that stay are checked.
    for (auto& visual : p.Visuals.VisualList)
        b.Capped("ProgressData.Visuals.VisualList.availableItemList", visual.availableItemList, MaxItems);
    b.Capped("ProgressData.Improvements.ImprovementList", p.Improvements.ImprovementList, MaxItems);
    b.Capped("ProgressData.PrestigeProgressData.PrestigeActivatedList",
             p.PrestigeProgressData.PrestigeActivatedList, MaxItems);
    b.Capped("ProgressData.HairColorList", p.HairColorList, MaxItems);
    b.Capped("ProgressData.UsedLocationIndexes", p.UsedLocationIndexes, MaxItems);
    b.Capped("ProgressData.QuestList", p.QuestList, MaxQuests);
    for (auto& quest : p.QuestList) {
        b.Number("ProgressData.QuestList.rewardValue", quest.rewardValue, int64_t{0}, MaxQuestReward);
        b.NonNegative("ProgressData.QuestList.progressValue", quest.progressValue);
        b.NonNegative("ProgressData.QuestList.targetValue", quest.targetValue);
    }
    b.Capped("ProgressData.SlotMachinePendingRewards", p.SlotMachinePendingRewards, MaxSlotPendingRewards);

    for (auto& resource : d.ResourcesData.playerResources) {
        switch (resource.resourceType) {
            case Data::CurrencyType::Soft:
                b.Number("ResourcesData.soft", resource.count, 0.0, MaxSoftCurrency);
                break;
            case Data::CurrencyType::Hard:
                b.Number("ResourcesData.hard", resource.count, 0.0, MaxHardCurrency);
                break;
            case Data::CurrencyType::Spin:
                b.Number("ResourcesData.spin", resource.count, 0.0, MaxSpinCurrency);
                break;
            // Other currency types have no ceiling of their own, only the largest finite double.
            default:
                b.NonNegative("ResourcesData.count", resource.count);
                break;
        }
    }

    b.Capped("TimersData.Timers", d.TimersData.Timers, MaxTimers);

    b.Number("PlayerSettingsData.MusicVolume", d.PlayerSettingsData.MusicVolume, 0.0f, 1.0f);
    b.Number("PlayerSettingsData.SoundVolume", d.PlayerSettingsData.SoundVolume, 0.0f, 1.0f);

    StoreData& store = d.StoreData;
    std::set<std::string> seen;
    const std::size_t lines = store.Grants.size();
    // insert reports false for an id already seen, so the first line of each purchase stays: ids
    // a, b, a, c, b leave a, b, c and a note of 2. Repeats go before the cap is applied, so they
    // take no room from other lines.
    std::erase_if(store.Grants, [&](const StoreGrant& g) { return !seen.insert(g.PurchaseId).second; });
    if (store.Grants.size() != lines)
        b.Note("StoreData.Grants", "had " + std::to_string(lines - store.Grants.size()) + " repeated lines");
    // The newest lines are the ones a store may still deliver again.
    if (store.Grants.size() > MaxLedgerLines) {
        b.Note("StoreData.Grants", "had " + std::to_string(store.Grants.size()) + " lines, more than " +
                                       std::to_string(MaxLedgerLines));
        // Cuts from the front, the opposite of Capped: of 10003 lines the first 3 go. The note
        // comes before this because it reads the size the list had.
        store.Grants.erase(store.Grants.begin(),
                           store.Grants.end() - static_cast<std::ptrdiff_t>(MaxLedgerLines));
    }
    b.Number("StoreData.PendingPremiumSpins", store.PendingPremiumSpins, 0, MaxPendingPremiumSpins);
    // changes is a member, not a local variable, so without the move it would be copied.
    return std::move(b.changes);
}

}  // namespace SaveLimits

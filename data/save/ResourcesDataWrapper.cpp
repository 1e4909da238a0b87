/*
 * Keeps the currency balances in the list of a save record that it points to but does not own, so
 * the record must outlive it. The constructor finds or creates an entry for each currency and
 * remembers its position; later calls reach the entries through those positions by way of Entry.
 * Adding and removing check the amount, store the new balance and then raise the events, so a
 * listener already sees the new balance. The clearing methods go straight to the entries and raise
 * none of these events.
 */
#include "data/save/ResourcesDataWrapper.h"

#include <cmath>
#include <limits>
#include <string>

#include "data/config/Constants.h"
#include "engine/Debug.h"

namespace PlayerSaveData {

using Data::CurrencyType;

namespace {

// Zero passes, which SetDefault relies on. Infinities and not-a-number fail the first test, before
// the sign matters.
bool ValidAmount(const char* operation, CurrencyType type, double count) {
    if (std::isfinite(count) && count >= 0) return true;
    engine::Debug::LogError(std::string("DataWrapper: ") + operation + " refused an amount of " +
                            std::to_string(count) + " for currency " +
                            std::to_string(static_cast<int>(type)));
    return false;
}

// Two finite doubles can add up to infinity: the largest double plus itself does, and comes back
// from here as the largest double.
double Clamp(double value) {
    if (value > std::numeric_limits<double>::max()) return std::numeric_limits<double>::max();
    if (value < std::numeric_limits<double>::lowest()) return std::numeric_limits<double>::lowest();
    return value;
}

}  // namespace

ResourcesDataWrapper::ResourcesDataWrapper(SaveData::ResourcesData& data) : resourcesData(&data) {
    CashResourcesVariables();
}

// The first entry of each type wins; later duplicates stay in the list untouched. Only positions
// are kept, so this has to run again if the list is reordered or replaced.
void ResourcesDataWrapper::CashResourcesVariables() {
    auto& list = resourcesData->playerResources;
    softIndex = hardIndex = spinIndex = -1;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const auto type = list[static_cast<std::size_t>(i)].resourceType;
        if (type == CurrencyType::Soft && softIndex < 0)
            softIndex = i;
        else if (type == CurrencyType::Hard && hardIndex < 0)
            hardIndex = i;
        else if (type == CurrencyType::Spin && spinIndex < 0)
            spinIndex = i;
    }
    // Records from before the slot machine get their entry, and one spin to start with.
    if (spinIndex < 0) {
        list.emplace_back(CurrencyType::Spin);
        // Set before AddCurrency, which finds the entry through this position; at -1 the starting
        // spin would not be stored.
        spinIndex = static_cast<int>(list.size()) - 1;
        AddCurrency(CurrencyType::Spin, 1);
    }
    // A record without Soft or Hard entries cannot come from the game; give it empty ones rather than fail.
    if (softIndex < 0) {
        list.emplace_back(CurrencyType::Soft);
        softIndex = static_cast<int>(list.size()) - 1;
    }
    if (hardIndex < 0) {
        list.emplace_back(CurrencyType::Hard);
        hardIndex = static_cast<int>(list.size()) - 1;
    }
}

// A type outside the three leaves the index at -1 and gives null, as does a position past the end
// of a list that has since shrunk. The pointer holds only until the list next grows.
SaveData::BasePlayerResource* ResourcesDataWrapper::Entry(CurrencyType type) const {
    int index = -1;
    switch (type) {
        case CurrencyType::Soft:
            index = softIndex;
            break;
        case CurrencyType::Hard:
            index = hardIndex;
            break;
        case CurrencyType::Spin:
            index = spinIndex;
            break;
    }
    if (index < 0 || index >= static_cast<int>(resourcesData->playerResources.size())) return nullptr;
    return &resourcesData->playerResources[static_cast<std::size_t>(index)];
}

bool ResourcesDataWrapper::AddCurrency(CurrencyType currencyType, double count) {
    if (!ValidAmount("AddCurrency", currencyType, count)) return false;
    if (auto* entry = Entry(currencyType)) entry->SetCount(Clamp(entry->Count() + count));
    if (currencyType == CurrencyType::Soft) OnSoftCurrencyChangedEvent.Invoke();
    OnCurrencyAddedEvent.Invoke(currencyType, count);
    return true;
}

bool ResourcesDataWrapper::RemoveCurrency(CurrencyType currencyType, double count) {
    if (!ValidAmount("RemoveCurrency", currencyType, count)) return false;
    if (auto* entry = Entry(currencyType)) entry->SetCount(Clamp(entry->Count() - count));
    if (currencyType == CurrencyType::Soft) OnSoftCurrencyChangedEvent.Invoke();
    OnCurrencyRemovedEvent.Invoke(currencyType, count);
    return true;
}

// An amount equal to the balance is enough. Not-a-number compares false, so it is refused, as is a
// currency without an entry.
bool ResourcesDataWrapper::IsEnoughCurrency(CurrencyType currencyType, double count) const {
    const auto* entry = Entry(currencyType);
    return entry && count <= entry->Count();
}

double ResourcesDataWrapper::SoftCurrency() const {
    return cashSoftCurrency().Count();
}
double ResourcesDataWrapper::HardCurrency() const {
    return cashHardCurrency().Count();
}
double ResourcesDataWrapper::SpinCurrency() const {
    return cashSpinCurrency().Count();
}
void ResourcesDataWrapper::ClearSoftCurrency() {
    cashSoftCurrency().ClearCount();
}
void ResourcesDataWrapper::ClearHardCurrency() {
    cashHardCurrency().ClearCount();
}
void ResourcesDataWrapper::ClearSpinCurrency() {
    cashSpinCurrency().ClearCount();
}

// Soft restarts from zero either way; Hard and Spin keep their balances unless isClear is true.
void ResourcesDataWrapper::SetDefault(bool isClear) {
    ClearSoftCurrency();
    // Adds nothing to the balance, but raises the events that ClearSoftCurrency does not, so
    // listeners learn of the reset.
    AddCurrency(CurrencyType::Soft, 0);
    if (!isClear) return;
    ClearHardCurrency();
    AddCurrency(CurrencyType::Hard, Data::Constants::HardMoneyStartAmount());
    ClearSpinCurrency();
    AddCurrency(CurrencyType::Spin, 1);
}

void ResourcesDataWrapper::SetMaximumSoftCurrency() {
    // Needs no null check while the list is as CashResourcesVariables left it, since that
    // guarantees a Soft entry.
    Entry(CurrencyType::Soft)->SetCount(std::numeric_limits<double>::max());
    OnSoftCurrencyChangedEvent.Invoke();
}

}  // namespace PlayerSaveData

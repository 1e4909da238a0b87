#pragma once

#include "data/save/EconomicsWrapper.h"
#include "data/save/SaveData.h"
#include "engine/Event.h"

namespace PlayerSaveData {

// The three currencies of the save. Amounts must be finite and not negative: anything else is refused
// with an error and changes nothing. Balances stop at the largest finite value.
class ResourcesDataWrapper {
  public:
    engine::Event<Data::CurrencyType, double> OnCurrencyAddedEvent;
    engine::Event<Data::CurrencyType, double> OnCurrencyRemovedEvent;
    engine::Event<> OnSoftCurrencyChangedEvent;

    // Picks the Soft, Hard and Spin entries; a record without a Spin entry gets one with one spin.
    explicit ResourcesDataWrapper(SaveData::ResourcesData& data);

    // False (logged) for a negative or non-finite amount; raises the events otherwise.
    bool AddCurrency(Data::CurrencyType currencyType, double count);
    // The same for spending. The balance is not checked: callers ask IsEnoughCurrency first.
    bool RemoveCurrency(Data::CurrencyType currencyType, double count);
    bool IsEnoughCurrency(Data::CurrencyType currencyType, double count) const;
    double SoftCurrency() const;
    double HardCurrency() const;
    double SpinCurrency() const;
    void ClearSoftCurrency();
    void ClearHardCurrency();
    void ClearSpinCurrency();
    void SetDefault(bool isClear);
    // Developer tool: the largest soft balance there is.
    void SetMaximumSoftCurrency();
    void CashResourcesVariables();

    EconomicsWrapper& Economics() { return economics; }

    // The record's own Soft, Hard and Spin entries, as picked by the constructor: changing one changes the
    // saved record.
    SaveData::BasePlayerResource& cashSoftCurrency() const { return *Entry(Data::CurrencyType::Soft); }
    SaveData::BasePlayerResource& cashHardCurrency() const { return *Entry(Data::CurrencyType::Hard); }
    SaveData::BasePlayerResource& cashSpinCurrency() const { return *Entry(Data::CurrencyType::Spin); }

  private:
    SaveData::BasePlayerResource* Entry(Data::CurrencyType type) const;

    SaveData::ResourcesData* resourcesData;
    // Positions of the picked entries in the record's list (the list may grow, so no pointers).
    int softIndex = -1;
    int hardIndex = -1;
    int spinIndex = -1;
    EconomicsWrapper economics;
};

}  // namespace PlayerSaveData

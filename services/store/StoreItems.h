#pragma once

#include <string>

#include "data/save/SaveDataEnums.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Text.h"
#include "ui/widgets/UIButtonSetup.h"

namespace Data {
// Which offer a store row is.
enum class StoreOfferType : int {
    BitsForAds = 0,
    hardpack1 = 1,
    hardpack2 = 2,
    hardpack3 = 3,
    hardpack4 = 4,
    HardToSoft_1 = 5,
    HardToSoft_2 = 6,
    HardToSoft_3 = 7,
    BeginnerPack = 8,
    no_ads2 = 9
};
// The hard-currency packs; the value's name is the product key.
enum class BitsOfferType : int { hardpack1 = 0, hardpack2 = 1, hardpack3 = 2, hardpack4 = 3, no_ads2 = 4 };
// The exchanges; the value indexes the exchange constants.
enum class CurrencyExchangeType : int { HardToSoft_1 = 0, HardToSoft_2 = 1, HardToSoft_3 = 2 };
std::string_view ToString(StoreOfferType v);
}  // namespace Data

template <>
struct engine::reflect::EnumNames<Data::StoreOfferType> {
    static constexpr std::string_view names[] = {
        "BitsForAds",   "hardpack1",    "hardpack2",    "hardpack3",    "hardpack4",
        "HardToSoft_1", "HardToSoft_2", "HardToSoft_3", "BeginnerPack", "no_ads2"};
};
template <>
struct engine::reflect::EnumNames<Data::BitsOfferType> {
    static constexpr std::string_view names[] = {"hardpack1", "hardpack2", "hardpack3", "hardpack4",
                                                 "no_ads2"};
};
template <>
struct engine::reflect::EnumNames<Data::CurrencyExchangeType> {
    static constexpr std::string_view names[] = {"HardToSoft_1", "HardToSoft_2", "HardToSoft_3"};
};

// One row of the store. The store screen calls Init each time it opens. A row that gives currency credits
// it itself, in the same step as any charge, and then raises OnSuccessEvent so the confirmation shows it.
class StoreItemBase : public engine::Component {
  public:
    // Offer, currency, amount already credited.
    static inline engine::Event<Data::StoreOfferType, Data::CurrencyType, double> OnSuccessEvent;

    Data::StoreOfferType storeOfferType = Data::StoreOfferType::BitsForAds;
    // The currency the row grants (`type` is taken by the component's own type in template data).
    Data::CurrencyType currencyType = Data::CurrencyType::Hard;
    double amount = 0;
    engine::Ref<engine::ui::Text> amountLabel;
    engine::Ref<engine::ui::Text> priceLabel;
    bool isAutoAmount = true;
    bool isAutoPrice = true;
    bool isSubscribed = false;
    TAPCAST_FIELDS(StoreItemBase, engine::Component, storeOfferType, currencyType, amountLabel, priceLabel,
                   isAutoAmount, isAutoPrice)
    TAPCAST_METHODS(StoreItemBase, engine::Component, OnClick, TryBuy)

    Data::StoreOfferType StoreOfferType() const { return storeOfferType; }
    Data::CurrencyType Type() const { return currencyType; }

    virtual void OnSubscribe() {}
    virtual void OnUnsubscribe() {}
    virtual void Init();
    virtual std::string GetPrice() { return {}; }
    virtual double GetAmountInt() { return 0; }
    virtual std::string GetAmountString();
    virtual void OnClick() {}
    void TryBuy() { OnClick(); }

    void Subscribe();
    void Unsubscribe();
    void RefreshLabels();
    void OnSuccess(Data::CurrencyType currency, double granted);
    void OnDestroy() override { Unsubscribe(); }

  protected:
    // The product rows: buys through the store; the grant opens the confirmation.
    static bool BuyProduct(const std::string& productKey);

  private:
    // The amount's text as last written, with the amount and language it was written for: the rows are
    // refreshed every tact and the amount seldom changes.
    std::string amountText_;
    double amountTextFor_ = 0;
    int amountTextLanguage_ = -1;
};

// Hard currency for watching a rewarded video to the end.
class StoreItemAds : public StoreItemBase {
  public:
    engine::Ref<UIButtonSetup> adsButton;
    // The whole row as a button, and the greyed button a layout may show while no video can play.
    engine::Ref<UIButtonSetup> bigButton;
    engine::Ref<UIButtonSetup> adsNotActiveButton;
    TAPCAST_FIELDS(StoreItemAds, StoreItemBase, adsButton, bigButton, adsNotActiveButton)
    void OnSubscribe() override;
    void OnUnsubscribe() override;
    void Init() override;
    double GetAmountInt() override;
    void OnClick() override;
    void RefreshAdsButton();
};

// Hard currency for some hours of active income.
class StoreItemExchange : public StoreItemBase {
  public:
    Data::CurrencyExchangeType offerType = Data::CurrencyExchangeType::HardToSoft_1;
    engine::Ref<UIButtonSetup> button;
    // The whole row as a button.
    engine::Ref<UIButtonSetup> bigButton;
    engine::Ref<engine::ui::Text> timeLabel;
    TAPCAST_FIELDS(StoreItemExchange, StoreItemBase, offerType, button, bigButton, timeLabel)
    void Init() override;
    std::string GetPrice() override;
    double GetAmountInt() override;
    void OnClick() override;
    void CheckButtonActivity();
    int Price() const;
};

// A hard-currency pack from the store.
class StoreItemIAP : public StoreItemBase {
  public:
    Data::BitsOfferType offerType = Data::BitsOfferType::hardpack1;
    engine::Ref<UIButtonSetup> iapButton;
    // The whole row as a button.
    engine::Ref<UIButtonSetup> bigButton;
    bool isAvailable = false;
    TAPCAST_FIELDS(StoreItemIAP, StoreItemBase, offerType, iapButton, bigButton)
    void OnSubscribe() override;
    void OnUnsubscribe() override;
    void Init() override;
    std::string GetPrice() override;
    double GetAmountInt() override;
    void OnClick() override;
    void RefreshByConnection();
};

// Switching ads off.
class StoreItemNoAds : public StoreItemBase {
  public:
    engine::Ref<UIButtonSetup> buyButton;
    std::string noAdsId = "noads_2";
    TAPCAST_FIELDS(StoreItemNoAds, StoreItemBase, buyButton, noAdsId)
    void OnSubscribe() override;
    void OnUnsubscribe() override;
    void Init() override;
    std::string GetPrice() override;
    void OnClick() override;
    void RefreshByConnection();
};

// The beginner pack, with its sale countdown.
class StoreItemStartPack : public StoreItemBase {
  public:
    engine::Ref<UIButtonSetup> iapButton;
    // The whole row as a button.
    engine::Ref<UIButtonSetup> bigButton;
    engine::Ref<engine::GameObject> boughtButton;
    engine::Ref<engine::ui::Text> timer;
    bool isAvailable = false;
    bool isMertonomeSubscribed = false;
    TAPCAST_FIELDS(StoreItemStartPack, StoreItemBase, iapButton, bigButton, boughtButton, timer)
    void OnSubscribe() override;
    void OnUnsubscribe() override;
    void Init() override;
    std::string GetPrice() override;
    void OnClick() override;
    static bool IsAvailable();
    void RefreshByConnection();
    void RefreshTimer();
};

#pragma once

#include <vector>

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/store/StoreItems.h"
#include "services/store/StoreOfferSetup.h"
#include "ui/popups/BasePopup.h"
#include "ui/popups/StorePopupPacks.h"

// The tabbed store: a currency page of store rows and a packs page. Each opening runs Init of every row.
class StorePopup : public BasePopup {
  public:
    enum class StoreTabType : int { Currency = 0, Packs = 1 };
    struct StoreTab {
        StoreTabType Type = StoreTabType::Currency;
        engine::Ref<engine::GameObject> ParentObject;
        engine::Ref<engine::ui::Button> TabButton;
        TAPCAST_FIELDS(StoreTab, engine::reflect::NoBase, Type, ParentObject, TabButton)
    };

    std::vector<StoreTab> tabs;
    // The packs page; a pack bought there closes the store.
    engine::Ref<StorePacksPage> packsController;
    // Filled on the first opening, tab by tab.
    std::vector<engine::Ref<StoreItemBase>> storeItems;
    bool itemsCollected = false;
    TAPCAST_FIELDS(StorePopup, BasePopup, tabs, packsController)
    TAPCAST_METHODS(StorePopup, BasePopup, OpenCash, OpenPacks, Close)

    void Init() override;
    void SetArguments(const PopupArgs& args) override;
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override { Close(); }

    void OpenCash() { OpenByType(StoreTabType::Currency); }
    void OpenPacks() { OpenByType(StoreTabType::Packs); }
    void OpenByType(StoreTabType type);
    void OnPackBought() { Hide(); }
    void OnDisable() override;
    // Hides the store, with the shop-closed interstitial when the remote switch allows it.
    void Close();

    StoreTabType currentTab = StoreTabType::Currency;

  private:
    engine::Routine ScrollToTopRoutine(engine::Ref<engine::ui::ScrollRect> scroll);
    bool packsSubscribed_ = false;
};

template <>
struct engine::reflect::EnumNames<StorePopup::StoreTabType> {
    static constexpr std::string_view names[] = {"Currency", "Packs"};
};

// The older single-page store: one column of rows.
class OldStorePopup : public BasePopup {
  public:
    std::vector<engine::Ref<StoreItemBase>> storeItems;
    bool itemsCollected = false;
    TAPCAST_FIELDS(OldStorePopup, BasePopup)
    TAPCAST_METHODS(OldStorePopup, BasePopup, Close)

    void Init() override;
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override { Close(); }
    void Close();

  private:
    engine::Routine ScrollToFirstRowRoutine();
};

// Shows what a store offer granted. The grant is credited before this opens, so a popup that never opens
// or is killed loses nothing; collecting only closes it.
class StorePurchaseConfirmPopup : public BasePopup {
  public:
    // The beginner pack's clothes were shown (the dressing-room badge listens).
    static inline engine::Event<> OnBeginnerPackOpenedEvent;

    engine::Ref<engine::ui::Text> amountLabel;
    engine::Ref<engine::ui::Text> infoLabel;
    // The offer's own picture above what it grants (StoreOfferSetup); empty for an offer without one.
    engine::Ref<engine::ui::Image> headerIcon;
    engine::Ref<engine::ui::Image> currencyIcon;
    // The pictures of the two currencies the amount form shows.
    std::string softIcon = "soft";
    std::string hardIcon = "hard";
    double amount = 0;
    Data::CurrencyType currencyType = Data::CurrencyType::Hard;
    Data::StoreOfferType storeOfferType = Data::StoreOfferType::BitsForAds;
    // The offers' pictures; the shipped catalogue unless a scene sets another.
    const StoreOfferSetup* setup = nullptr;
    TAPCAST_FIELDS(StorePurchaseConfirmPopup, BasePopup, amountLabel, infoLabel, headerIcon, currencyIcon,
                   softIcon, hardIcon)
    TAPCAST_METHODS(StorePurchaseConfirmPopup, BasePopup, OnCollectButtonClick)

    // Arguments: (StoreOfferType, CurrencyType, double amount) for currency, or (StoreOfferType) alone.
    void SetArguments(const PopupArgs& args) override;
    // The amount form; closing plays the money burst moneyEffectType.
    void Setup(Data::StoreOfferType offer, Data::CurrencyType type, double granted,
               MoneyBlastType moneyEffectType);
    // The information form (the beginner pack).
    void Setup(Data::StoreOfferType offer);
    std::string GetInfoText() const;
    void OnCollectButtonClick();
    void OnShadeClickHandler() override { OnCollectButtonClick(); }
    void OnEscapeButtonClick() override { OnCollectButtonClick(); }

  private:
    void SetHeader(Data::StoreOfferType offer);
};

void RegisterStorePopups();

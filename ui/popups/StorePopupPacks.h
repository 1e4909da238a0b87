#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "services/store/StorePacksController.h"
#include "ui/popups/PackOfferPopup.h"
#include "ui/popups/UIDressingRoomItem.h"

// A pack tile of the store's packs page: the pack's name in its colour, the saving, the price on the buy
// button, and one chip for every item the pack holds.
class UIStorePackItem : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> price;
    engine::Ref<engine::ui::Text> discount;
    engine::Ref<engine::ui::Graphic> titleBg;
    // The grid the item chips are built under, from itemPrefab.
    engine::Ref<engine::ui::RectTransform> itemsParent;
    std::string itemPrefab = "Popups/PackItemChip";
    StorePacksController::PackInfo info;
    // A tap on the tile, not on its buy button: the page previews the pack.
    engine::Event<StorePacksController::PackInfo> OnPreviewClick;
    // The pack was bought from the tile's button.
    engine::Event<> OnBought;
    TAPCAST_FIELDS(UIStorePackItem, engine::Component, title, price, discount, titleBg, itemsParent,
                   itemPrefab)
    TAPCAST_METHODS(UIStorePackItem, engine::Component, OnBuyClick, OnClick)

    void Init(const StorePacksController::PackInfo& pack);
    // The tile already shows this very pack (same price, saving and items).
    bool Shows(const StorePacksController::PackInfo& pack) const;
    // The chips' slot words again, in the language now chosen.
    void RefreshLabels();
    void RefreshPrice();
    void OnEnable() override { RefreshPrice(); }
    void OnBuyClick();
    void OnClick() { OnPreviewClick.Invoke(info); }

  private:
    void BuildItems();
};

// The packs page: a tile per offered pack, rebuilt when the offered packs changed since the page last showed
// them (an opening or a bought item),
// and a grid of the single items the remote list prices, built once and refreshed, the ones still to buy
// first.
class StorePacksPage : public engine::Component {
  public:
    engine::Ref<engine::ui::RectTransform> packsParent;
    // Shown only while some pack is offered.
    engine::Ref<engine::GameObject> packsContainer;
    engine::Ref<engine::ui::RectTransform> elementsParent;
    engine::Ref<engine::ui::ScrollRect> scroll;
    // The pack and item preview over the page, shown without the popup queue.
    engine::Ref<PackOfferPopup> previewPopup;
    std::string packPrefab = "Popups/PackTile";
    std::string elementPrefab = "Popups/PackItemCell";
    TAPCAST_FIELDS(StorePacksPage, engine::Component, packsParent, packsContainer, elementsParent, scroll,
                   previewPopup, packPrefab, elementPrefab)

    struct Cell {
        StorePacksController::ShopItem item;
        engine::Ref<UIDressingRoomItem> cell;
    };
    std::map<Data::SpecVisualGroupType, engine::Ref<UIStorePackItem>> packItems;
    // In the remote list's order.
    std::vector<Cell> uiItems;
    // A pack or an item was bought on the page (a tile or the preview); the store closes on it.
    engine::Event<> OnPackBought;

    // Each opening of the store: the preview starts hidden.
    void Init() { HidePreview(); }
    // Fills a shown page that woke before its store had chosen it (see unfilled_).
    void FillIfUnfilled();
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { Unsubscribe(); }
    void Refresh();
    void RefreshPacks();
    void RefreshItems();
    void SortItems();
    // Shows the preview with a pack (PackInfo) or an item (VisualType, int).
    void OpenPreview(const PopupArgs& args);
    void HidePreview();

  private:
    void OnPackBoughtCallback() { OnPackBought.Invoke(); }
    void OnItemClick(Data::VisualType type, int id, bool bought);
    void Unsubscribe();
    bool ShowsAlready(const std::vector<StorePacksController::PackInfo>& offered) const;
    // The tiles in the order they were built: an opening that offers the same packs keeps them.
    std::vector<engine::Ref<UIStorePackItem>> shownTiles_;
    bool subscribed_ = false;
    // Woken while its store was not shown (the store's tree wakes once as the scene is built, before the
    // popups are put away) or while the store was coming in with the page it showed last, before the opener
    // chose its page: filled when the store turns to it instead.
    bool unfilled_ = false;
};

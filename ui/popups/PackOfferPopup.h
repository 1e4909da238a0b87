#pragma once

#include <optional>
#include <vector>

#include "engine/Animator.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "core/EventsVisualController.h"
#include "progression/wardrobe/CharacterVisualSetup.h"
#include "services/store/StorePacksController.h"
#include "ui/popups/BasePopup.h"

class UIButtonSetup;

// A price in hard currency on its buy button: white on the green face while the balance covers it; beyond
// the balance, dark red on a pale face (dark red does not read on green). The button still answers.
void ShowHardPrice(UIButtonSetup* button, engine::ui::Text* label, int price);

// One clothes pack offered on its own, timed by the offer scheduler (argument: the pack's name), or any
// offered pack when no name is given. A pack that cannot be offered closes the popup at once. Inside the
// store the same popup previews a tapped pack, or a single item (arguments: its slot and id) with a buy
// button, or an equip button once it is owned.
class PackOfferPopup : public BasePopup {
  public:
    static inline engine::Event<> OnBought;

    struct ItemInfo {
        Data::VisualType Type = Data::VisualType::Body;
        int Id = 0;
        int Price = 0;
    };

    bool sendAnalytics = true;
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> vygoda;
    engine::Ref<engine::ui::Text> price;
    engine::Ref<UIButtonSetup> buyButton;
    engine::Ref<UIButtonSetup> equipButton;
    // The item's picture in the single-item form.
    engine::Ref<engine::ui::Image> picture;
    // The pack form lists the pack's items here, one chip (from itemPrefab) each, in the picture's place.
    engine::Ref<engine::ui::RectTransform> itemsParent;
    std::string itemPrefab = "Popups/PackItemChip";
    std::vector<engine::Ref<engine::GameObject>> showOnlyInPackMode;
    // The preview figures of both sexes; the one of the streamer's sex wears the pack or the item.
    engine::Ref<CharacterVisualSetup> maleSetup;
    engine::Ref<CharacterVisualSetup> femaleSetup;
    engine::Ref<engine::Animator> maleAnimator;
    engine::Ref<engine::Animator> femaleAnimator;
    // Decorations of a seasonal event shown with the packs it names.
    engine::Ref<EventsVisualController> eventsVisualController;
    // The figure in use.
    engine::Ref<CharacterVisualSetup> setup;
    engine::Ref<engine::Animator> animator;
    std::optional<StorePacksController::PackInfo> packInfo;
    std::optional<ItemInfo> itemInfo;
    TAPCAST_FIELDS(PackOfferPopup, BasePopup, sendAnalytics, title, vygoda, price, buyButton, equipButton,
                   picture, itemsParent, itemPrefab, showOnlyInPackMode, maleSetup, femaleSetup, maleAnimator,
                   femaleAnimator, eventsVisualController)
    TAPCAST_METHODS(PackOfferPopup, BasePopup, OnBuyClick, OnEquipClick, OnCloseClick)

    static std::optional<StorePacksController::PackInfo> GetAvailablePack(const std::string& exact) {
        return StorePacksController::GetAvailablePack(exact);
    }
    // The figure follows the streamer's sex, in the streamer's skin tone.
    void Init() override;
    void SetArguments(const PopupArgs& args) override;
    void OnShadeClickHandler() override;
    void ShowPack(const StorePacksController::PackInfo& info);
    // False (nothing shown) for an item the catalogue lacks or prices at or below zero.
    bool ShowItem(Data::VisualType type, int id);
    // The price on the buy button turns dark red while the balance does not cover it.
    void RefreshBuyButtonPrice();
    void OnBuyClick();
    void OnEquipClick();
    void OnCloseClick();

  private:
    // Short of bitz: the currency page, of the store this preview sits in, or opened anew.
    void GoToCurrency();
    static void Redress();
    void BuildItems(const StorePacksController::PackInfo& info);
    // The picture the template gives the pack form, kept while an item is shown.
    std::optional<std::string> packSprite_;
};

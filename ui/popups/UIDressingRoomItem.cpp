/*
 * Runs one clothing cell, in the wardrobe or in the shop. Init copies the item's data in and ends
 * in Refresh, which works out from the save whether the item is owned, worn or for sale and sets
 * the look to match. Clicks travel over static events that the cells share: between Subscribe and
 * Unsubscribe a cell refreshes itself when an item of its own type is clicked. A purchase takes
 * the hard currency, unlocks the item and then goes out as a click with its last argument true.
 */
#include "ui/popups/UIDressingRoomItem.h"

#include <limits>

#include "engine/Tween.h"

#include "data/config/Constants.h"
#include "data/config/RemoteConfig.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "progression/wardrobe/CharacterVisualSetup.h"
#include "progression/wardrobe/DressingRoomController.h"
#include "services/Analitics.h"
#include "services/FirebaseAnalytics.h"
#include "ui/UIController.h"
#include "ui/popups/StorePopup.h"

bool UIDressingRoomItem::isAvailable() const {
    // Without a progress save the item counts as not owned, so callers need no null check of their
    // own.
    auto* progress = PlayerData::ProgressWrapper();
    return progress != nullptr && progress->Visuals().IsItemInAvailable(type, id);
}

bool UIDressingRoomItem::isActive() const {
    auto* progress = PlayerData::ProgressWrapper();
    return progress != nullptr && progress->Visuals().GetCurrentVisualId(type) == id;
}

void UIDressingRoomItem::Init(Data::VisualType type_, int id_, const std::string& nameKey_,
                              const std::string& iconSprite, int price_, const std::string& labelSprite,
                              Data::ColorType colorType_, Data::SpecVisualGroupType spec) {
    type = type_;
    id = id_;
    nameKey = nameKey_;
    price = price_;
    colorType = colorType_;
    specVisualGroupType = spec;
    colorSetup = ColorSetup::Instance();
    // The item's own picture, in its own colours.
    if (icon) {
        icon->sprite = iconSprite;
        icon->color = engine::Color::white();
    }
    if (marker) marker->Init(type, false, id);
    if (priceLabel) priceLabel->SetText(std::to_string(price));
    if (label) {
        label->sprite = labelSprite;
        label->color = labelSprite.empty() ? engine::Color::clear() : engine::Color::white();
    }
    if (nameLabel)
        nameLabel->SetText(Kestrova::Localization::LocalizeTextCulture::ToUpper(
            Kestrova::Localization::Localizator::localized(nameKey)));
    // Comes last because it reads the type, id, price and group set above.
    Refresh();
}

void UIDressingRoomItem::Refresh() {
    const bool owned = isAvailable();
    // An unowned item at price 50 is ForSale and turns ForFree once owned. An unowned item at
    // price 0 is ForFree too, so ForFree alone does not mean owned.
    itemType = price > 0 && !owned ? DressRoomItemType::ForSale : DressRoomItemType::ForFree;
    const bool forSale = itemType == DressRoomItemType::ForSale;
    if (buyButton) buyButton->SetActive(forSale);
    if (backRect && !dontResize) {
        const float height = forSale ? maxHeight : minHeight;
        // A height of 0, the default, leaves the rectangle as it was laid out.
        if (height > 0.0f && backRect->sizeDelta().y != height)
            backRect->SetSizeDelta({backRect->sizeDelta().x, height});
    }
    bool shown = true;
    const bool worn = owned && isActive();
    // A colour tween still running from an earlier refresh would paint over the colour set below.
    if (back) engine::Tweens::Kill(back.get());
    if (worn) {
        // The worn item's background lights up.
        if (back) engine::Tweens::ColorTo(*back, backColorPair.FocusOnColor(), 0.25f);
    } else {
        if (!owned && forSale) {
            CheckBuyButton();
        } else if (!owned) {
            // Neither owned nor for sale: the cell has nothing to offer and is hidden. This is
            // also the one case that gets the NotAvailable colour.
            shown = false;
        }
        if (back)
            back->color = owned || forSale ? backColorPair.FocusOffColor() : backColorPair.NotAvailable();
    }
    ChangeNameLabelActivity(worn);
    if (wornMark) wornMark->SetActive(owned && isActive());
    if (marker) marker->Refresh();
    // Pack items may be sold only by the clothes shop.
    // (The remote switch is read last: most cells are no pack items, and the look-up is the dearest test.)
    if (isWardrobe && specVisualGroupType != Data::SpecVisualGroupType::None && !owned &&
        RemoteConfig::RemoteConfig::GetValue("shop_mode") != 0)
        shown = false;
    if (gameObject()->activeSelf() != shown) gameObject()->SetActive(shown);
}

void UIDressingRoomItem::ChangeNameLabelActivity(bool active) {
    if (nameLabel) nameLabel->color = active ? labelColorPair.FocusOnColor() : labelColorPair.FocusOffColor();
}

void UIDressingRoomItem::CheckBuyButton() {
    if (!priceLabel) return;
    ShowPriceAgainst(HardBalance());
}

std::optional<double> UIDressingRoomItem::HardBalance() {
    const auto* resources = PlayerData::ResourcesWrapper();
    // Any amount is covered by a balance that is there and a number: no entry (or not a number) covers none.
    if (resources == nullptr ||
        !resources->IsEnoughCurrency(Data::CurrencyType::Hard, -std::numeric_limits<double>::infinity()))
        return std::nullopt;
    return resources->HardCurrency();
}

void UIDressingRoomItem::ShowPriceAgainst(std::optional<double> hardBalance) {
    engine::ui::Text* label = priceLabel.get();
    if (label == nullptr) return;
    // The price may equal the balance: 100 against 100 is white, against 99.5 red.
    const bool enough = hardBalance.has_value() && static_cast<double>(price) <= *hardBalance;
    const auto& red = Data::Constants::ColorDarkRed;
    label->color = enough ? engine::Color::white() : engine::Color{red[0], red[1], red[2], red[3]};
}

void UIDressingRoomItem::Subscribe(bool followBalance) {
    // A repeated call changes nothing, not even followBalance: switching that needs Unsubscribe
    // first.
    if (subscribed_) return;
    subscribed_ = true;
    if (auto* resources = followBalance ? PlayerData::ResourcesWrapper() : nullptr)
        currencySubscription_ =
            resources->OnCurrencyAddedEvent.Connect(this, &UIDressingRoomItem::CurrencyAddedHandler);
    itemClickToken_ = OnItemClickEvent.Add(this, &UIDressingRoomItem::OtherItemClickHandler);
}

void UIDressingRoomItem::Unsubscribe() {
    // OnDestroy calls this as well, so a cell already unsubscribed returns before its spent token
    // is used again.
    if (!subscribed_) return;
    subscribed_ = false;
    currencySubscription_.Reset();
    OnItemClickEvent.Remove(itemClickToken_);
    itemClickToken_ = 0;
}

void UIDressingRoomItem::CurrencyAddedHandler(Data::CurrencyType currency, double amount) {
    (void)currency;
    (void)amount;
    // Neither argument matters: the price is compared with the whole hard balance read afresh,
    // whichever currency was added.
    if (itemType == DressRoomItemType::ForSale) CheckBuyButton();
}

void UIDressingRoomItem::OtherItemClickHandler(Data::VisualType clickedType, int clickedId, bool force) {
    (void)clickedId;
    (void)force;
    // Only one item of a type is current, so a click can change the look of other cells of that
    // type, but not of other types.
    if (clickedType == type) Refresh();
}

void UIDressingRoomItem::OnClick() {
    // Runs before the event, so listeners already find the previewed id in the controller.
    Preview();
    OnItemClickEvent.Invoke(type, id, false);
}

void UIDressingRoomItem::OnClickOnlyEvent() {
    // The cells listen to the first event only, so this click neither previews the item nor
    // refreshes a cell.
    OnItemClickEvent2.Invoke(type, id, false);
}

void UIDressingRoomItem::Preview() {
    DressingRoomController::currentPreviewItemId = id;
    // An item merely tried on changes the preview id but leaves the last owned one in place.
    if (isAvailable()) DressingRoomController::lastItemId = id;
    OnColorPanelActivityChangedEvent.Invoke(type, colorType == Data::ColorType::None);
}

void UIDressingRoomItem::OnBuyButtonClick() {
    auto* resources = PlayerData::ResourcesWrapper();
    auto* progress = PlayerData::ProgressWrapper();
    // An item already owned ends the press here, before anything is charged.
    if (resources == nullptr || progress == nullptr || isAvailable()) return;
    // Only a real price is charged: a broken price of 0 or less never pays the player.
    if (price <= 0) return;
    if (!resources->IsEnoughCurrency(Data::CurrencyType::Hard, price)) {
        // Short of bitz: the store's currency page. A shop cell turns the store it sits in to that page;
        // inside the dressing room the store does not open, and the red price tells why.
        if (auto* store = isWardrobe ? nullptr : GetComponentInParent<StorePopup>()) {
            store->OpenCash();
            return;
        }
        UIController::OpenStorePopup(0);
        return;
    }
    resources->RemoveCurrency(Data::CurrencyType::Hard, price);
    progress->Visuals().AddItemInAvailableList(type, id);
    // The shop reports its own sales when it hears the click below.
    if (isWardrobe) {
        FirebaseAnalytics::SendWardrobeBuyEvent(
            "Wardrobe_" + std::string(Data::ToString(type)) + "_" + std::to_string(id), price);
        Analitics::HardPurchase(Data::HardPlace::WardrobeImage, price);
    }
    // Must follow the unlock: Preview records the item as the last owned one only if it finds it
    // available.
    Preview();
    // A subscribed cell refreshes again on the first event below; this call serves a cell that is
    // not subscribed.
    Refresh();
    OnItemClickEvent.Invoke(type, id, true);
    OnItemClickEvent2.Invoke(type, id, true);
}

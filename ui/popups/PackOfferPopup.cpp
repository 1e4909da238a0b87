/*
 * Offers either a clothes pack or a single item for hard currency, and dresses a preview figure in
 * it. Init picks the figure by sex, SetArguments decides between pack and item, and ShowPack or
 * ShowItem fills the labels, buttons and figure. The clicks then work from packInfo or itemInfo,
 * of which at most one is set. A purchase that succeeds redresses the figures in the scene, hides
 * the popup and raises OnBought; one the balance does not cover leads to the currency page
 * instead.
 */
#include "ui/popups/PackOfferPopup.h"

#include <cmath>

#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "core/character/SexController.h"
#include "data/save/InfoDataWrapper.h"
#include "data/save/PlayerData.h"
#include "engine/Debug.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Object.h"
#include "progression/wardrobe/CharacterVisualSetup.h"
#include "progression/wardrobe/VisualSetup.h"
#include "services/Analitics.h"
#include "services/FirebaseAnalytics.h"
#include "ui/UIController.h"
#include "ui/popups/StorePopup.h"
#include "ui/popups/UIPopupController.h"

using Kestrova::Localization::Localizator;

namespace {

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kDarkRed{0.643f, 0, 0, 1};

// Used for chip names and the analytics label. A value outside the table comes back as its number,
// and a negative one wraps to a huge index and so takes that path too.
std::string VisualTypeName(Data::VisualType type) {
    static constexpr const char* names[] = {"Body", "Hair",  "Face",  "Glass",
                                            "Neck", "Hands", "Pants", "Shoes"};
    const auto i = static_cast<std::size_t>(type);
    return i < std::size(names) ? names[i] : std::to_string(static_cast<int>(type));
}

void ColourPrice(engine::ui::Text* label, int amount) {
    const auto* resources = PlayerData::ResourcesWrapper();
    // With no resources wrapper the price counts as not covered and turns dark red.
    if (label) label->color = resources && resources->HardCurrency() >= amount ? kWhite : kDarkRed;
}

const engine::Color kPaleFace{0.95f, 0.93f, 0.97f, 1};
const engine::Color kPaleShadow{0.62f, 0.58f, 0.70f, 1};

}  // namespace

void ShowHardPrice(UIButtonSetup* button, engine::ui::Text* label, int price) {
    ColourPrice(label, price);
    if (button == nullptr) return;
    const auto* resources = PlayerData::ResourcesWrapper();
    // The same test as in ColourPrice, a balance equal to the price being enough, so label and
    // face change together.
    const bool affordable = resources && resources->HardCurrency() >= price;
    if (button->buttonImage) button->buttonImage->color = affordable ? button->GetActiveColor() : kPaleFace;
    if (button->buttonShadowImage)
        button->buttonShadowImage->color = affordable ? button->GetActiveShadowColor() : kPaleShadow;
}

// ---- pack offer ----

void PackOfferPopup::Init() {
    auto* info = PlayerData::InfoWrapper();
    // Without an info wrapper the male figure is used.
    const bool female = info != nullptr && info->Sex() == Data::SexType::Female;
    setup = female ? femaleSetup : maleSetup;
    animator = female ? femaleAnimator : maleAnimator;
    // The figure not in use is switched off, so that the two do not show together.
    if (const auto& hidden = female ? maleSetup : femaleSetup; hidden && hidden->gameObject()->activeSelf())
        hidden->gameObject()->SetActive(false);
    if (setup) {
        if (!setup->gameObject()->activeSelf()) setup->gameObject()->SetActive(true);
        const engine::Color skin =
            SkinController::GetSkinColor(info != nullptr ? info->Skin() : Data::SkinType{});
        for (SkinSurface* surface : setup->gameObject()->GetComponentsInChildren<SkinSurface>(true))
            if (auto* image = surface->gameObject()->GetComponent<engine::ui::Image>()) image->color = skin;
    }
}

void PackOfferPopup::SetArguments(const PopupArgs& args) {
    // Both are cleared first so that a reused popup cannot keep its former form: the buy click and
    // the price refresh look at itemInfo before packInfo, and a stale item would win over a new
    // pack.
    packInfo.reset();
    itemInfo.reset();
    // The pointer form of any_cast gives null on a wrong type instead of throwing. Arguments that
    // are not a slot and an int id therefore fall through to the pack forms below.
    if (args.size() >= 2 && std::any_cast<Data::VisualType>(&args[0]) && std::any_cast<int>(&args[1])) {
        if (!ShowItem(std::any_cast<Data::VisualType>(args[0]), std::any_cast<int>(args[1]))) Hide();
        return;
    }
    // An empty name asks for whichever pack can be offered. Arguments of an unknown type leave
    // packInfo empty, and the popup hides.
    if (args.empty()) {
        packInfo = GetAvailablePack("");
    } else if (const auto* name = std::any_cast<std::string>(&args[0])) {
        packInfo = GetAvailablePack(*name);
    } else if (const auto* info = std::any_cast<StorePacksController::PackInfo>(&args[0])) {
        packInfo = *info;
    }
    if (!packInfo) {
        Hide();
        return;
    }
    ShowPack(*packInfo);
}

void PackOfferPopup::ShowPack(const StorePacksController::PackInfo& info) {
    const std::string name = StorePacksController::PackName(info.Type);
    if (title)
        title->SetText(Kestrova::Localization::LocalizeTextCulture::ToUpper(
            engine::FormatOrKeep(Localizator::localized("pack_name"), {name})));
    if (vygoda) {
        std::string text;
        if (info.TotalPrice > 0) {
            // The saving against the items' total, in whole percent: a price of 300 and a total of
            // 400 give (1 - 0.75) * 100 = 25. A price of 299 against 300 gives about 0.33, which
            // rounds to 0, and a price above the total gives a negative number; in both cases the
            // text stays empty. The check on TotalPrice also prevents a division by zero.
            const float p = std::nearbyint(
                (1.0f - static_cast<float>(info.Price) / static_cast<float>(info.TotalPrice)) * 100.0f);
            if (p >= 1.0f)
                text = engine::FormatOrKeep(Localizator::localized("pack_profit"),
                                            {int64_t{static_cast<int>(p)}});
        }
        vygoda->SetText(text);
    }
    if (buyButton) buyButton->SetText(std::to_string(info.Price));
    if (price) price->SetText(std::to_string(info.Price));
    ColourPrice(price.get(), info.Price);
    for (auto& o : showOnlyInPackMode)
        if (o) o->SetActive(true);
    if (buyButton) buyButton->gameObject()->SetActive(true);
    if (equipButton) equipButton->gameObject()->SetActive(false);
    if (picture) {
        // Set only if an item was shown before; ShowItem had cleared the sprite, and this puts the
        // pack's picture back.
        if (packSprite_) picture->sprite = *packSprite_;
        picture->color = engine::Color::white();
        // The list of what the pack holds says more than a picture.
        picture->gameObject()->SetActive(!itemsParent && !setup);
    }
    if (setup) {
        // The figure is cleaned before it is dressed, so clothes from an earlier preview do not
        // mix with this pack.
        setup->ShowClean();
        for (const auto& [type, id] : info.Items) (void)setup->ShowItem(type, id);
    }
    BuildItems(info);
    if (eventsVisualController) eventsVisualController->Setup(static_cast<int>(info.Type));
    if (sendAnalytics) FirebaseAnalytics::SendPacksOfferEvent(Data::OfferType::Shown, name);
}

bool PackOfferPopup::ShowItem(Data::VisualType type, int id) {
    const VisualSetup* catalogue = VisualSetup::Current();
    const VisualItemProperties* props = catalogue ? catalogue->FindItem(type, id) : nullptr;
    // Without a catalogue the cost is -1, which the check below refuses like any other price that
    // is not positive.
    const int cost = catalogue ? catalogue->GetItemPrice(type, id) : -1;
    // An item with no real price would be handed out for nothing, or pay the player.
    if (!props || cost <= 0) {
        engine::Debug::LogWarning("PackOfferPopup: no priced item id=" + std::to_string(id) +
                                  ", type=" + std::to_string(static_cast<int>(type)));
        // Leaves before itemInfo is set, so both infos are empty and a click on buy or equip does
        // nothing while the popup closes.
        return false;
    }
    // The price is stored with the item, so the one shown here is the one charged on the buy
    // click.
    itemInfo = ItemInfo{type, id, cost};
    auto* progress = PlayerData::ProgressWrapper();
    // Exactly one of the two buttons shows: equip for an owned item, buy otherwise. Without a
    // progress wrapper the item counts as not owned.
    const bool owned = progress && progress->Visuals().IsItemInAvailable(type, id);
    if (title)
        title->SetText(
            Kestrova::Localization::LocalizeTextCulture::ToUpper(Localizator::localized(props->nameKey)));
    if (vygoda) vygoda->SetText(std::string());
    if (picture) {
        // The item's own colour stands for it, on a plain picture, where no figure wears it.
        if (!packSprite_) packSprite_ = picture->sprite;
        picture->sprite.clear();
        picture->color = VisualItemColor(id);
        picture->gameObject()->SetActive(!setup);
    }
    if (setup) {
        setup->ShowClean();
        (void)setup->ShowItem(type, id);
    }
    if (eventsVisualController) eventsVisualController->Setup(0);
    for (auto& o : showOnlyInPackMode)
        if (o) o->SetActive(false);
    if (buyButton) {
        buyButton->SetText(std::to_string(cost));
        buyButton->gameObject()->SetActive(!owned);
    }
    if (equipButton) {
        equipButton->SetText(Localizator::localized("pack_item_equip"));
        equipButton->gameObject()->SetActive(owned);
    }
    if (price) price->SetText(std::to_string(cost));
    ColourPrice(price.get(), cost);
    return true;
}

void PackOfferPopup::BuildItems(const StorePacksController::PackInfo& info) {
    if (!itemsParent || itemPrefab.empty()) return;
    engine::Transform* parent = itemsParent->transform();
    // A removed chip leaves at the end of the frame, still a child until then: it is switched off and
    // renamed so it is neither laid out nor found, and the walk goes over the children as they were.
    std::vector<engine::GameObject*> old;
    for (int i = 0; i < parent->childCount(); ++i) old.push_back(parent->GetChild(i)->gameObject());
    for (engine::GameObject* chip : old) {
        // A chip retired earlier in the same frame is still a child here. Skipping it avoids
        // destroying it again and adding the suffix twice.
        if (!chip->activeSelf() && chip->name().ends_with(" (removed)")) continue;
        chip->SetActive(false);
        chip->SetName(chip->name() + " (removed)");
        engine::Destroy(chip);
    }
    const VisualSetup* catalogue = VisualSetup::Current();
    for (const auto& [type, id] : info.Items) {
        engine::GameObject* chip = engine::Instantiate(itemPrefab, parent);
        if (!chip) continue;
        // Slot name plus id, such as Hair12 for id 12 in the Hair slot.
        chip->SetName(VisualTypeName(type) + std::to_string(id));
        if (engine::Transform* swatch = chip->transform()->Find("Swatch"))
            if (auto* image = swatch->gameObject()->GetComponent<engine::ui::Image>())
                image->color = VisualItemColor(id);
        if (engine::Transform* label = chip->transform()->Find("Label"))
            if (auto* text = label->gameObject()->GetComponent<engine::ui::Text>())
                text->SetText(catalogue ? Localizator::localized(catalogue->GetTypeNameKey(type))
                                        : VisualTypeName(type));
    }
}

void PackOfferPopup::RefreshBuyButtonPrice() {
    if (!buyButton || !buyButton->buttonText) return;
    // The item goes first, then the pack. With neither, the cost is 0, which a balance of 0
    // already covers.
    const int cost = itemInfo ? itemInfo->Price : packInfo ? packInfo->Price : 0;
    ShowHardPrice(buyButton.get(), buyButton->buttonText.get(), cost);
}

void PackOfferPopup::GoToCurrency() {
    // A parent store means this popup is a preview inside it, so that store turns to its currency
    // page. Otherwise a store is opened through the callback given to Hide.
    if (auto* store = GetComponentInParent<StorePopup>()) {
        Hide();
        store->OpenCash();
        return;
    }
    Hide([] { UIController::OpenStorePopup(0); });
}

void PackOfferPopup::Redress() {
    // Refreshes the figures found in the scene, so the clothes just put on show there as well as
    // in the preview.
    for (auto* figure : engine::GameObject::FindObjectsOfType<VisualCharacterSceneSetup>()) figure->Refresh();
}

void PackOfferPopup::OnEquipClick() {
    if (!itemInfo || IsClosing()) return;
    auto* progress = PlayerData::ProgressWrapper();
    // Ownership is checked again at the click, since equipping charges nothing and must not hand
    // out an item.
    if (!progress || !progress->Visuals().IsItemInAvailable(itemInfo->Type, itemInfo->Id)) return;
    progress->Visuals().SetCurrentVisualId(itemInfo->Type, itemInfo->Id);
    // A failed save is only logged: the item stays equipped in memory and the popup closes as
    // usual.
    if (!PlayerData::Save()) engine::Debug::LogWarning("PackOfferPopup: the save after the equip failed");
    Redress();
    Hide();
    // Raised after an equip as well, so a listener cannot take this event as proof that currency
    // was spent.
    OnBought.Invoke();
}

void PackOfferPopup::OnBuyClick() {
    if (IsClosing()) return;
    if (itemInfo) {
        // A copy, so type, id and price stay the same through the charge, the grant and the
        // reports that follow.
        const ItemInfo item = *itemInfo;
        auto* resources = PlayerData::ResourcesWrapper();
        auto* progress = PlayerData::ProgressWrapper();
        if (!resources || !progress) return;
        // An item already owned is never charged for a second time.
        if (progress->Visuals().IsItemInAvailable(item.Type, item.Id)) return;
        if (resources->HardCurrency() < item.Price) {
            GoToCurrency();
            return;
        }
        // The item is granted only after the currency is really taken; a refusal here ends the
        // click with nothing changed.
        if (!resources->RemoveCurrency(Data::CurrencyType::Hard, item.Price)) return;
        progress->Visuals().AddItemInAvailableList(item.Type, item.Id);
        progress->Visuals().SetCurrentVisualId(item.Type, item.Id);
        // The charge and the item go to disk together.
        if (!PlayerData::Save()) engine::Debug::LogWarning("PackOfferPopup: the save after the item failed");
        FirebaseAnalytics::SendStoreClothesBuyEvent(VisualTypeName(item.Type) + "_" +
                                                    std::to_string(item.Id));
        Redress();
        Analitics::HardPurchase(Data::HardPlace::StoreClothes, item.Price);
        Hide();
        OnBought.Invoke();
        return;
    }
    if (!packInfo) return;
    const StorePacksController::PackInfo info = *packInfo;
    const std::string name = StorePacksController::PackName(info.Type);
    // A false result is treated as too small a balance. Accepted is reported only past this point.
    if (!StorePacksController::BuyPack(info)) {
        // Short of bitz: the store's currency page instead, and no "Accepted".
        GoToCurrency();
        return;
    }
    if (sendAnalytics) FirebaseAnalytics::SendPacksOfferEvent(Data::OfferType::Accepted, name);
    Redress();
    Hide();
    OnBought.Invoke();
}

void PackOfferPopup::OnCloseClick() {
    if (IsClosing()) return;
    // Declined goes out for packs only, as the counterpart of the Shown event ShowPack sends;
    // closing a single item reports nothing.
    if (sendAnalytics && packInfo)
        FirebaseAnalytics::SendPacksOfferEvent(Data::OfferType::Declined,
                                               StorePacksController::PackName(packInfo->Type));
    Hide();
}

void PackOfferPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    // If the base handler has already begun closing, the guard in OnCloseClick stops here and no
    // Declined is sent.
    OnCloseClick();
}

#include "ui/popups/StorePopupPacks.h"

#include <algorithm>

#include "data/catalogues/SpecVisualGroupLabels.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Debug.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "progression/wardrobe/CharacterVisualSetup.h"
#include "progression/wardrobe/VisualSetup.h"
#include "services/Analitics.h"
#include "services/FirebaseAnalytics.h"
#include "ui/popups/UIPopupController.h"
#include "ui/widgets/UIButtonSetup.h"

using Kestrova::Localization::Localizator;

namespace {

const engine::Color kWhite{1, 1, 1, 1};

constexpr const char* kVisualTypeNames[] = {"Body", "Hair",  "Face",  "Glass",
                                            "Neck", "Hands", "Pants", "Shoes"};

std::string VisualTypeName(Data::VisualType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < std::size(kVisualTypeNames) ? kVisualTypeNames[i] : std::to_string(static_cast<int>(type));
}

const VisualSetup* Catalogue() {
    return VisualSetup::Current();
}

// The slot's own word ("Hair", "Shoes"): pack items share the pack's name, so the slot tells them apart.
std::string SlotName(Data::VisualType type) {
    const VisualSetup* catalogue = Catalogue();
    return catalogue ? Localizator::localized(catalogue->GetTypeNameKey(type)) : VisualTypeName(type);
}

engine::Color PackColour(Data::SpecVisualGroupType type) {
    const auto* labels = Data::SpecVisualGroupLabels::Instance();
    return labels ? labels->GetPackColor(type) : kWhite;
}

template <typename T>
T* ChildComponent(engine::GameObject* object, const char* name) {
    if (!object) return nullptr;
    engine::Transform* child = object->transform()->Find(name);
    return child ? child->gameObject()->GetComponent<T>() : nullptr;
}

// A removed object leaves at the end of the frame; until then it must neither be laid out nor found.
void Remove(engine::GameObject* object) {
    if (!object) return;
    object->SetActive(false);
    object->SetName(object->name() + " (removed)");
    engine::Destroy(object);
}

}  // namespace

// ---- tiles ----

void UIStorePackItem::Init(const StorePacksController::PackInfo& pack) {
    info = pack;
    if (title) title->SetText(StorePacksController::PackName(pack.Type));
    if (titleBg) titleBg->color = PackColour(pack.Type);
    if (price) price->SetText(std::to_string(pack.Price));
    RefreshPrice();
    if (discount) {
        const float x =
            pack.TotalPrice > 0
                ? (1.0f - static_cast<float>(pack.Price) / static_cast<float>(pack.TotalPrice)) * 100.0f
                : 0.0f;
        // The saving on two lines: the percentage, then OFF under it.
        discount->SetText(x > 0 ? engine::FormatOrKeep("{0:0}%\nOFF", {static_cast<double>(x)})
                                : std::string());
    }
    BuildItems();
}

void UIStorePackItem::BuildItems() {
    if (!itemsParent || itemPrefab.empty()) return;
    engine::Transform* parent = itemsParent->transform();
    // Removed objects stay children until the frame ends: walk the children as they were.
    std::vector<engine::GameObject*> old;
    for (int i = 0; i < parent->childCount(); ++i) old.push_back(parent->GetChild(i)->gameObject());
    for (engine::GameObject* chip : old)
        if (chip->activeSelf()) Remove(chip);
    for (const auto& [type, id] : info.Items) {
        engine::GameObject* chip = engine::Instantiate(itemPrefab, parent);
        if (!chip) continue;
        chip->SetName(VisualTypeName(type) + std::to_string(id));
        if (auto* swatch = ChildComponent<engine::ui::Image>(chip, "Swatch"))
            swatch->color = VisualItemColor(id);
        if (auto* label = ChildComponent<engine::ui::Text>(chip, "Label")) label->SetText(SlotName(type));
    }
}

bool UIStorePackItem::Shows(const StorePacksController::PackInfo& pack) const {
    return info.Type == pack.Type && info.BoughtCount == pack.BoughtCount &&
           info.TotalPrice == pack.TotalPrice && info.Price == pack.Price && info.Items == pack.Items;
}

void UIStorePackItem::RefreshLabels() {
    if (!itemsParent) return;
    engine::Transform* parent = itemsParent->transform();
    std::size_t next = 0;
    for (int i = 0; i < parent->childCount() && next < info.Items.size(); ++i) {
        engine::GameObject* chip = parent->GetChild(i)->gameObject();
        // Chips removed by an earlier build of this tile are on their way out.
        if (!chip->activeSelf()) continue;
        if (auto* label = ChildComponent<engine::ui::Text>(chip, "Label"))
            label->SetText(SlotName(info.Items[next].first));
        ++next;
    }
}

void UIStorePackItem::RefreshPrice() {
    if (!price) return;
    // The price sits on the tile's buy button (its face's label).
    engine::Transform* face = price->transform()->parent();
    engine::Transform* holder = face ? face->parent() : nullptr;
    ShowHardPrice(holder ? holder->gameObject()->GetComponent<UIButtonSetup>() : nullptr, price.get(),
                  info.Price);
}

void UIStorePackItem::OnBuyClick() {
    if (!StorePacksController::BuyPack(info)) {
        // Short of bitz: the store's currency page.
        if (auto* registry = UIPopupController::instance())
            for (auto& p : registry->popup)
                if (p && p->GetPopupType() == PopupType::StorePopup) p->SetArguments({std::any(int32_t{0})});
        return;
    }
    for (auto* figure : engine::GameObject::FindObjectsOfType<VisualCharacterSceneSetup>()) figure->Refresh();
    OnBought.Invoke();
}

// ---- the page ----

void StorePacksPage::FillIfUnfilled() {
    if (unfilled_ && gameObject()->activeInHierarchy()) Refresh();
}

void StorePacksPage::OnEnable() {
    HidePreview();
    // Tiles and cells are built for a store the player sees on this page, not for one that wakes with the
    // scene and is put away at once, nor for one coming in that its opener turns to another page: the store
    // fills the page when it turns to it.
    const BasePopup* store = GetComponentInParent<BasePopup>();
    if (store == nullptr || (store->IsShown() && !store->IsComingIn())) {
        Refresh();
    } else {
        unfilled_ = true;
    }
    if (!subscribed_) {
        UIDressingRoomItem::OnItemClickEvent2.Add(this, &StorePacksPage::OnItemClick);
        PackOfferPopup::OnBought.Add(this, &StorePacksPage::OnPackBoughtCallback);
        subscribed_ = true;
    }
    if (scroll) scroll->SetNormalizedPosition({0.0f, 1.0f});
}

void StorePacksPage::OnDisable() {
    HidePreview();
    Unsubscribe();
}

void StorePacksPage::Unsubscribe() {
    if (!subscribed_) return;
    UIDressingRoomItem::OnItemClickEvent2.Remove(this, &StorePacksPage::OnItemClick);
    PackOfferPopup::OnBought.Remove(this, &StorePacksPage::OnPackBoughtCallback);
    subscribed_ = false;
}

void StorePacksPage::OpenPreview(const PopupArgs& args) {
    if (!previewPopup) return;
    // The page's own preview is no timed offer: it reports no offer events, raises no popup activity (the
    // offer scheduler would take its close for an offer's), adds no second backdrop, answers as the store
    // it sits in, and its buttons take the tap the player opened it for at once.
    previewPopup->sendAnalytics = false;
    previewPopup->disablePopupActivityEvent = true;
    previewPopup->showShade = false;
    previewPopup->popupType = PopupType::StorePopup;
    previewPopup->deactivateOnStart = false;
    previewPopup->gameObject()->SetActive(true);
    previewPopup->Init();
    previewPopup->SetArguments(args);
    // A pack or item that cannot be shown has already closed it.
    if (!previewPopup->packInfo && !previewPopup->itemInfo) return;
    previewPopup->Show();
    // The player asked for it: its buttons take taps at once, also after an earlier close left them inert.
    previewPopup->ActivateButtons();
    previewPopup->RefreshBuyButtonPrice();
}

void StorePacksPage::HidePreview() {
    if (!previewPopup) return;
    // Gone with the page at once, so no closed preview is left counted as open.
    previewPopup->ForceFlag = true;
    previewPopup->Hide();
    previewPopup->ForceFlag = false;
    if (previewPopup->gameObject()->activeSelf()) previewPopup->gameObject()->SetActive(false);
}

void StorePacksPage::Refresh() {
    unfilled_ = false;
    RefreshPacks();
    RefreshItems();
}

void StorePacksPage::RefreshPacks() {
    std::vector<StorePacksController::PackInfo> offered =
        StorePacksController::GetConfiguredPacks(StorePacksController::GetAllAvailablePacks());
    if (ShowsAlready(offered)) {
        // The same packs as last time: the tiles stay, only their words follow the language.
        for (auto& tile : shownTiles_) {
            tile->RefreshLabels();
            tile->RefreshPrice();
        }
        return;
    }
    for (auto& [type, tile] : packItems)
        if (tile) Remove(tile->gameObject());
    packItems.clear();
    shownTiles_.clear();
    engine::Transform* parent = packsParent ? packsParent->transform() : transform();
    for (const auto& pack : offered) {
        engine::GameObject* object = engine::Instantiate(packPrefab, parent);
        auto* tile = object ? object->GetComponent<UIStorePackItem>() : nullptr;
        if (!tile) continue;
        // Each tile answers to its pack's name, so a script can reach it.
        object->SetName(StorePacksController::PackName(pack.Type));
        tile->OnBought.Add([this] { OnPackBoughtCallback(); });
        tile->OnPreviewClick.Add(
            [this](StorePacksController::PackInfo info) { OpenPreview({std::any(std::move(info))}); });
        tile->Init(pack);
        packItems[pack.Type] = engine::Ref<UIStorePackItem>(tile);
        shownTiles_.emplace_back(tile);
    }
    if (packsContainer) packsContainer->SetActive(!packItems.empty());
}

bool StorePacksPage::ShowsAlready(const std::vector<StorePacksController::PackInfo>& offered) const {
    if (offered.size() != shownTiles_.size() || shownTiles_.size() != packItems.size()) return false;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const auto& tile = shownTiles_[i];
        if (!tile || !tile->gameObject()->activeSelf() || !tile->Shows(offered[i])) return false;
    }
    return true;
}

void StorePacksPage::RefreshItems() {
    if (uiItems.empty() && elementsParent) {
        const VisualSetup* catalogue = Catalogue();
        // The controller's list already skips (and logs) an item listed twice or not priced.
        for (const StorePacksController::ShopItem& item : StorePacksController::GetShopItems()) {
            const VisualItemProperties* props = catalogue ? catalogue->FindItem(item.Type, item.Id) : nullptr;
            if (!props) continue;
            engine::GameObject* object = engine::Instantiate(elementPrefab, elementsParent->transform());
            auto* cell = object ? object->GetComponent<UIDressingRoomItem>() : nullptr;
            if (!cell) continue;
            object->SetName(VisualTypeName(item.Type) + std::to_string(item.Id));
            // No pack label picture is drawn yet: the cell's name already is the pack's.
            cell->Init(item.Type, item.Id, props->nameKey, props->icon, item.Price, std::string(),
                       props->ConnectedColor, Data::SpecVisualGroupType::None);
            if (auto* slot = ChildComponent<engine::ui::Text>(object, "Slot"))
                slot->SetText(SlotName(item.Type));
            cell->Subscribe();
            uiItems.push_back({item, engine::Ref<UIDressingRoomItem>(cell)});
        }
    } else {
        for (auto& c : uiItems)
            if (c.cell) c.cell->Refresh();
    }
    SortItems();
}

void StorePacksPage::SortItems() {
    // The items still to buy first, the owned ones after, each in the remote list's order.
    for (auto& c : uiItems)
        if (c.cell && c.cell->isAvailable()) c.cell->transform()->SetAsLastSibling();
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(transform()))
        engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

void StorePacksPage::OnItemClick(Data::VisualType type, int id, bool bought) {
    if (!bought) {
        OpenPreview({std::any(type), std::any(id)});
        return;
    }
    // The cell charged and handed the item over; the shop puts it on, keeps it and reports it.
    if (auto* progress = PlayerData::ProgressWrapper()) progress->Visuals().SetCurrentVisualId(type, id);
    int paid = 0;
    for (const auto& c : uiItems)
        if (c.item.Type == type && c.item.Id == id) paid = c.item.Price;
    FirebaseAnalytics::SendStoreClothesBuyEvent(VisualTypeName(type) + "_" + std::to_string(id));
    Analitics::HardPurchase(Data::HardPlace::StoreClothes, paid);
    if (!PlayerData::Save()) engine::Debug::LogWarning("StorePacks: the save after the item failed");
    for (auto* figure : engine::GameObject::FindObjectsOfType<VisualCharacterSceneSetup>()) figure->Refresh();
    // A started pack is no longer offered whole.
    RefreshPacks();
    RefreshItems();
}

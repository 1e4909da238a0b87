/*
 * Runs the wardrobe screen: a tab click raises a static event with the tab's slot, and
 * DressingRoomPopup::Show answers by switching the lists, the tabs and the hair colour strip to
 * that slot. A list builds its item cells from the clothes catalogue when first shown and
 * refreshes them on later shows. Hair colour cells spend hard currency, record the purchase in the
 * player's progress, and then pass the colour to DressingRoomController. The first Show also
 * connects the static events, which outlive the popup, so OnDestroy has to disconnect them.
 */
#include "ui/popups/DressingRoomPopup.h"

#include "engine/Tween.h"
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "core/CustomeSoundController.h"
#include "core/character/SexController.h"
#include "data/config/Constants.h"
#include "data/helpers/Extensions.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Debug.h"
#include "engine/Instantiate.h"
#include "progression/wardrobe/ColorSetup.h"
#include "progression/wardrobe/DressingRoomController.h"
#include "services/Analitics.h"
#include "services/FirebaseAnalytics.h"
#include "services/AdsBehaviour.h"
#include "services/AdsPlacement.h"
#include "progression/wardrobe/VisualSetup.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIController.h"
#include "ui/popups/UIDressingRoomItem.h"

namespace {

// Prefers the setup held by SexController and falls back to the current one when no controller
// exists. The result can be null, so callers test it before use.
const VisualSetup* Catalogue() {
    return SexController::instance != nullptr ? SexController::instance->Setup() : VisualSetup::Current();
}

}  // namespace

// ---- tabs ----

void DressingRoomTab::Init() {
    if (isInit) return;
    isInit = true;
    if (marker) marker->Init(slot, true, 0);
    if (const VisualSetup* setup = Catalogue(); icon && setup != nullptr) {
        const std::string picture = setup->GetTypeTabIcon(slot);
        // An empty name leaves the sprite the image already has.
        if (!picture.empty()) icon->sprite = picture;
    }
}

void DressingRoomTab::Animate() {
    BottomSlide::BounceTab(*transform());
}

// Fades and bounces run on after the call that started them, so they are stopped before their
// targets go away.
void DressingRoomTab::OnDestroy() {
    engine::Tweens::Kill(transform());
    if (body) engine::Tweens::Kill(body.get());
}

void DressingRoomTab::RefreshMarker() {
    if (marker) marker->Refresh();
}

void DressingRoomTab::OnTabClick() {
    CustomeSoundController::PlayButton();
    // The tab does not select itself: the popup's Show handles this event and calls SetActive on
    // the tabs.
    OnTabClickEvent.Invoke(slot);
}

void DressingRoomTab::SetActive(bool value, bool force) {
    const engine::Color to = value ? colorActive : colorPassive;
    // Comparing the flag alone is not enough: isActive starts as true, so a first SetActive(true)
    // would return with the body still in its initial colour. During a fade the colour differs
    // from the target too, so a repeated call gets through and a forced one can finish the fade at
    // once.
    if (value == isActive && body && body->color == to) return;
    isActive = value;
    if (!body) return;
    // A fade still running would go on writing over the colour set below.
    engine::Tweens::Kill(body.get());
    if (force || time <= 0.0f) {
        body->color = to;
    } else {
        engine::Tweens::ColorTo(*body, to, time);
    }
}

// ---- a slot's list ----

void BaseDressingRoomPanel::SetActive(bool value) {
    // The check guards just the activation. OnShow or OnHide runs on every call, so showing a list
    // that is already visible still refreshes its cells.
    if (gameObject()->activeSelf() != value) gameObject()->SetActive(value);
    if (value) {
        OnShow();
    } else {
        OnHide();
    }
}

// The first successful show builds the cells, and later ones refresh them. Without a catalogue or
// a parent for the cells, isInited stays false and the next show tries to build again.
void DressingRoomPanel::OnShow() {
    const VisualSetup* setup = Catalogue();
    if (!isInited && setup != nullptr && elementsParent) {
        if (layoutGroup) layoutGroup->SetEnabled(true);
        for (const VisualItemProperties& props : setup->GetVisualItemPropertiesList(slot)) {
            engine::GameObject* go = engine::Instantiate(elementPrefab, elementsParent.get());
            auto* cell = go != nullptr ? go->GetComponent<UIDressingRoomItem>() : nullptr;
            if (cell == nullptr) {
                engine::Debug::LogError("DressingRoomPanel: the template " + elementPrefab +
                                        " has no item cell");
                // The same template serves the whole list, so going on would repeat the same error
                // for each remaining item.
                break;
            }
            // Named by the item, so a cell can be found by its path.
            go->SetName("Item" + std::to_string(props.id));
            cell->Init(slot, props.id, props.nameKey, props.icon, props.GetCorrectedPrice(slot),
                       setup->GetItemLabelSprite(slot, props.id), props.ConnectedColor, props.SpecVisualType);
            elements.emplace_back(cell);
        }
        // Special items first in catalogue order, then the negative ids, then the rest.
        for (auto& cell : elements) {
            if (cell && cell->Id() < 0) cell->transform()->SetAsFirstSibling();
        }
        // Each move to the front reverses the order of the cells moved, so this pass walks
        // backwards to keep catalogue order, while the negative ids above end up reversed. For
        // example, 1, -1, -2, 101, 102 becomes -2, -1, 1, 101, 102 after the first pass and 101,
        // 102, -2, -1, 1 after this one.
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
            if (*it && (*it)->Id() > 100) (*it)->transform()->SetAsFirstSibling();
        }
        isInited = true;
        // Connected inside the one-time build, so showing the list again does not add a second
        // handler. OnDestroy resets the connection.
        if (auto* resources = PlayerData::ResourcesWrapper())
            balanceSubscription_ =
                resources->OnCurrencyAddedEvent.Connect(this, &DressingRoomPanel::CurrencyAddedHandler);
        for (auto& cell : elements) {
            if (cell) cell->Subscribe(false);
        }
    } else {
        for (auto& cell : elements) {
            if (cell) cell->Refresh();
        }
    }
    // Set on each show rather than in the build, so the name is looked up again whenever the list
    // opens.
    if (groupNameLabel && setup != nullptr)
        groupNameLabel->SetText(Kestrova::Localization::LocalizeTextCulture::ToUpper(
            Kestrova::Localization::Localizator::localized(setup->GetTypeNameKey(slot))));
    // A moment later, once the list is laid out, it scrolls back to its first cell (the special and newly
    // given items stand before the catalogue's first one, so they are in view).
    if (scroll && !elements.empty()) {
        // The call runs 0.05 seconds later, when the panel may be gone, so it holds a Ref and
        // tests it, the scroll and the content again before using them.
        engine::Ref<DressingRoomPanel> self(this);
        engine::Tweens::DelayedCall(0.05f, [self] {
            if (!self || !self->scroll || !self->scroll->content) return;
            engine::Transform* list = self->scroll->content.get();
            engine::ui::RectTransform* first = nullptr;
            // Goes by sibling order, not by the order of elements, because the build rearranged
            // the siblings. Inactive children are passed over.
            for (int i = 0; i < list->childCount() && first == nullptr; ++i) {
                if (list->GetChild(i)->gameObject()->activeSelf())
                    first = dynamic_cast<engine::ui::RectTransform*>(list->GetChild(i));
            }
            if (first == nullptr) return;
            // Only along the direction the list scrolls.
            const engine::Vector2 snap =
                Default::Extensions::GetSnapToPositionToBringChildIntoView(*self->scroll, *first);
            const engine::Vector2 now = self->scroll->content->anchoredPosition();
            // The list's own margin stays before the cell, and the list never moves past its start.
            const float margin = self->layoutGroup ? self->layoutGroup->padding.left : 0.0f;
            // With a left padding of 20, a snap.x of -50 gives -30, which leaves the margin
            // visible, while a snap.x of 0 would give 20 and is capped at 0. The axis that does
            // not scroll keeps its current position.
            self->scroll->content->SetAnchoredPosition(
                {self->scroll->horizontal ? std::min(0.0f, snap.x + margin) : now.x,
                 self->scroll->vertical ? snap.y : now.y});
        });
    }
}

void DressingRoomPanel::OnDestroy() {
    balanceSubscription_.Reset();
    for (auto& cell : elements) {
        if (cell) cell->Unsubscribe();
    }
}

void DressingRoomPanel::CurrencyAddedHandler(Data::CurrencyType currency, double amount) {
    (void)currency;
    (void)amount;
    // Each cell for sale sets its price against the balance (the hard one, whatever came in), read once here.
    const std::optional<double> balance = UIDressingRoomItem::HardBalance();
    // Cells that are not for sale show no price to recolour, and unsubscribed ones are passed
    // over.
    for (const auto& element : elements) {
        UIDressingRoomItem* cell = element.get();
        if (cell != nullptr && cell->isSubscribed() && cell->itemType == DressRoomItemType::ForSale)
            cell->ShowPriceAgainst(balance);
    }
}

// ---- hair colours ----

bool HairColorItem::isValid() const {
    // An id counts as valid when the colour catalogue has a material for it. Init, Refresh,
    // TakeALook and OnClick all stop on an invalid id, so such a cell can be neither previewed nor
    // sold.
    const ColorSetup* setup = ColorSetup::Instance();
    return setup != nullptr && setup->GetMaterial(id) != nullptr;
}

int HairColorItem::price() const {
    return Data::Constants::HairColorPrice();
}

bool HairColorItem::isBought() const {
    auto* progress = PlayerData::ProgressWrapper();
    return progress != nullptr && progress->IsHairColorBought(id);
}

bool HairColorItem::isSelected() const {
    // Follows the colour the controller currently shows, not what the save says is owned.
    return DressingRoomController::shownHairColor == id;
}

bool HairColorItem::isEnoughCurrency() const {
    auto* resources = PlayerData::ResourcesWrapper();
    // A price of 0 or less counts as not affordable, which blocks the purchase in OnClick and also
    // turns the label red in Refresh.
    return resources != nullptr && price() > 0 &&
           resources->IsEnoughCurrency(Data::CurrencyType::Hard, price());
}

void HairColorItem::Init() {
    if (!isValid()) {
        engine::Debug::LogWarning("HairColorItem: colour id " + std::to_string(id) +
                                  " is not in the colours");
        gameObject()->SetActive(false);
        return;
    }
    // isValid has already established that the colour catalogue exists, so it is used here without
    // another test.
    if (colorCell) colorCell->color = ColorSetup::Instance()->GetColor(id);
    if (priceLabel) priceLabel->SetText(std::to_string(price()));
    Refresh();
}

void HairColorItem::Refresh() {
    if (!isValid()) return;
    if (selector) selector->SetActive(isSelected());
    const bool owned = isBought();
    if (buttonBuy) buttonBuy->SetActive(!owned);
    // The label matters while the colour is still for sale: white when the balance covers the
    // price, dark red when it does not.
    if (!owned && priceLabel) {
        const bool enough = isEnoughCurrency();
        const auto& red = Data::Constants::ColorDarkRed;
        priceLabel->color = enough ? engine::Color::white() : engine::Color{red[0], red[1], red[2], red[3]};
    }
}

// Previews the colour without charging for it, and tells the controller whether the player owns
// it.
void HairColorItem::TakeALook() {
    if (!isValid() || DressingRoomController::instance == nullptr) return;
    DressingRoomController::instance->ShowHairColor(id, isBought());
    OnHairColorChangedEvent.Invoke(id);
}

// Buys the colour if it is not owned yet, then puts it on. A colour already owned skips the
// payment, so repeated clicks cost nothing more.
void HairColorItem::OnClick() {
    if (!isValid() || DressingRoomController::instance == nullptr) return;
    if (!isBought()) {
        auto* resources = PlayerData::ResourcesWrapper();
        auto* progress = PlayerData::ProgressWrapper();
        // A price of 0 or less (a broken table row) must never pay the player for a colour.
        if (resources == nullptr || progress == nullptr || !isEnoughCurrency()) return;
        // There is no return between taking the currency and adding the colour, so one does not
        // happen without the other.
        resources->RemoveCurrency(Data::CurrencyType::Hard, price());
        progress->AddHairColor(id);
        FirebaseAnalytics::SendWardrobeBuyEvent("Wardrobe_HairColor_" + std::to_string(id), price());
        Analitics::HardPurchase(Data::HardPlace::WardrobeColor, price());
    }
    // By now the colour is owned on either path, hence the true. The event follows last, so the
    // cells that refresh on it read the new ownership and selection.
    DressingRoomController::instance->ShowHairColor(id, true);
    OnHairColorChangedEvent.Invoke(id);
}

// ---- the screen ----

void DressingRoomPopup::Show(Data::VisualType type) {
    if (!isInited) {
        // Set before the handlers are added, so later calls, including those coming from tab
        // clicks, do not connect them twice.
        isInited = true;
        DressingRoomTab::OnTabClickEvent.Add(this, &DressingRoomPopup::Show);
        UIDressingRoomItem::OnColorPanelActivityChangedEvent.Add(
            this, &DressingRoomPopup::OnColorPanelActivityChangedHandler);
        for (auto& t : tab) {
            if (t) t->Init();
        }
        // This lambda is added without an owner, so its token is kept for OnDestroy to remove it.
        // The handlers added with this are removed by owner instead.
        colorToken_ = HairColorItem::OnHairColorChangedEvent.Add([this](int) {
            RefreshColorItems();
            RefreshColorPanel();
        });
        DressingRoomController::OnHairColorChangedEvent.Add(this, &DressingRoomPopup::RefreshColorItemsFor);
        items.clear();
        for (HairColorItem* item : gameObject()->GetComponentsInChildren<HairColorItem>(true)) {
            items.emplace_back(item);
            item->Init();
        }
    }
    shown_ = type;
    // Lists of other slots are hidden in the same pass, and the matching one runs OnShow even if
    // it was already open.
    for (auto& p : panel) {
        if (p) p->SetActive(p->Type() == type);
    }
    for (auto& t : tab) {
        if (!t) continue;
        // Forced, so the tab takes its colour at once instead of fading.
        t->SetActive(t->Type() == type, true);
        t->RefreshMarker();
    }
    auto* progress = PlayerData::ProgressWrapper();
    // Missing progress counts as no colour strip. Past the early return below, available being
    // true therefore also means progress is not null.
    const bool available = progress != nullptr && progress->IsHairColorPanelAvailable(type);
    if (hairColorPanel) {
        hairColorPanel->gameObject()->SetActive(available);
        hairColorPanel->alpha = available ? 1.0f : 0.2f;
    }
    if (hairColorBlock) hairColorBlock->SetActive(!available);
    SetPanelHeight(available ? maxPanelHeight : minPanelHeight);
    if (!available) return;
    RefreshColorItems();
    RefreshColorPanel();
    if (colorScrollRect) colorScrollRect->SetHorizontalNormalizedPosition(0.0f);
    const VisualSetup* setup = Catalogue();
    // Judged by the item worn according to the save. If that item has a colour type of its own,
    // the strip stays visible but is dimmed to 0.2 and covered by the block; without a catalogue
    // it stays open.
    const int worn = progress->Visuals().GetCurrentVisualId(type);
    const bool ownColour = setup != nullptr && setup->GetItemColorType(type, worn) != Data::ColorType::None;
    if (hairColorPanel) hairColorPanel->alpha = ownColour ? 0.2f : 1.0f;
    if (hairColorBlock) hairColorBlock->SetActive(ownColour);
}

void DressingRoomPopup::SetPanelHeight(float height) {
    // A height of 0, the default of both height fields, means leave the panel as it is laid out.
    if (!panelRect || height <= 0.0f || panelRect->sizeDelta().y == height) return;
    panelRect->SetSizeDelta({panelRect->sizeDelta().x, height});
}

void DressingRoomPopup::RefreshColorPanel() {
    // Callers refresh the cells first, since that can toggle their buy buttons, and set the scroll
    // position afterwards, since it depends on the width laid out here.
    if (colorPanelRect) engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(colorPanelRect.get());
}

void DressingRoomPopup::RefreshColorItemsFor(int colorId) {
    (void)colorId;
    // The id is ignored because a change affects two cells: the one losing the selector and the
    // one gaining it.
    RefreshColorItems();
}

void DressingRoomPopup::OnColorPanelActivityChangedHandler(Data::VisualType type, bool isShowColorPanel) {
    auto* progress = PlayerData::ProgressWrapper();
    // Slots without a colour strip ignore the request, so it cannot undo the state Show gave them.
    if (progress == nullptr || !progress->IsHairColorPanelAvailable(type)) return;
    if (hairColorPanel) hairColorPanel->alpha = isShowColorPanel ? 1.0f : 0.2f;
    if (hairColorBlock) hairColorBlock->SetActive(!isShowColorPanel);
    if (!isShowColorPanel) return;
    RefreshColorItems();
    RefreshColorPanel();
    if (colorScrollRect) colorScrollRect->SetHorizontalNormalizedPosition(0.0f);
}

void DressingRoomPopup::RefreshColorItems() {
    for (auto& item : items) {
        if (item) item->Refresh();
    }
}

void DressingRoomPopup::FollowBottomBar() {
    // The wardrobe sits just above the bottom buttons; while the banner lifts them, it rises with them so
    // the close cross stays uncovered, also when the banner comes or goes while the wardrobe is open.
    auto* screen = dynamic_cast<engine::ui::RectTransform*>(transform());
    if (screen == nullptr || slide_.sliding()) return;  // a slide ends by placing it again
    const float lift = UIController::instance != nullptr ? UIController::instance->BannerLift() : 0.0f;
    // Moves the bottom edge alone and skips the write when it is already in place. Without a
    // UIController the lift is 0.
    if (screen->offsetMin().y != lift) screen->SetOffsetMin({screen->offsetMin().x, lift});
}

void DressingRoomPopup::ShowAnimation() {
    // A token of 0 means not connected yet, so opening the wardrobe repeatedly adds one handler.
    // It stays connected while the wardrobe is hidden, until OnDestroy.
    if (bannerToken_ == 0)
        bannerToken_ = UIController::OnBannerOffsetChangedEvent.Add([this] { FollowBottomBar(); });
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    // The wardrobe slides up from below the screen to where the bottom bar lets it sit.
    slide_.Stop(*transform());
    // Needs the slide stopped first, because FollowBottomBar does nothing during a slide. It runs
    // again when the slide ends, to catch a banner change that was ignored on the way.
    FollowBottomBar();
    slide_.In(*transform(), [this] { FollowBottomBar(); });
}

void DressingRoomPopup::HideAnimation(const std::function<void()>& onComplete) {
    slide_.OutAndOff(*transform(), onComplete);
}

// Closes the lists, which runs their OnHide, and calls back before returning. The wardrobe itself
// is neither moved nor switched off here.
void DressingRoomPopup::Hide(const std::function<void()>& onComplete) {
    for (auto& p : panel) {
        if (p) p->SetActive(false);
    }
    if (onComplete) onComplete();
}

void DressingRoomPopup::HideFast() {
    slide_.Off(*transform());
}

void DressingRoomPopup::OnDestroy() {
    engine::Tweens::Kill(transform());
    DressingRoomTab::OnTabClickEvent.RemoveAll(this);
    UIDressingRoomItem::OnColorPanelActivityChangedEvent.RemoveAll(this);
    DressingRoomController::OnHairColorChangedEvent.RemoveAll(this);
    // A token of 0 means Show never ran, so there is nothing to remove.
    if (colorToken_ != 0) HairColorItem::OnHairColorChangedEvent.Remove(colorToken_);
    if (bannerToken_ != 0) UIController::OnBannerOffsetChangedEvent.Remove(bannerToken_);
    bannerToken_ = 0;
}

bool DressingRoomPopup::ShowClosingInterstitial() {
    // The policy's own checks come first: its first allowed answer also unlocks the no-ads offer.
    if (!AdsBehaviour::isInterstitialConditionsAllow() || !Data::Constants::IsShowAdsWardrobeClosed())
        return false;
    return AdsBehaviour::ShowInterstitial(AdsPlacement(Data::AdsPlacementFirebase::WardrobeClosed,
                                                       Data::AdsPlacementVellitune::WardrobeClosed));
}

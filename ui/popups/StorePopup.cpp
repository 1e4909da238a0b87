/*
 * Drives the tabbed store, the older single-column store and the window that confirms a purchase.
 * Both stores gather their rows on the first opening, run Init on them at each one, and close
 * through a shared helper that may show an interstitial first. The tabbed store picks its page
 * from the popup arguments, and switching pages updates the tabs, fills the packs page if needed
 * and scrolls to the top. The confirmation window chooses between an amount form and an
 * information form by its arguments. RegisterStorePopups must run before these component types can
 * be looked up in the registry.
 */
#include "ui/popups/StorePopup.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/CustomeSoundController.h"
#include "data/config/Constants.h"
#include "data/helpers/Extensions.h"
#include "data/save/PlayerData.h"
#include "data/config/RemoteConfig.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "engine/ui/Image.h"
#include "progression/badges/UIMarker.h"
#include "progression/offers/BeginnerPackController.h"
#include "ui/popups/BeginnerPackOfferPopup.h"
#include "ui/popups/PackOfferPopup.h"
#include "ui/popups/StorePopupPacks.h"
#include "progression/offers/OffersController.h"
#include "services/AdsBehaviour.h"
#include "services/FirebaseAnalytics.h"
#include "services/store/StorePurchases.h"
#include "ui/UIController.h"

using Kestrova::Localization::Localizator;

namespace {

// Appends to the list without clearing it or checking for duplicates, so callers guard it with
// itemsCollected.
void CollectRows(engine::GameObject* root, std::vector<engine::Ref<StoreItemBase>>& out) {
    if (!root) return;
    for (StoreItemBase* row : root->GetComponentsInChildren<StoreItemBase>(true)) out.emplace_back(row);
}

void InitRows(std::vector<engine::Ref<StoreItemBase>>& rows) {
    for (auto& row : rows)
        if (row) row->Init();
}

// Shared by both stores. The interstitial needs both the general ad conditions and the shop-closed
// switch; the store then closes whether or not an ad was requested. A bought pack calls Hide
// directly and so bypasses this helper and its ad.
void CloseStore(BasePopup& popup) {
    if (AdsBehaviour::isInterstitialConditionsAllow() && Data::Constants::IsShowAdsShopClosed())
        AdsBehaviour::ShowInterstitial(
            AdsPlacement(Data::AdsPlacementFirebase::ShopClosed, Data::AdsPlacementVellitune::ShopClosed));
    popup.Hide();
    popup.OnJustClose();
}

// Spaces between thousands: 12500 reads 12 500.
std::string SpaceDigits(double value) {
    // Drops the fraction and treats negatives as zero: 12.9 gives 12 and -5 gives 0.
    std::string digits = std::to_string(static_cast<long long>(std::floor(std::max(0.0, value))));
    if (value >= 9.2e18) digits = Default::Extensions::Formatted(value);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[static_cast<std::size_t>(i)];
        // Looks at how many digits are still to come. For 12500, n is 5 and the space falls after
        // i = 1, with 3 digits left; at i = 4 none are left, and the second test prevents a
        // trailing space.
        if ((n - i - 1) % 3 == 0 && i != n - 1) out += ' ';
    }
    return out;
}

// The open page's tab is lit (yellow, dark words); the other sits dark in the panel, ready to be pressed.
void StyleTab(engine::ui::Button* tabButton, bool open) {
    // The colours go to the parts named by the button's UIButtonSetup; a missing button, or one
    // without that component, keeps its own look.
    auto* setup = tabButton ? tabButton->gameObject()->GetComponent<UIButtonSetup>() : nullptr;
    if (setup == nullptr) return;
    const engine::Color face =
        open ? engine::Color{1.0f, 0.824f, 0.29f, 1.0f} : engine::Color{0.071f, 0.051f, 0.133f, 1.0f};
    const engine::Color shadow =
        open ? engine::Color{0.72f, 0.55f, 0.12f, 1.0f} : engine::Color{0.0f, 0.0f, 0.0f, 0.45f};
    const engine::Color words =
        open ? engine::Color{0.071f, 0.051f, 0.133f, 1.0f} : engine::Color{1.0f, 1.0f, 1.0f, 0.8f};
    if (setup->buttonImage) setup->buttonImage->color = face;
    if (setup->buttonShadowImage) setup->buttonShadowImage->color = shadow;
    if (setup->buttonText) setup->buttonText->color = words;
}

}  // namespace

// ---- tabbed store ----

void StorePopup::Init() {
    // The flag keeps the rows from being collected twice, since CollectRows only appends. Rows
    // added to a page after the first opening are therefore not in storeItems. Tab captions are
    // also set only here, in the language of that first opening.
    if (!itemsCollected) {
        for (const StoreTab& tab : tabs) {
            CollectRows(tab.ParentObject.get(), storeItems);
            UIButtonSetup* caption =
                tab.TabButton ? tab.TabButton->gameObject()->GetComponent<UIButtonSetup>() : nullptr;
            if (caption)
                caption->SetText(Localizator::localized(
                    tab.Type == StoreTabType::Packs ? "store_tab_packs" : "store_tab_currency"));
        }
        itemsCollected = true;
    }
    InitRows(storeItems);
    // A store without a packs page is complete at this point; its rows are already initialised.
    if (!packsController) return;
    // OnDisable removes the subscription and clears the flag, so each opening adds it afresh.
    // Without the flag, a second Init while the store is enabled would make one purchase call
    // OnPackBought twice.
    if (!packsSubscribed_) {
        packsController->OnPackBought.Add(this, &StorePopup::OnPackBought);
        packsSubscribed_ = true;
    }
    packsController->Init();
}

// The flag is cleared even if the packs page is already gone, so the next Init can subscribe
// again.
void StorePopup::OnDisable() {
    if (packsSubscribed_ && packsController)
        packsController->OnPackBought.Remove(this, &StorePopup::OnPackBought);
    packsSubscribed_ = false;
}

void StorePopup::SetArguments(const PopupArgs& args) {
    StoreTabType type = StoreTabType::Currency;
    if (!args.empty()) {
        // The pointer form of any_cast gives null on a type mismatch instead of throwing. The tab
        // may thus arrive as a StoreTabType or as a plain int32_t, where 1 means packs; any other
        // value, or no argument, opens the currency page.
        if (const auto* t = std::any_cast<StoreTabType>(&args[0])) type = *t;
        if (const auto* i = std::any_cast<int32_t>(&args[0]); i && *i == 1) type = StoreTabType::Packs;
    }
    OpenByType(type);
}

void StorePopup::OpenByType(StoreTabType type) {
    currentTab = type;
    engine::GameObject* page = nullptr;
    for (StoreTab& tab : tabs) {
        if (tab.ParentObject) tab.ParentObject->SetActive(tab.Type == type);
        // The open page's own button cannot be pressed, so a press always leads to another page.
        if (tab.TabButton) tab.TabButton->interactable = tab.Type != type;
        StyleTab(tab.TabButton.get(), tab.Type == type);
        if (tab.Type == type) page = tab.ParentObject.get();
    }
    // The tabs are already restyled when no page matches; only the filling and scrolling are
    // skipped.
    if (page == nullptr) return;
    // Runs after the page has been switched on above, and only when the packs page is the one
    // being opened.
    if (packsController && packsController->gameObject() == page) packsController->FillIfUnfilled();
    // Looks for a scroll view in the page's children first, then on the page itself. A page
    // without one simply opens as it is.
    auto* scroll = page->GetComponentInChildren<engine::ui::ScrollRect>();
    if (scroll == nullptr) scroll = page->GetComponent<engine::ui::ScrollRect>();
    if (scroll != nullptr)
        (void)StartRoutine(ScrollToTopRoutine(engine::Ref<engine::ui::ScrollRect>(scroll)));
}

// The page opens at its top once the frame has laid it out.
engine::Routine StorePopup::ScrollToTopRoutine(engine::Ref<engine::ui::ScrollRect> scroll) {
    // Before layout the content has no final height, so a position set at once could be lost. The
    // reference is checked again after the wait because the scroll view may have been destroyed
    // meanwhile.
    co_await engine::WaitForEndOfFrame();
    if (scroll) scroll->SetVerticalNormalizedPosition(1.0f);
}

void StorePopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    Close();
}

void StorePopup::Close() {
    CloseStore(*this);
}

// ---- older store ----

void OldStorePopup::Init() {
    // Same once-only rule as in StorePopup, but with the whole popup as a single root, as there
    // are no tabs.
    if (!itemsCollected) {
        CollectRows(gameObject(), storeItems);
        itemsCollected = true;
    }
    InitRows(storeItems);
    const int strt = RemoteConfig::RemoteConfig::GetValue("beginner_pack_strt");
    const auto* progress = PlayerData::ProgressWrapper();
    // The remote value is the level from which the column scrolls: with 5, levels 5 and above do
    // and level 4 does not. Zero or less turns it off, and so does missing progress data.
    if (strt > 0 && progress != nullptr && progress->Level() >= strt)
        (void)StartRoutine(ScrollToFirstRowRoutine());
}

// With the beginner pack due, the column opens on its first row.
engine::Routine OldStorePopup::ScrollToFirstRowRoutine() {
    // The snap position is worked out from the sizes of the rows, which are known only after the
    // frame's layout.
    co_await engine::WaitForEndOfFrame();
    auto* scroll = GetComponentInChildren<engine::ui::ScrollRect>();
    if (scroll == nullptr || !scroll->content) co_return;
    engine::ui::RectTransform* first = nullptr;
    // Stops at the first child that is a RectTransform, skipping other kinds; an empty column
    // leaves the scroll position alone.
    for (int i = 0; i < scroll->content->childCount() && first == nullptr; ++i)
        first = dynamic_cast<engine::ui::RectTransform*>(scroll->content->GetChild(i));
    if (first == nullptr) co_return;
    const engine::Vector2 at = Default::Extensions::GetSnapToPositionToBringChildIntoView(*scroll, *first);
    scroll->content->SetAnchoredPosition(at);
}

void OldStorePopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    Close();
}

void OldStorePopup::Close() {
    CloseStore(*this);
}

// ---- confirmation ----

void StorePurchaseConfirmPopup::SetArguments(const PopupArgs& args) {
    // Captions are set before the arguments are checked, so the buttons are labelled even when
    // nothing else can be filled in.
    for (auto& button : buttons)
        if (button) button->SetText(Localizator::localized("collect"));
    if (args.empty()) return;
    // The type must match exactly: an offer passed as a plain number gives null here, and the form
    // is left untouched.
    const auto* offer = std::any_cast<Data::StoreOfferType>(&args[0]);
    if (!offer) return;
    if (args.size() >= 3) {
        const auto* type = std::any_cast<Data::CurrencyType>(&args[1]);
        const auto* granted = std::any_cast<double>(&args[2]);
        // Both casts must succeed for the amount form. With fewer than three arguments, or a
        // currency or amount of another type, the information form is used; an amount passed as an
        // int rather than a double is such a case.
        if (type && granted) {
            Setup(*offer, *type, *granted,
                  *type == Data::CurrencyType::Hard ? MoneyBlastType::Hard : MoneyBlastType::Soft);
            return;
        }
    }
    Setup(*offer);
}

// Fills the amount form. Each Setup switches its own labels on and the other form's off, so the
// popup shows the right set even if it was filled the other way before. A grant of 12500 reads +12
// 500.
void StorePurchaseConfirmPopup::Setup(Data::StoreOfferType offer, Data::CurrencyType type, double granted,
                                      MoneyBlastType moneyEffectType) {
    storeOfferType = offer;
    SetHeader(offer);
    currencyType = type;
    amount = granted;
    if (infoLabel) infoLabel->gameObject()->SetActive(false);
    if (amountLabel) {
        amountLabel->gameObject()->SetActive(true);
        amountLabel->SetText("+" + SpaceDigits(granted));
    }
    if (currencyIcon) {
        currencyIcon->gameObject()->SetActive(true);
        currencyIcon->sprite = type == Data::CurrencyType::Soft ? softIcon : hardIcon;
    }
    SetMoneyEffect(moneyEffectType);
    // Turns the money burst on for closing; the other Setup turns it off, since it has no amount
    // to celebrate.
    SetMoneyEffectOnClose(true);
}

void StorePurchaseConfirmPopup::Setup(Data::StoreOfferType offer) {
    // Has to be set before GetInfoText is called below, because the text depends on the stored
    // offer type.
    storeOfferType = offer;
    SetHeader(offer);
    amount = 0;
    if (amountLabel) amountLabel->gameObject()->SetActive(false);
    if (currencyIcon) currencyIcon->gameObject()->SetActive(false);
    if (infoLabel) {
        infoLabel->gameObject()->SetActive(true);
        infoLabel->SetText(GetInfoText());
    }
    SetMoneyEffectOnClose(false);
}

void StorePurchaseConfirmPopup::SetHeader(Data::StoreOfferType offer) {
    // Fetched on first use, so a catalogue assigned earlier is kept. If there is none, the icon
    // name stays empty and the header is hidden.
    if (setup == nullptr) setup = StoreOfferSetup::Instance();
    if (!headerIcon) return;
    const std::string icon = setup != nullptr ? setup->GetIcon(offer) : std::string();
    headerIcon->sprite = icon;
    // An offer without a picture leaves the header empty rather than a blank box.
    headerIcon->gameObject()->SetActive(!icon.empty());
}

// The beginner pack names itself; any other offer says what it was, in the player's words.
std::string StorePurchaseConfirmPopup::GetInfoText() const {
    const std::string text = storeOfferType == Data::StoreOfferType::BeginnerPack
                                 ? Localizator::localized("start_pack_header")
                                 : Localizator::localized("store_granted");
    // The upper-casing goes through the localisation helper, applied to the already translated
    // text.
    return Kestrova::Localization::LocalizeTextCulture::ToUpper(text);
}

void StorePurchaseConfirmPopup::OnCollectButtonClick() {
    // The button, the shade and the escape key all lead here, so a second press during the closing
    // animation would otherwise report the same purchase twice.
    if (IsClosing()) return;
    // Everything was credited with the grant; collecting tells analytics and closes.
    if (storeOfferType == Data::StoreOfferType::BeginnerPack) {
        OnBeginnerPackOpenedEvent.Invoke();
    } else if (currencyType == Data::CurrencyType::Hard &&
               storeOfferType != Data::StoreOfferType::BitsForAds) {
        // Reports the hard currency amount under the offer's name. Hard currency earned from ads
        // is left out, as it was not bought, and soft currency is never reported here.
        FirebaseAnalytics::SendBuyBitzEvent(std::string(Data::ToString(storeOfferType)), amount);
    }
    Hide();
    CustomeSoundController::PlayButton();
    // Tells listeners that the player closed this popup; it is raised after Hide has been called.
    OnPopupClosedManuallyEvent.Invoke(popupType);
}

// ---- registration ----

void RegisterStorePopups() {
    using engine::reflect::ComponentRegistry;
    // Ties each type to the registry so it can be created by name from data. A new store component
    // needs its own line here.
    ComponentRegistry::Register<StorePopup>();
    ComponentRegistry::Register<OldStorePopup>();
    ComponentRegistry::Register<StorePurchaseConfirmPopup>();
    ComponentRegistry::Register<StoreItemBase>();
    ComponentRegistry::Register<StoreItemAds>();
    ComponentRegistry::Register<StoreItemExchange>();
    ComponentRegistry::Register<StoreItemIAP>();
    ComponentRegistry::Register<StoreItemNoAds>();
    ComponentRegistry::Register<StoreItemStartPack>();
    ComponentRegistry::Register<BeginnerPackOfferPopup>();
    ComponentRegistry::Register<UIMarker>();
    ComponentRegistry::Register<PackOfferPopup>();
    ComponentRegistry::Register<UIStorePackItem>();
    ComponentRegistry::Register<StorePacksPage>();
    ComponentRegistry::Register<BeginnerPackController>();
    // Registered under an explicit name that includes its namespace, so data must refer to it in
    // that form.
    ComponentRegistry::Register<Offers::OffersController>("Offers::OffersController");
    UIController::SubscribeStore();
}

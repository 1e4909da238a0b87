/*
 * Implements the store's rows: a rewarded video, exchanges of hard currency for income, product
 * packs, ad removal and the beginner pack. Init subscribes a row and fills its labels; rows whose
 * state can change while the store is open also listen to the metronome and refresh on each tact.
 * The video and exchange rows credit the live player record, save it and then raise the shared
 * OnSuccessEvent, while the product rows hand a key to StorePurchases. A row's listeners are
 * dropped when a scene preload is announced or the row is destroyed.
 */
#include "services/store/StoreItems.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/InternetConnection.h"
#include "core/MainController.h"
#include "core/Metronome.h"
#include "data/config/Constants.h"
#include "data/config/RemoteConfig.h"
#include "data/helpers/Extensions.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "engine/Debug.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "progression/offers/BeginnerPackController.h"
#include "services/AdsBehaviour.h"
#include "services/AdsPlacement.h"
#include "services/Analitics.h"
#include "services/FirebaseAnalytics.h"
#include "services/store/StorePrice.h"
#include "services/store/StorePurchases.h"
#include "ui/UIController.h"

using Kestrova::Localization::Localizator;

namespace Data {
// The value indexes the name table, so both must keep the same order: HardToSoft_2 is 6 and
// names[6] is its name. A value outside the table, negative ones included since the cast makes
// them huge, reads as BitsForAds.
std::string_view ToString(StoreOfferType v) {
    const auto i = static_cast<std::size_t>(v);
    const auto& names = engine::reflect::EnumNames<StoreOfferType>::names;
    return i < std::size(names) ? names[i] : std::string_view("BitsForAds");
}
}  // namespace Data

namespace {

// Without a player record the balance counts as 0, so no positive price is affordable.
double Hard() {
    const auto* resources = PlayerData::ResourcesWrapper();
    return resources ? resources->HardCurrency() : 0.0;
}

std::string StorePrice(const std::string& productKey) {
    return StorePriceText(productKey);
}

}  // namespace

// ---- base ----

void StoreItemBase::Init() {
    // Init may run again on a row that is still subscribed; the flag in Subscribe keeps the
    // listeners from being added twice.
    Subscribe();
    RefreshLabels();
}

std::string StoreItemBase::GetAmountString() {
    const int language = static_cast<int>(Localizator::Language());
    // Comparing bits rather than values lets a NaN match itself, so it is not formatted again on
    // each refresh; it also tells 0.0 from -0.0. The stored language starts at -1, which makes the
    // first call format even an amount of 0, as long as no language has that value.
    if (language != amountTextLanguage_ ||
        std::bit_cast<std::uint64_t>(amount) != std::bit_cast<std::uint64_t>(amountTextFor_)) {
        amountText_ = Default::Extensions::Formatted(amount);
        amountTextFor_ = amount;
        amountTextLanguage_ = language;
    }
    return amountText_;
}

void StoreItemBase::Subscribe() {
    if (isSubscribed) return;
    // Leaving the scene unsubscribes the row through this listener, and OnDestroy does the same;
    // whichever comes second finds the flag cleared and returns.
    MainController::PreloadSceneEvent.Add(this, &StoreItemBase::Unsubscribe);
    OnSubscribe();
    isSubscribed = true;
}

void StoreItemBase::Unsubscribe() {
    if (!isSubscribed) return;
    MainController::PreloadSceneEvent.Remove(this, &StoreItemBase::Unsubscribe);
    OnUnsubscribe();
    isSubscribed = false;
}

void StoreItemBase::RefreshLabels() {
    if (isAutoAmount) {
        // Set before the text is built, because GetAmountString formats the field. It is updated
        // even without a label, since the video reward is paid from it. With isAutoAmount off, the
        // field keeps its value.
        amount = GetAmountInt();
        if (amountLabel) amountLabel->SetText(GetAmountString());
    }
    if (isAutoPrice && priceLabel) priceLabel->SetText(GetPrice());
}

// Only announces the grant; the caller must have credited the amount already.
void StoreItemBase::OnSuccess(Data::CurrencyType currency, double granted) {
    OnSuccessEvent.Invoke(storeOfferType, currency, granted);
}

bool StoreItemBase::BuyProduct(const std::string& productKey) {
    // Every result other than Success becomes false. The rows below ignore the answer and do not
    // raise OnSuccess themselves.
    return StorePurchases::Buy(productKey) == StorePurchases::Result::Success;
}

// ---- rewarded video ----

void StoreItemAds::OnSubscribe() {
    Metronome::TactPassedEvent.Add(this, &StoreItemAds::RefreshAdsButton);
}
void StoreItemAds::OnUnsubscribe() {
    Metronome::TactPassedEvent.Remove(this, &StoreItemAds::RefreshAdsButton);
}

void StoreItemAds::Init() {
    // The base part comes first: it computes the amount that a finished video will pay.
    StoreItemBase::Init();
    for (auto* b : {adsButton.get(), bigButton.get(), adsNotActiveButton.get()})
        if (b) b->Deactivate(false);
    if (adsButton) {
        adsButton->Show();
        adsButton->SetText(Localizator::localized("store_watch"));
    }
    if (adsNotActiveButton) adsNotActiveButton->Hide();
    // The tick refreshes it each second; the store does not open on a second of grey.
    RefreshAdsButton();
}

double StoreItemAds::GetAmountInt() {
    return Data::Constants::HardMoneyAmountForInterstitial();
}

void StoreItemAds::RefreshAdsButton() {
    const auto* settings = PlayerData::PlayerSettingsWrapper();
    // Missing settings count as no video, so the buttons stay inactive until the player record is
    // there.
    const bool active = settings && !settings->NoAds() && AdsBehaviour::CanShowRewardVideo();
    for (auto* b : {adsButton.get(), adsNotActiveButton.get(), bigButton.get()})
        if (b) b->SetActive(active);
}

void StoreItemAds::OnClick() {
    const auto* settings = PlayerData::PlayerSettingsWrapper();
    // Asked again here because the buttons show the state of the last tact, and a video may have
    // gone since.
    if (!settings || settings->NoAds() || !AdsBehaviour::CanShowRewardVideo()) return;
    // The reward callback runs later, when the row may no longer exist, so it holds a ref and
    // tests it before reading any field.
    engine::Ref<StoreItemAds> self(this);
    AdsBehaviour::ShowRewardInterstitial(
        [self] {
            if (!self) return;
            // Credited when the video ends, not when the confirmation is collected.
            const double granted = self->amount;
            if (auto* resources = PlayerData::ResourcesWrapper())
                resources->AddCurrency(Data::CurrencyType::Hard, granted);
            // A failed save is only logged; the credit stays in the live record and the
            // confirmation still follows.
            if (!PlayerData::Save())
                engine::Debug::LogWarning("StoreItemAds: the save after the reward failed");
            engine::Debug::Log("onSuccess");
            self->OnSuccess(self->currencyType, granted);
        },
        nullptr, AdsPlacement(Data::AdsPlacementFirebase::ShopBitz, Data::AdsPlacementVellitune::FreeBitz));
}

// ---- exchange ----

int StoreItemExchange::Price() const {
    // The enum's value is the index into the balance table, so reordering the enum would change
    // the prices.
    return Data::Constants::HardToSoftOfferAmount(static_cast<int>(offerType));
}

void StoreItemExchange::Init() {
    StoreItemBase::Init();
    // The exchange adds no tact listener, so its labels and button state date from this call.
    // OnClick therefore works out price, balance and amount afresh.
    CheckButtonActivity();
    if (timeLabel)
        timeLabel->SetText(engine::FormatOrKeep(
            Localizator::localized("income_by_time"),
            {int64_t{Data::Constants::HardToSoftOfferTime(static_cast<int>(offerType))}}));
}

std::string StoreItemExchange::GetPrice() {
    return Default::Extensions::Formatted(Price());
}

double StoreItemExchange::GetAmountInt() {
    auto* resources = PlayerData::ResourcesWrapper();
    if (!resources) return 0;
    // The balance table gives the exchange in hours of income; the income is per second.
    const double seconds = 3600.0 * Data::Constants::HardToSoftOfferTime(static_cast<int>(offerType));
    // A double all the way: late-game incomes are far beyond 32 bits.
    const double value = seconds * resources->Economics().SimpleActiveIncome();
    // Whole units only: 2 hours at 1.5 per second give 7200 * 1.5 = 10800, while 1 hour at 0.0001
    // gives 0.36 and becomes 0. NaN, infinite and negative results also become 0, so they never
    // reach the balance.
    return std::isfinite(value) && value > 0 ? std::floor(value) : 0.0;
}

void StoreItemExchange::CheckButtonActivity() {
    // A balance equal to the price is enough; OnClick applies the same limit.
    const bool active = Price() <= Hard();
    if (button) button->SetActive(active);
    if (bigButton) bigButton->SetActive(active);
}

void StoreItemExchange::OnClick() {
    auto* resources = PlayerData::ResourcesWrapper();
    const int price = Price();
    // A price of 0 or less is refused, so an exchange without a proper price cannot be had for
    // nothing.
    if (!resources || price <= 0 || price > Hard()) return;
    // Income may have grown since the label was written; the field is set again so that the credit
    // and the confirmation use one figure.
    amount = GetAmountInt();
    // Charge and credit in one step of the live record, then one save: a kill leaves both or neither.
    if (!resources->RemoveCurrency(Data::CurrencyType::Hard, price)) return;
    resources->AddCurrency(currencyType, amount);
    if (auto* statistic = PlayerData::StatisticWrapper()) statistic->AddCurrencyExchangeCount(1);
    if (!PlayerData::Save())
        engine::Debug::LogWarning("StoreItemExchange: the save after the exchange failed");
    // Reported only after the charge went through, so refused clicks are not counted as purchases.
    FirebaseAnalytics::SendBuyCashEvent(std::string(Data::ToString(storeOfferType)), price);
    Analitics::HardPurchase(Data::HardPlace::TimeMachine, price);
    OnSuccess(currencyType, amount);
}

// ---- hard-currency pack ----

void StoreItemIAP::OnSubscribe() {
    Metronome::TactPassedEvent.Add(this, &StoreItemIAP::RefreshByConnection);
}
void StoreItemIAP::OnUnsubscribe() {
    Metronome::TactPassedEvent.Remove(this, &StoreItemIAP::RefreshByConnection);
}

void StoreItemIAP::Init() {
    // Clicks are ignored until RefreshByConnection has checked the network.
    isAvailable = false;
    if (iapButton) iapButton->Deactivate(false);
    if (bigButton) bigButton->Deactivate(false);
    StoreItemBase::Init();
    RefreshByConnection();
}

std::string StoreItemIAP::GetPrice() {
    // The enum's name doubles as the product key: hardpack2 has the value 1 and names[1] is
    // "hardpack2". There is no range check, so offerType must be one of the declared values.
    return StorePrice(
        std::string(engine::reflect::EnumNames<Data::BitsOfferType>::names[static_cast<int>(offerType)]));
}

double StoreItemIAP::GetAmountInt() {
    return Data::Constants::IAPHardAmount(static_cast<int>(offerType));
}

void StoreItemIAP::RefreshByConnection() {
    isAvailable = InternetConnection::IsConnectedNow();
    if (iapButton) iapButton->SetActive(isAvailable);
    if (bigButton) bigButton->SetActive(isAvailable);
    // Labels are written on each tact whether online or not, so a price that changes while the
    // store is open shows up without reopening it.
    RefreshLabels();
}

void StoreItemIAP::OnClick() {
    // Uses the flag from the last refresh, in step with what the buttons show, rather than asking
    // for the connection again.
    if (!isAvailable) return;
    BuyProduct(
        std::string(engine::reflect::EnumNames<Data::BitsOfferType>::names[static_cast<int>(offerType)]));
}

// ---- no ads ----

void StoreItemNoAds::OnSubscribe() {
    Metronome::TactPassedEvent.Add(this, &StoreItemNoAds::RefreshByConnection);
}
void StoreItemNoAds::OnUnsubscribe() {
    Metronome::TactPassedEvent.Remove(this, &StoreItemNoAds::RefreshByConnection);
}

void StoreItemNoAds::Init() {
    StoreItemBase::Init();
    RefreshByConnection();
}

std::string StoreItemNoAds::GetPrice() {
    return StorePrice(noAdsId);
}

void StoreItemNoAds::RefreshByConnection() {
    // Offline, the method stops before the ownership check and the labels: the row stays visible
    // with its last price and an inactive button.
    if (!InternetConnection::IsConnectedNow()) {
        if (buyButton) buyButton->SetActive(false);
        return;
    }
    const auto* settings = PlayerData::PlayerSettingsWrapper();
    // Ads are already off for good in this case, so the row is hidden instead of offered again.
    if (settings && settings->NoAdsAll()) {
        gameObject()->SetActive(false);
        return;
    }
    RefreshLabels();
    if (buyButton) buyButton->SetActive(true);
}

void StoreItemNoAds::OnClick() {
    if (!InternetConnection::IsConnectedNow()) return;
    // Copied before the popup closes, since closing may destroy this row and its noAdsId.
    // BuyProduct is static and needs nothing else from the row.
    const std::string key = noAdsId;
    UIController::CloseStorePopup();
    BuyProduct(key);
}

// ---- beginner pack ----

void StoreItemStartPack::OnSubscribe() {
    // The tact listener has its own flag because Init can drop it directly while the base still
    // counts the row as subscribed; the later Unsubscribe then finds nothing left to remove.
    if (isMertonomeSubscribed) return;
    Metronome::TactPassedEvent.Add(this, &StoreItemStartPack::RefreshByConnection);
    isMertonomeSubscribed = true;
}

void StoreItemStartPack::OnUnsubscribe() {
    if (!isMertonomeSubscribed) return;
    Metronome::TactPassedEvent.Remove(this, &StoreItemStartPack::RefreshByConnection);
    isMertonomeSubscribed = false;
}

bool StoreItemStartPack::IsAvailable() {
    const int strt = RemoteConfig::RemoteConfig::GetValue("beginner_pack_strt");
    // A remote value of 0 or less switches the row off, even for players who own the pack.
    if (strt <= 0) return false;
    const auto* progress = PlayerData::ProgressWrapper();
    // Owners keep the row so that it can show the bought mark. For others, with a start value of
    // 5, level 4 at prestige index 1 is too early, level 5 is enough, and prestige index 2
    // qualifies at any level.
    return BeginnerPackController::IsBought() ||
           (progress && (progress->PrestigeIndex() > 1 || progress->Level() >= strt));
}

std::string StoreItemStartPack::GetPrice() {
    return StorePrice("beginnerpack");
}

void StoreItemStartPack::Init() {
    // The base Init is not called: an unavailable or bought pack must leave before subscribing and
    // refreshing.
    if (!IsAvailable()) {
        gameObject()->SetActive(false);
        return;
    }
    const bool taken = BeginnerPackController::IsBought();
    engine::Debug::Log(std::string("StoreItemStartPack: isBought = ") + (taken ? "True" : "False"));
    gameObject()->SetActive(true);
    isAvailable = false;
    if (iapButton) iapButton->Deactivate(false);
    if (bigButton) bigButton->Deactivate(false);
    if (timer) timer->SetText("");
    if (boughtButton) boughtButton->SetActive(taken);
    if (iapButton) iapButton->gameObject()->SetActive(!taken);
    if (taken) {
        // A bought pack has no price or countdown to update, so only the tact listener is removed;
        // the scene listener, if added earlier, stays until Unsubscribe.
        OnUnsubscribe();
        return;
    }
    Subscribe();
    RefreshLabels();
    RefreshByConnection();
}

void StoreItemStartPack::RefreshByConnection() {
    // A purchase made while the store is open turns the buttons inactive at the next tact; the
    // swap to the bought mark is made in Init.
    isAvailable = InternetConnection::IsConnectedNow() && !BeginnerPackController::IsBought();
    if (iapButton) iapButton->SetActive(isAvailable);
    if (bigButton) bigButton->SetActive(isAvailable);
    RefreshLabels();
    RefreshTimer();
}

void StoreItemStartPack::RefreshTimer() {
    if (!timer) return;
    const std::string t = BeginnerPackController::GetOfferSaleTime();
    // An empty time clears the label. Otherwise the localized sale text, filled with 50, is
    // followed by the remaining time in red.
    timer->SetText(t.empty() ? std::string()
                             : engine::FormatOrKeep(Localizator::localized("sale"), {int64_t{50}}) +
                                   " <color=#FF5959>" + t + "</color>");
}

void StoreItemStartPack::OnClick() {
    if (!isAvailable) return;
    BuyProduct("beginnerpack");
}

/*
 * Checks the store's rows, tiles and popups against the player's record, the simulated store and
 * the game's language: what an exchange pays, when a purchase is granted, which store opens, and
 * how prices are written and coloured. A test creates the object, sets the balance, income,
 * language or store outcome it needs, calls Init, and then acts through a click, a purchase or a
 * tact of the metronome. Popups and the live metronome need engine::Runtime::Run to move time
 * forward. Language, preferences, reachability and the static events outlive a single object, so
 * handlers are removed and a changed language is set back to English.
 */
#include "services/store/StoreItems.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/CoreTestEnvironment.h"
#include "core/Metronome.h"
#include "core/TimeSyncer.h"
#include "engine/WebRequest.h"
#include "platform/StoreStandIn.h"
#include "services/store/StorePrice.h"
#include "data/localization/Localizator.h"
#include "engine/Preferences.h"
#include "data/config/Constants.h"
#include "data/helpers/Extensions.h"
#include "data/save/PlayerData.h"
#include "engine/GameObject.h"
#include "data/config/RemoteConfig.h"
#include "engine/Instantiate.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "progression/badges/UIMarker.h"
#include "ui/UIController.h"
#include "ui/popups/PackOfferPopup.h"
#include "ui/popups/StorePopup.h"
#include "ui/popups/StorePopupPacks.h"
#include "engine/Object.h"
#include "ui/popups/UIPopupController.h"

namespace {

// Gives each test a loaded record that is already on disk and past the first session, because a
// restart keeps what the record holds only from then on.
class StoreRows : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        ASSERT_TRUE(PlayerData::Load());
        PlayerData::ProgressWrapper()->IsFirstSession(false);
        ASSERT_TRUE(PlayerData::Save());
    }
    // Asks PlayerData for the wrapper on each call instead of holding on to one, so a check made
    // after Restart looks at the record as it was read again.
    static PlayerSaveData::ResourcesDataWrapper& Resources() { return *PlayerData::ResourcesWrapper(); }
    // Loading again replaces the live record with the one on disk, so a change that was not saved
    // is lost, as it would be if the game were killed.
    static void Restart() { ASSERT_TRUE(PlayerData::Load()); }
};

TEST_F(StoreRows, AKillAroundTheExchangeLeavesBothOrNeither) {
    auto* row = engine::GameObject::Create("Exchange")->AddComponent<StoreItemExchange>();
    row->currencyType = Data::CurrencyType::Soft;
    row->Init();
    // The row keeps its default offer, whose price is that of index 0 in the table. Adding exactly
    // this much makes sure the balance covers one exchange.
    const double price = Data::Constants::HardToSoftOfferAmount(0);
    Resources().AddCurrency(Data::CurrencyType::Hard, price);
    ASSERT_TRUE(PlayerData::Save());
    const double soft = Resources().SoftCurrency();
    const double hard = Resources().HardCurrency();

    // Killed before the exchange wrote anything: neither.
    Resources().RemoveCurrency(Data::CurrencyType::Hard, price);
    // The price was taken in memory with no save after it, so reading the disk again must bring it
    // back.
    Restart();
    EXPECT_EQ(Resources().HardCurrency(), hard);
    EXPECT_EQ(Resources().SoftCurrency(), soft);

    // The exchange itself ends on disk: killed right after it, the next start has both.
    row = engine::GameObject::Create("Exchange")->AddComponent<StoreItemExchange>();
    row->currencyType = Data::CurrencyType::Soft;
    row->Init();
    // No exchange pays a negative amount, so if the event never fires the value stays at -1 and
    // the last check fails.
    double shown = -1;
    // The handler writes to a local variable by reference, so it has to be removed before the test
    // ends.
    const int token = StoreItemBase::OnSuccessEvent.Add([&](auto, auto, double amount) { shown = amount; });
    row->OnClick();
    StoreItemBase::OnSuccessEvent.Remove(token);
    // Nothing here saves between the click and the restart, so the new balances can only come from
    // what the exchange itself put on disk.
    Restart();
    EXPECT_EQ(Resources().HardCurrency(), hard - price);
    EXPECT_EQ(Resources().SoftCurrency(), soft + shown);
    EXPECT_GE(shown, 0.0);
}

TEST_F(StoreRows, AnExchangeAmountIsNotCappedAt32Bits) {
    // An income this large pushes the payout past 4,294,967,295, the highest unsigned 32-bit
    // value, which the 4.3e9 bound below lies just above.
    Resources().Economics().SetBaseIncome(1e12);
    // The active income is worked out again after the base changes, since the payout is counted
    // from the active income.
    Resources().Economics().CalculateActiveIncome();
    auto* row = engine::GameObject::Create("Exchange")->AddComponent<StoreItemExchange>();
    row->Init();
    EXPECT_GT(row->GetAmountInt(), 4.3e9);
}

// The table gives each exchange in hours of income: the amount is that many hours of the simple active
// income a second, and the label names the hours.
TEST_F(StoreRows, AnExchangePaysTheHoursOfIncomeItsTableGivesAndSaysSo) {
    Resources().Economics().SetBaseIncome(12.5);
    Resources().Economics().CalculateActiveIncome();
    const double income = Resources().Economics().SimpleActiveIncome();
    // With no income every expected amount would be zero, and the comparison below would prove
    // nothing about the hours.
    ASSERT_GT(income, 0.0);
    const struct {
        Data::CurrencyExchangeType type;
        int hours;
        const char* label;
    } cases[] = {{Data::CurrencyExchangeType::HardToSoft_1, 1, "1 hour of income"},
                 {Data::CurrencyExchangeType::HardToSoft_2, 4, "4 hours of income"},
                 {Data::CurrencyExchangeType::HardToSoft_3, 12, "12 hours of income"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hours);
        EXPECT_EQ(Data::Constants::HardToSoftOfferTime(static_cast<int>(c.type)), c.hours);
        auto* row = engine::GameObject::Create("Exchange")->AddComponent<StoreItemExchange>();
        row->offerType = c.type;
        // The label is attached before Init, which is the call that writes the hours into it.
        row->timeLabel = engine::GameObject::Create("Info")->AddComponent<engine::ui::Text>();
        row->Init();
        // The hours become seconds and the fraction is dropped: at an income of 12.5 a second, 4
        // hours would pay 4 * 3600 * 12.5 = 180000.
        EXPECT_DOUBLE_EQ(row->GetAmountInt(), std::floor(c.hours * 3600.0 * income));
        EXPECT_EQ(row->timeLabel->GetText(), c.label);
    }
}

TEST_F(StoreRows, AnEquipmentBadgeLightsWhenAffordableAndGoesOutWhenBought) {
    engine::GameObject* button = engine::GameObject::Create("Button");
    engine::GameObject* badge = engine::GameObject::Create("Badge");
    badge->transform()->SetParent(button->transform());
    auto* marker = button->AddComponent<UIMarker>();
    marker->markerType = PopupType::equipment;
    marker->markerIcon = badge->AddComponent<engine::ui::Image>();
    marker->Init();
    EXPECT_FALSE(badge->activeSelf());
    auto& equipments = PlayerData::ProgressWrapper()->Equipments();
    const double price = equipments.GetEquipmentPrice(Data::EquipmentType::Mouse);
    Resources().AddCurrency(Data::CurrencyType::Soft, price);
    // Raising the event by hand makes the marker look at the balance again without a running
    // metronome or any game time.
    Metronome::CustomTactPassedEvent.Invoke();
    EXPECT_TRUE(badge->activeSelf());
    // The purchase is done by hand in two steps, payment and then delivery, so the balance falls
    // back and the mouse counts as owned before the next tact.
    Resources().RemoveCurrency(Data::CurrencyType::Soft, price);
    equipments.AddEquipment(Data::EquipmentType::Mouse);
    Metronome::CustomTactPassedEvent.Invoke();
    // The first check ties the badge to the marker's own answer and the second fixes that answer
    // as false, so together they require the badge to be out.
    EXPECT_EQ(badge->activeSelf(), marker->CanBuyAnyEquipment());
    EXPECT_FALSE(marker->CanBuyAnyEquipment());
}

TEST_F(StoreRows, APackRowGrantsOnlyWhenOnlineAndTheStoreConfirms) {
    auto* row = engine::GameObject::Create("Pack")->AddComponent<StoreItemIAP>();
    row->offerType = Data::BitsOfferType::hardpack3;
    struct Case {
        bool online;
        const char* outcome;
        bool grants;
    };
    // The offline case is also told "success", so the refusal there has to come from the
    // connection and not from the store. Online, each of the three outcomes is tried once.
    const Case cases[] = {
        {false, "success", false}, {true, "cancel", false}, {true, "fail", false}, {true, "success", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outcome) + (c.online ? " online" : " offline"));
        engine::Reachability::SetForTests(
            c.online ? engine::Reachability::NetworkReachability::ReachableViaLocalAreaNetwork
                     : engine::Reachability::NetworkReachability::NotReachable);
        // Reachability and this flag are set to the same answer, so the row cannot find one saying
        // online and the other offline.
        TimeSyncer::HasInternetConnection = c.online;
        // Init comes after the connection is set, because the row's availability is read straight
        // after it.
        row->Init();
        EXPECT_EQ(row->isAvailable, c.online);
        const double before = Resources().HardCurrency();
        platform::StoreStandIn::SetNextOutcome(c.outcome);
        row->TryBuy();
        platform::StoreStandIn::SetNextOutcome("");
        // The amounts are indexed from zero, so hardpack3 is found at index 2.
        EXPECT_EQ(Resources().HardCurrency() - before, c.grants ? Data::Constants::IAPHardAmount(2) : 0.0);
    }
    // The override is static and would otherwise carry over into later tests.
    engine::Reachability::ClearOverride();
}

TEST_F(StoreRows, TheRemoteShopModePicksTheTabbedOrTheOlderStore) {
    auto* registry = engine::Instantiate("Popups/PopupLayer")->GetComponent<UIPopupController>();
    registry->Init();
    // Both modes run in one session, so the choice must be made anew at each opening and not
    // remembered from the first.
    for (const int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        engine::Preferences::SetInt("shop_mode", mode);
        BasePopup* store = UIController::OpenStorePopup(1);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetPopupType(), mode ? PopupType::StorePopup : PopupType::OldStorePopup);
        UIController::CloseStorePopup();
        // One second in steps of a sixtieth gives the popup time to finish closing. Otherwise it
        // would still count as open, here and when the next mode opens its store.
        engine::Runtime::Run(1.0, 1.0 / 60.0);
        EXPECT_FALSE(BasePopup::IsOpened());
    }
}

TEST_F(StoreRows, APackOfferThatCannotBeBoughtReportsNoAcceptanceAndBuysNothing) {
    auto* registry = engine::Instantiate("Popups/PopupLayer")->GetComponent<UIPopupController>();
    registry->Init();
    // The remote configuration supplies the priced packs, so it has to be ready before the offer
    // looks its pack up.
    RemoteConfig::RemoteConfig::Init();
    // std::any keeps the exact type it is given, so the name is wrapped in a std::string; a bare
    // literal would be stored as a character pointer.
    auto* offer = static_cast<PackOfferPopup*>(
        registry->ShowPopupByType(PopupType::PackOfferPopup, {std::any(std::string("Deep"))}));
    ASSERT_NE(offer, nullptr);
    // The offer must really have found its pack. Otherwise the click below would do nothing for
    // the wrong reason.
    ASSERT_TRUE(offer->packInfo.has_value())
        << StorePacksController::GetAllAvailablePacks().size() << " packs, "
        << RemoteConfig::RemoteConfig::GetPacks().size() << " priced";
    const double hard = Resources().HardCurrency();
    int bought = 0;
    const int token = PackOfferPopup::OnBought.Add([&] { ++bought; });
    offer->OnBuyClick();
    PackOfferPopup::OnBought.Remove(token);
    EXPECT_EQ(bought, 0);
    EXPECT_EQ(Resources().HardCurrency(), hard);
    // A pack that is not offered closes the offer at once.
    engine::Runtime::Run(2.0, 1.0 / 60.0);
    BasePopup* missing =
        registry->ShowPopupByType(PopupType::PackOfferPopup, {std::any(std::string("Orlayne"))});
    engine::Runtime::Run(1.0, 1.0 / 60.0);
    // The offer may never have opened, may already be hidden or may still be closing. The null
    // test comes first because the other two use the pointer.
    EXPECT_TRUE(missing == nullptr || !missing->gameObject()->activeSelf() || missing->IsClosing());
}

}  // namespace

namespace {

TEST_F(StoreRows, MoneyPricesAreWrittenAsTheGamesLanguageWritesThem) {
    using Kestrova::Localization::Localizator;
    using Kestrova::Localization::SystemLanguage;
    // The languages differ in two ways: where the euro sign stands and whether a point or a comma
    // parts the cents. A product the store does not know gives an empty text, not a zero price.
    const struct {
        SystemLanguage language;
        const char* product;
        const char* text;
    } cases[] = {
        {SystemLanguage::English, "hardpack1", "€0.99"},
        {SystemLanguage::English, "hardpack4", "€19.99"},
        {SystemLanguage::Korean, "noads_2", "€2.99"},
        {SystemLanguage::Russian, "hardpack1", "0,99 €"},
        {SystemLanguage::French, "hardpack4", "19,99 €"},
        {SystemLanguage::Portuguese, "beginnerpack", "1,99 €"},
        {SystemLanguage::Danish, "hardpack2", "4,99 €"},
        {SystemLanguage::English, "no_such_product", ""},
        // Back and forth: each language's own text again, whatever was asked before.
        {SystemLanguage::English, "hardpack1", "€0.99"},
        {SystemLanguage::Russian, "hardpack1", "0,99 €"},
        {SystemLanguage::Russian, "hardpack4", "19,99 €"},
        {SystemLanguage::English, "hardpack4", "€19.99"},
        {SystemLanguage::English, "hardpack1", "€0.99"},
    };
    for (const auto& c : cases) {
        Localizator::SetLanguage(c.language);
        EXPECT_EQ(StorePriceText(c.product), c.text) << c.product << " in " << static_cast<int>(c.language);
    }
    // The language is static, so it is put back for the tests that follow.
    Localizator::SetLanguage(SystemLanguage::English);
}

// A pack row on screen writes its amount and price again at each tact of the metronome: a language
// switched while it shows is in both at the next tact, back and forth.
TEST_F(StoreRows, APackRowsAmountAndPriceFollowTheLanguageAtEachTact) {
    using Kestrova::Localization::Localizator;
    using Kestrova::Localization::SystemLanguage;
    Localizator::SetLanguage(SystemLanguage::English);
    // The labels are made as children of the row's object, so destroying the host at the end takes
    // them with it.
    auto* host = engine::GameObject::Create<engine::ui::RectTransform>("Pack");
    auto* amount = engine::GameObject::Create<engine::ui::RectTransform>("Amount", host->transform())
                       ->AddComponent<engine::ui::Text>();
    auto* price = engine::GameObject::Create<engine::ui::RectTransform>("Price", host->transform())
                      ->AddComponent<engine::ui::Text>();
    auto* row = host->AddComponent<StoreItemIAP>();
    row->offerType = Data::BitsOfferType::hardpack4;
    row->amountLabel = amount;
    row->priceLabel = price;
    row->Init();
    auto* metronome = engine::GameObject::Create("Metronome")->AddComponent<Metronome>();
    // A real metronome drives this test: once active it sends its tacts as Run moves time forward,
    // and nothing else tells the row that the language changed.
    metronome->Activate();
    // Index 3 is hardpack4, counting from zero.
    const double granted = Data::Constants::IAPHardAmount(3);
    const struct {
        SystemLanguage language;
        const char* price;
    } steps[] = {
        {SystemLanguage::Russian, "19,99 €"}, {SystemLanguage::English, "€19.99"},
        {SystemLanguage::French, "19,99 €"},  {SystemLanguage::Korean, "€19.99"},
        {SystemLanguage::Russian, "19,99 €"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(static_cast<int>(step.language));
        Localizator::SetLanguage(step.language);
        // A second of game time is long enough for a tact to pass, so the row has rewritten its
        // texts by the time they are read.
        engine::Runtime::Run(1.0, 1.0 / 60.0);
        EXPECT_EQ(price->text, step.price);
        // The expected text is formatted after the switch, so it follows the same language as the
        // label, while the number behind it must stay the same.
        EXPECT_EQ(amount->text, Default::Extensions::Formatted(granted));
        EXPECT_EQ(row->amount, granted);
    }
    Localizator::SetLanguage(SystemLanguage::English);
    engine::Runtime::Run(1.0, 1.0 / 60.0);
    EXPECT_EQ(price->text, "€19.99");
    // Both objects are destroyed so that neither the metronome nor the row goes on working during
    // later tests.
    engine::DestroyImmediate(metronome->gameObject());
    engine::DestroyImmediate(host);
}

// The open page's tab is lit and cannot be pressed; the other sits dark and can.
TEST_F(StoreRows, TheOpenTabLooksOpen) {
    auto* registry = engine::Instantiate("Popups/PopupLayer")->GetComponent<UIPopupController>();
    registry->Init();
    // Mode 1 selects the tabbed store, which the cast to StorePopup below depends on.
    engine::Preferences::SetInt("shop_mode", 1);
    auto* store = dynamic_cast<StorePopup*>(UIController::OpenStorePopup(0));
    ASSERT_NE(store, nullptr);
    engine::Runtime::Run(1.0, 1.0 / 60.0);
    // With exactly two tabs, 1 - open is always the index of the other one, as the loop below
    // assumes.
    ASSERT_EQ(store->tabs.size(), 2u);
    auto face = [&](int i) {
        return store->tabs[static_cast<std::size_t>(i)]
            .TabButton->gameObject()
            ->GetComponent<UIButtonSetup>()
            ->buttonImage->color;
    };
    // Colour channels run from 0 to 1: high red and green with little blue is a golden yellow,
    // while the dark face is low in all three.
    auto lit = [](engine::Color c) { return c.r > 0.9f && c.g > 0.7f && c.b < 0.4f; };
    auto dark = [](engine::Color c) { return c.r < 0.2f && c.g < 0.2f && c.b < 0.2f; };
    // Going back to the first page shows that a tab which has been dark and pressable is lit and
    // locked again.
    for (const int open : {0, 1, 0}) {
        SCOPED_TRACE(open);
        if (open == 1)
            store->OpenPacks();
        else
            store->OpenCash();
        EXPECT_TRUE(lit(face(open)));
        EXPECT_TRUE(dark(face(1 - open)));
        EXPECT_FALSE(store->tabs[static_cast<std::size_t>(open)].TabButton->interactable);
        EXPECT_TRUE(store->tabs[static_cast<std::size_t>(1 - open)].TabButton->interactable);
    }
    EXPECT_EQ(store->packsController.get(), store->tabs[1].ParentObject->GetComponent<StorePacksPage>())
        << "the packs page is the store's own";
}

}  // namespace

namespace {

// Dark red reads on a pale face, not on green: a tile's price beyond the balance sits on a pale button.
TEST_F(StoreRows, APriceBeyondTheBalanceReadsDarkRedOnAPaleFace) {
    engine::GameObject* object = engine::Instantiate("Popups/PackTile");
    ASSERT_NE(object, nullptr);
    auto* tile = object->GetComponent<UIStorePackItem>();
    auto* button = object->transform()->Find("Button")->gameObject()->GetComponent<UIButtonSetup>();
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(button, nullptr);
    StorePacksController::PackInfo pack;
    pack.Type = Data::SpecVisualGroupType::Deep;
    pack.Price = 75;
    pack.TotalPrice = 120;
    // The balance is emptied first, so it is exactly 74 afterwards whatever the record started
    // with: one short of the price of 75.
    Resources().RemoveCurrency(Data::CurrencyType::Hard, Resources().HardCurrency());
    Resources().AddCurrency(Data::CurrencyType::Hard, 74);
    tile->Init(pack);
    const engine::Color shortFace = button->buttonImage->color;
    EXPECT_GT(tile->price->color.r, 0.6f);
    EXPECT_LT(tile->price->color.g, 0.1f) << "dark red";
    EXPECT_GT(shortFace.r, 0.9f);
    EXPECT_GT(shortFace.g, 0.9f) << "on a pale face";

    // One more makes 75, equal to the price, so a balance that is just enough must count as
    // affordable.
    Resources().AddCurrency(Data::CurrencyType::Hard, 1);
    // The tile is told to look at the balance again; the check does not rely on it noticing the
    // change by itself.
    tile->RefreshPrice();
    // The green channel alone tells the two text colours apart: below 0.1 for the dark red, full
    // for white.
    EXPECT_EQ(tile->price->color.g, 1.0f) << "white";
    EXPECT_EQ(button->buttonImage->color.g, button->GetActiveColor().g) << "on the green face";
    // The pale face had more than 0.9 red, so a value under 0.5 shows that the button really
    // changed its colour.
    EXPECT_LT(button->buttonImage->color.r, 0.5f);
    engine::DestroyImmediate(object);
}

}  // namespace

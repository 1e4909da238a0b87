#include "services/store/StoreItems.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/CoreTestEnvironment.h"
#include "core/Metronome.h"
#include "core/TimeSyncer.h"
#include "engine/WebRequest.h"
#include "platform/StoreStandIn.h"
#include "data/config/Constants.h"
#include "data/save/PlayerData.h"
#include "engine/GameObject.h"
#include "data/config/RemoteConfig.h"
#include "engine/Instantiate.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "progression/badges/UIMarker.h"
#include "ui/UIController.h"
#include "ui/popups/PackOfferPopup.h"
#include "ui/popups/UIPopupController.h"

namespace {

class StoreRows : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        ASSERT_TRUE(PlayerData::Load());
        PlayerData::ProgressWrapper()->IsFirstSession(false);
        ASSERT_TRUE(PlayerData::Save());
    }
    static PlayerSaveData::ResourcesDataWrapper& Resources() { return *PlayerData::ResourcesWrapper(); }
    static void Restart() { ASSERT_TRUE(PlayerData::Load()); }
};

TEST_F(StoreRows, AKillAroundTheExchangeLeavesBothOrNeither) {
    auto* row = engine::GameObject::Create("Exchange")->AddComponent<StoreItemExchange>();
    row->currencyType = Data::CurrencyType::Soft;
    row->Init();
    const double price = Data::Constants::HardToSoftOfferAmount(0);
    Resources().AddCurrency(Data::CurrencyType::Hard, price);
    ASSERT_TRUE(PlayerData::Save());
    const double soft = Resources().SoftCurrency();
    const double hard = Resources().HardCurrency();

    // Killed before the exchange wrote anything: neither.
    Resources().RemoveCurrency(Data::CurrencyType::Hard, price);
    Restart();
    EXPECT_EQ(Resources().HardCurrency(), hard);
    EXPECT_EQ(Resources().SoftCurrency(), soft);

    // The exchange itself ends on disk: killed right after it, the next start has both.
    row = engine::GameObject::Create("Exchange")->AddComponent<StoreItemExchange>();
    row->currencyType = Data::CurrencyType::Soft;
    row->Init();
    double shown = -1;
    const int token = StoreItemBase::OnSuccessEvent.Add([&](auto, auto, double amount) { shown = amount; });
    row->OnClick();
    StoreItemBase::OnSuccessEvent.Remove(token);
    Restart();
    EXPECT_EQ(Resources().HardCurrency(), hard - price);
    EXPECT_EQ(Resources().SoftCurrency(), soft + shown);
    EXPECT_GE(shown, 0.0);
}

TEST_F(StoreRows, AnExchangeAmountIsNotCappedAt32Bits) {
    Resources().Economics().SetBaseIncome(1e12);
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
        row->timeLabel = engine::GameObject::Create("Info")->AddComponent<engine::ui::Text>();
        row->Init();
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
    Metronome::CustomTactPassedEvent.Invoke();
    EXPECT_TRUE(badge->activeSelf());
    Resources().RemoveCurrency(Data::CurrencyType::Soft, price);
    equipments.AddEquipment(Data::EquipmentType::Mouse);
    Metronome::CustomTactPassedEvent.Invoke();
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
    const Case cases[] = {
        {false, "success", false}, {true, "cancel", false}, {true, "fail", false}, {true, "success", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outcome) + (c.online ? " online" : " offline"));
        engine::Reachability::SetForTests(
            c.online ? engine::Reachability::NetworkReachability::ReachableViaLocalAreaNetwork
                     : engine::Reachability::NetworkReachability::NotReachable);
        TimeSyncer::HasInternetConnection = c.online;
        row->Init();
        EXPECT_EQ(row->isAvailable, c.online);
        const double before = Resources().HardCurrency();
        platform::StoreStandIn::SetNextOutcome(c.outcome);
        row->TryBuy();
        platform::StoreStandIn::SetNextOutcome("");
        EXPECT_EQ(Resources().HardCurrency() - before, c.grants ? Data::Constants::IAPHardAmount(2) : 0.0);
    }
    engine::Reachability::ClearOverride();
}

TEST_F(StoreRows, TheRemoteShopModePicksTheTabbedOrTheOlderStore) {
    auto* registry = engine::Instantiate("Popups/PopupLayer")->GetComponent<UIPopupController>();
    registry->Init();
    for (const int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        engine::Preferences::SetInt("shop_mode", mode);
        BasePopup* store = UIController::OpenStorePopup(1);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetPopupType(), mode ? PopupType::StorePopup : PopupType::OldStorePopup);
        UIController::CloseStorePopup();
        engine::Runtime::Run(1.0, 1.0 / 60.0);
        EXPECT_FALSE(BasePopup::IsOpened());
    }
}

TEST_F(StoreRows, APackOfferThatCannotBeBoughtReportsNoAcceptanceAndBuysNothing) {
    auto* registry = engine::Instantiate("Popups/PopupLayer")->GetComponent<UIPopupController>();
    registry->Init();
    RemoteConfig::RemoteConfig::Init();
    auto* offer = static_cast<PackOfferPopup*>(
        registry->ShowPopupByType(PopupType::PackOfferPopup, {std::any(std::string("Deep"))}));
    ASSERT_NE(offer, nullptr);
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
    EXPECT_TRUE(missing == nullptr || !missing->gameObject()->activeSelf() || missing->IsClosing());
}

}  // namespace

// What each product gives, and a grant that waits for its taker: kept in the save, handed out once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/CoreTestEnvironment.h"
#include "core/MainController.h"
#include "core/Metronome.h"
#include "data/config/Constants.h"
#include "data/save/PlayerData.h"
#include "progression/offers/BeginnerPackController.h"
#include "services/store/StorePurchases.h"

namespace {

class StoreGrants : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        ASSERT_TRUE(PlayerData::Load());
        PlayerData::ProgressWrapper()->IsFirstSession(false);
        ASSERT_TRUE(PlayerData::Save());
    }
    void TearDown() override {
        MainController::OnPremiumSpinBoughtEvent.Clear();
        StorePurchases::OnPremiumSpinBoughtEvent.Clear();
        MainController::isSceneChanging = false;
        CoreTestEnvironment::TearDown();
    }
    static double Hard() { return PlayerData::ResourcesWrapper()->HardCurrency(); }
    static PlayerSettingsWrapper& Settings() { return *PlayerData::PlayerSettingsWrapper(); }
    static const PlayerSaveData::SaveData::StoreGrant& LastGrant() {
        return PlayerData::StoreLedger()->Grants.back();
    }
    void Owe(const std::string& purchaseId, const std::string& product) {
        std::filesystem::create_directories(dataDir / "store");
        std::ofstream(dataDir / "store" / "owed.json")
            << R"([{"purchaseId": ")" << purchaseId << R"(", "productId": ")" << product << R"("}])";
    }
    static void Restart() { ASSERT_TRUE(PlayerData::Load()); }
    // Another player in another data folder.
    void Fresh() {
        TearDown();
        SetUp();
    }
};

TEST_F(StoreGrants, EveryIdOfAPackGrantsWhatItsPlainIdGrantsAndEveryGrantMarksAPurchase) {
    struct Case {
        const char* id;
        const char* grantKey;
        double hard;  // hard currency added
        bool noAds, noAds2, vip, beginnerPack, known;
    };
    const double h1 = Data::Constants::IAPHardAmount(0), h4 = Data::Constants::IAPHardAmount(3);
    const Case cases[] = {
        {"hardpack1", "hardpack1", h1, false, false, false, false, true},
        {"hardpack1_b", "hardpack1", h1, false, false, false, false, true},
        {"hardpack4_b", "hardpack4", h4, false, false, false, false, true},
        {"noads_b", "noads", 0, true, false, false, false, true},
        {"noads_2_b", "noads_2", 0, false, true, false, false, true},
        {"beginnerpack_offer", "beginnerpack", 0, false, false, false, true, true},
        {"month_subscription_b", "month_subscription", 0, false, false, true, false, true},
        {"gold_mountain", "gold_mountain", 0, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (&c != cases) Fresh();  // a fresh player for each id
        EXPECT_EQ(StorePurchases::GrantKey(c.id), c.grantKey);
        const double before = Hard();
        ASSERT_FALSE(Settings().HadPurchases());
        EXPECT_EQ(StorePurchases::ApplyGrant(c.id), c.known);
        EXPECT_TRUE(Settings().HadPurchases());
        EXPECT_EQ(Hard() - before, c.hard);
        EXPECT_EQ(Settings().NoAds(), c.noAds);
        EXPECT_EQ(Settings().NoAds2(), c.noAds2);
        EXPECT_EQ(Settings().IsSubscriptionActive(), c.vip);
        EXPECT_EQ(PlayerData::ProgressWrapper()->HasVipPlayDayTimer(), c.vip)
            << "VIP days count from the grant";
        EXPECT_EQ(BeginnerPackController::IsBought(), c.beginnerPack);
    }
}

TEST_F(StoreGrants, VipBoughtWhileOnChangesNothingAndTheBeginnerPackIsGivenOnceUnderEitherId) {
    ASSERT_TRUE(StorePurchases::ApplyGrant("week_subscription"));
    int changes = 0;
    const auto token = Settings().ChangeSubscriptionState.Add([&](bool) { ++changes; });
    EXPECT_TRUE(StorePurchases::ApplyGrant("year_subscription_b"));
    Settings().ChangeSubscriptionState.Remove(token);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(Settings().IsSubscriptionActive());

    std::vector<std::string> announced;
    const auto granted =
        StorePurchases::OnGrantedEvent.Add([&](const std::string& k) { announced.push_back(k); });
    EXPECT_EQ(StorePurchases::Buy("beginnerpack_offer"), StorePurchases::Result::Success);
    EXPECT_EQ(StorePurchases::Buy("beginnerpack"), StorePurchases::Result::Success);
    StorePurchases::OnGrantedEvent.Remove(granted);
    EXPECT_EQ(announced, std::vector<std::string>{"beginnerpack"})
        << "the second one gives and shows nothing";
}

// A premium spin bought while no slot machine listens (at start, before the location scene; during a scene
// change) is kept in the save, across a reload, and handed out once when one listens.
TEST_F(StoreGrants, ASpinWithNoSlotMachineIsKeptAndHandedOutOnceWhenOneIsThere) {
    struct Case {
        const char* name;
        bool owedAtStart;  // delivered again by the store at start, not bought in play
        bool sceneChanging;
    };
    const Case cases[] = {{"bought with no machine", false, false},
                          {"delivered at start", true, false},
                          {"bought during a scene change", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) Fresh();
        int spins = 0;
        if (c.sceneChanging) {
            // The old scene's machine still listens but goes down with its scene.
            MainController::isSceneChanging = true;
            MainController::OnPremiumSpinBoughtEvent.Add([&] { ++spins; });
        }
        if (c.owedAtStart) {
            Owe("GPA.spin", "super_spin_b");
            EXPECT_EQ(StorePurchases::DeliverOwed(), 1);
        } else {
            EXPECT_EQ(StorePurchases::Buy("super_spin"), StorePurchases::Result::Success);
        }
        const std::string id = LastGrant().PurchaseId;
        EXPECT_TRUE(StorePurchases::IsGranted(id)) << "the store is not asked to deliver it again";
        EXPECT_TRUE(StorePurchases::IsPending(id));
        EXPECT_TRUE(Settings().HadPurchases());
        EXPECT_TRUE(platform::StoreStandIn::Owed().empty());
        EXPECT_EQ(StorePurchases::HandOutPending(), 0) << "still no one to take it";
        EXPECT_EQ(spins, 0);

        // The next start: the save is read and the store asked for what it owes, as the game does.
        Metronome::TactPassedEvent.Clear();
        Restart();
        EXPECT_TRUE(StorePurchases::IsPending(id)) << "kept in the save";
        EXPECT_EQ(StorePurchases::DeliverOwed(), 0);
        MainController::isSceneChanging = false;
        MainController::OnPremiumSpinBoughtEvent.Clear();
        Metronome::TactPassedEvent.Invoke();
        EXPECT_EQ(spins, 0) << "a tick with no slot machine hands out nothing";
        // The location scene's slot machine is there: the next tick hands the spin out.
        MainController::OnPremiumSpinBoughtEvent.Add([&] { ++spins; });
        Metronome::TactPassedEvent.Invoke();
        EXPECT_EQ(spins, 1);
        EXPECT_TRUE(Metronome::TactPassedEvent.Empty()) << "nothing kept, nothing watched";
        EXPECT_EQ(StorePurchases::HandOutPending(), 0);
        EXPECT_EQ(spins, 1);

        Restart();
        EXPECT_FALSE(StorePurchases::IsPending(id)) << "handed out for good";
        EXPECT_EQ(StorePurchases::HandOutPending(), 0);
        EXPECT_EQ(StorePurchases::DeliverOwed(), 0);
        EXPECT_EQ(spins, 1);
    }
}

TEST_F(StoreGrants, ASpinWithTheSlotMachineThereGoesThroughTheOfferFirstAndIsNotKept) {
    int machine = 0, offer = 0;
    MainController::OnPremiumSpinBoughtEvent.Add([&] { ++machine; });
    EXPECT_EQ(StorePurchases::Buy("super_spin"), StorePurchases::Result::Success);
    EXPECT_EQ(machine, 1) << "with nothing between, the machine takes it directly";
    EXPECT_FALSE(StorePurchases::IsPending(LastGrant().PurchaseId));
    // The offer's side closes its popup and then passes the spin on itself.
    StorePurchases::OnPremiumSpinBoughtEvent.Add([&] { ++offer; });
    EXPECT_EQ(StorePurchases::Buy("super_spin_b"), StorePurchases::Result::Success);
    EXPECT_EQ(offer, 1);
    EXPECT_EQ(machine, 1);
    EXPECT_FALSE(StorePurchases::IsPending(LastGrant().PurchaseId));
    EXPECT_EQ(StorePurchases::HandOutPending(), 0);
}

TEST_F(StoreGrants, TwoKeptSpinsGoOutOneARound) {
    for (const char* id : {"super_spin", "super_spin_b"})
        ASSERT_EQ(StorePurchases::Buy(id), StorePurchases::Result::Success);
    int spins = 0;
    MainController::OnPremiumSpinBoughtEvent.Add([&] { ++spins; });
    EXPECT_EQ(StorePurchases::HandOutPending(), 1);
    EXPECT_EQ(spins, 1);
    EXPECT_EQ(StorePurchases::HandOutPending(), 1);
    EXPECT_EQ(spins, 2);
    EXPECT_EQ(StorePurchases::HandOutPending(), 0);
}

}  // namespace

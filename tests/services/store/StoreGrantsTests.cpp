// What each product gives, and a premium spin owed in the save until the slot machine turns it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/CoreTestEnvironment.h"
#include "core/MainController.h"
#include "data/config/Constants.h"
#include "data/save/PlayerData.h"
#include "platform/StoreStandIn.h"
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
    static int Owed() { return PlayerData::StoreLedger()->PendingPremiumSpins; }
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
    int beginnerShown = 0;
    const auto granted =
        StorePurchases::OnGrantedEvent.Add([&](const std::string& k) { announced.push_back(k); });
    const auto shown = MainController::OnSuccessBeginnerPackEvent.Add([&] { ++beginnerShown; });
    EXPECT_EQ(StorePurchases::Buy("beginnerpack_offer"), StorePurchases::Result::Success);
    EXPECT_EQ(StorePurchases::Buy("beginnerpack"), StorePurchases::Result::Success);
    StorePurchases::OnGrantedEvent.Remove(granted);
    MainController::OnSuccessBeginnerPackEvent.Remove(shown);
    EXPECT_EQ(announced, std::vector<std::string>{"beginnerpack"})
        << "the second one gives and shows nothing";
    EXPECT_EQ(beginnerShown, 1);
}

// A hard pack bought through the store is in the save when the screens hear of it, with the pack's offer and
// its amount; a pack the store cancels announces nothing.
TEST_F(StoreGrants, AHardPackIsAnnouncedWithItsOfferAndAmountOnlyOnceItIsSaved) {
    struct Heard {
        int offer;
        int currency;
        int amount;
        double savedHard;
    };
    std::vector<Heard> heard;
    const auto token =
        MainController::OnSuccessEvent.Add([&](Data::StoreOfferType o, Data::CurrencyType c, int amount) {
            ASSERT_TRUE(PlayerData::Load()) << "read back from disk";
            heard.push_back({static_cast<int>(o), static_cast<int>(c), amount, Hard()});
        });
    const double before = Hard();
    platform::StoreStandIn::SetNextOutcome("cancel");
    EXPECT_EQ(StorePurchases::Buy("hardpack3"), StorePurchases::Result::Cancelled);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(StorePurchases::Buy("hardpack3_b"), StorePurchases::Result::Success);
    MainController::OnSuccessEvent.Remove(token);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].offer, 3);
    EXPECT_EQ(heard[0].currency, 1);
    EXPECT_EQ(heard[0].amount, MainController::GetAmountInt(2));
    EXPECT_EQ(heard[0].amount, Data::Constants::IAPHardAmount(2));
    EXPECT_EQ(heard[0].savedHard, before + heard[0].amount) << "the save held it before it was shown";
}

// A premium spin bought while no slot machine can turn it (at start, before the location scene; during a
// scene change) is owed in the same save as its ledger line, across a reload, and never granted twice. The
// slot machine's side of turning it is tried in the slot machine's own tests.
TEST_F(StoreGrants, ASpinWithNoSlotMachineIsOwedInTheSaveAndNeverGrantedTwice) {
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
        if (c.sceneChanging) MainController::isSceneChanging = true;
        if (c.owedAtStart) {
            Owe("GPA.spin", "super_spin_b");
            EXPECT_EQ(StorePurchases::DeliverOwed(), 1);
        } else {
            EXPECT_EQ(StorePurchases::Buy("super_spin"), StorePurchases::Result::Success);
        }
        const std::string id = LastGrant().PurchaseId;
        EXPECT_TRUE(StorePurchases::IsGranted(id)) << "the store is not asked to deliver it again";
        EXPECT_EQ(Owed(), 1);
        EXPECT_TRUE(Settings().HadPurchases());
        EXPECT_TRUE(platform::StoreStandIn::Owed().empty());

        // The next start: the save is read and the store asked for what it owes, as the game does.
        Restart();
        EXPECT_EQ(Owed(), 1) << "kept in the save";
        EXPECT_EQ(StorePurchases::DeliverOwed(), 0);
        EXPECT_EQ(Owed(), 1);
        EXPECT_EQ(PlayerData::StoreLedger()->Grants.size(), 1u);
    }
}

TEST_F(StoreGrants, ASpinIsAnnouncedAfterItsSaveToTheOfferFirstElseToTheMachine) {
    int machine = 0, offer = 0;
    std::vector<int> owedWhenAnnounced;
    MainController::OnPremiumSpinBoughtEvent.Add([&] {
        ++machine;
        owedWhenAnnounced.push_back(Owed());
    });
    EXPECT_EQ(StorePurchases::Buy("super_spin"), StorePurchases::Result::Success);
    EXPECT_EQ(machine, 1) << "with nothing between, the machine hears of it directly";
    // The offer's side closes its popup and then passes the spin on itself.
    StorePurchases::OnPremiumSpinBoughtEvent.Add([&] { ++offer; });
    EXPECT_EQ(StorePurchases::Buy("super_spin_b"), StorePurchases::Result::Success);
    EXPECT_EQ(offer, 1);
    EXPECT_EQ(machine, 1);
    EXPECT_EQ(owedWhenAnnounced, std::vector<int>{1}) << "owed before the machine hears of it";
    Restart();
    EXPECT_EQ(Owed(), 2) << "both owed on disk until the machine turns them";
}

}  // namespace

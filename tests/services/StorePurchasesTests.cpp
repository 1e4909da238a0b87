#include "services/store/StorePurchases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "core/CoreTestEnvironment.h"
#include "data/config/Constants.h"
#include "data/save/PlayerData.h"
#include "data/save/PlayerSettingsWrapper.h"
#include "data/save/VisualProgressWrapper.h"
#include "engine/Preferences.h"
#include "progression/offers/BeginnerPackController.h"

namespace {

class StorePurchasesTest : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        ASSERT_TRUE(PlayerData::Load());
        // A player past the first session, so a restart keeps what the record holds.
        PlayerData::ProgressWrapper()->IsFirstSession(false);
        ASSERT_TRUE(PlayerData::Save());
    }
    static double Hard() { return PlayerData::ResourcesWrapper()->HardCurrency(); }
    static size_t Grants() { return PlayerData::StoreLedger()->Grants.size(); }
    // What the store owes the game, as it keeps it on disk.
    void Owe(const std::string& purchaseId, const std::string& product) {
        std::filesystem::create_directories(dataDir / "store");
        std::ofstream(dataDir / "store" / "owed.json")
            << R"([{"purchaseId": ")" << purchaseId << R"(", "productId": ")" << product << R"("}])";
    }
    // A restart: the live record is read again from disk.
    static void Restart() { ASSERT_TRUE(PlayerData::Load()); }
};

TEST_F(StorePurchasesTest, OnlyASucceededPurchaseGrantsAndItIsLedgeredAndConfirmed) {
    struct Case {
        const char* outcome;
        StorePurchases::Result result;
        bool grants;
    };
    const Case cases[] = {{"success", StorePurchases::Result::Success, true},
                          {"cancel", StorePurchases::Result::Cancelled, false},
                          {"fail", StorePurchases::Result::Failed, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        const double before = Hard();
        const size_t grants = Grants();
        int refused = 0;
        const int token = StorePurchases::OnRefusedEvent.Add([&](const std::string&, auto) { ++refused; });
        // A save of play before it, not yet on disk: a grant is put on disk before the store hears of it.
        PlayerData::ResourcesWrapper()->AddCurrency(Data::CurrencyType::Soft, 1);
        ASSERT_TRUE(PlayerData::Save());
        ASSERT_TRUE(engine::Preferences::HasUnsyncedCommits());
        platform::StoreStandIn::SetNextOutcome(c.outcome);
        EXPECT_EQ(StorePurchases::Buy("hardpack2"), c.result);
        EXPECT_EQ(engine::Preferences::HasUnsyncedCommits(), !c.grants);
        StorePurchases::OnRefusedEvent.Remove(token);
        EXPECT_EQ(Hard() - before, c.grants ? Data::Constants::IAPHardAmount(1) : 0.0);
        EXPECT_EQ(Grants() - grants, c.grants ? 1u : 0u);
        EXPECT_EQ(refused, c.grants ? 0 : 1);
        EXPECT_TRUE(platform::StoreStandIn::Owed().empty());
    }
    // The grant reached the disk with its ledger line.
    Restart();
    ASSERT_EQ(Grants(), 1u);
    EXPECT_EQ(PlayerData::StoreLedger()->Grants[0].ProductKey, "hardpack2");
    EXPECT_TRUE(StorePurchases::IsGranted(PlayerData::StoreLedger()->Grants[0].PurchaseId));
}

TEST_F(StorePurchasesTest, APurchaseTheStoreStillOwesIsGrantedOnceAcrossRestarts) {
    Owe("GPA.1", "hardpack1");
    const double before = Hard();
    EXPECT_EQ(StorePurchases::DeliverOwed(), 1);
    EXPECT_EQ(Hard() - before, Data::Constants::IAPHardAmount(0));
    Restart();
    EXPECT_EQ(StorePurchases::DeliverOwed(), 0);
    EXPECT_EQ(Hard() - before, Data::Constants::IAPHardAmount(0));
    // Killed after the save and before the store heard back: the store delivers it again, the ledger
    // knows it, and the store is told at last.
    Owe("GPA.1", "hardpack1");
    EXPECT_EQ(StorePurchases::DeliverOwed(), 0);
    EXPECT_EQ(Hard() - before, Data::Constants::IAPHardAmount(0));
    EXPECT_TRUE(platform::StoreStandIn::Owed().empty());
}

// The store's list of what it still owes: a confirmation takes one purchase off, one of nothing owed (told
// twice, or never taken) leaves the list as it is, and the last one leaves an empty list.
TEST_F(StorePurchasesTest, TheStoreKeepsWhatItStillOwesAndForgetsEachPurchaseOnce) {
    using platform::StoreStandIn;
    const std::filesystem::path list = dataDir / "store" / "owed.json";
    const auto read = [&] {
        std::ifstream in(list, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // Two purchases the store took before the game heard of them.
    const StoreStandIn::Purchase first = StoreStandIn::Buy("hardpack1");
    const StoreStandIn::Purchase second = StoreStandIn::Buy("noads");
    ASSERT_EQ(StoreStandIn::Owed().size(), 2u);
    StoreStandIn::Acknowledge(first.purchaseId);
    ASSERT_EQ(StoreStandIn::Owed().size(), 1u);
    EXPECT_EQ(StoreStandIn::Owed()[0].purchaseId, second.purchaseId);
    const std::string kept = read();
    StoreStandIn::Acknowledge(first.purchaseId);
    StoreStandIn::Acknowledge("GPA.never-taken");
    EXPECT_EQ(read(), kept) << "a confirmation of nothing owed rewrote the list";

    const double before = Hard();
    const auto fileId = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(list.c_str(), &st), 0);
        return st.st_ino;
    };
    const auto listFile = fileId();
    EXPECT_EQ(StorePurchases::DeliverOwed(), 1);
    EXPECT_EQ(Hard(), before) << "only the purchase still owed is granted";
    EXPECT_TRUE(PlayerData::PlayerSettingsWrapper()->HadPurchases());
    EXPECT_TRUE(StoreStandIn::Owed().empty());
    EXPECT_EQ(read(), "[]");
    // The last confirmation empties the list in its own file: no file is made beside it or renamed over it.
    EXPECT_EQ(fileId(), listFile);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(list.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
    Restart();
    EXPECT_EQ(StorePurchases::DeliverOwed(), 0);

    // A purchase made in play is owed until it is granted and saved, then forgotten the same way.
    EXPECT_EQ(StorePurchases::Buy("hardpack1"), StorePurchases::Result::Success);
    EXPECT_EQ(Hard() - before, Data::Constants::IAPHardAmount(0));
    EXPECT_EQ(read(), "[]");
}

// A purchase the store takes is written as the whole list, whatever the list's file held before: nothing,
// an empty list, a text that does not read as a list (shorter or longer than the new list), or a purchase
// still owed, which stays owed beside it.
TEST_F(StorePurchasesTest, ATakenPurchaseIsWrittenAsTheWholeListOverWhateverTheListHeld) {
    using platform::StoreStandIn;
    struct Case {
        const char* name;
        std::optional<std::string> before;
        std::size_t owedAfter;
    };
    const std::string stillOwed = R"([{"purchaseId": "GPA.9", "productId": "noads"}])";
    const Case cases[] = {
        {"no file", std::nullopt, 1},
        {"an empty list", "[]", 1},
        // What a kill leaves while the last confirmation empties the list in place.
        {"an empty list and blanks", "[]" + std::string(75, ' '), 1},
        {"a short unreadable text", "x", 1},
        {"an unreadable text longer than the new list", std::string(400, 'x'), 1},
        {"a purchase still owed", stillOwed, 2},
    };
    const std::filesystem::path list = dataDir / "store" / "owed.json";
    const auto read = [&] {
        std::ifstream in(list, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dataDir / "store");
        if (c.before) {
            std::filesystem::create_directories(dataDir / "store");
            std::ofstream(list, std::ios::binary) << *c.before;
        }
        const StoreStandIn::Purchase taken = StoreStandIn::Buy("hardpack1");
        ASSERT_EQ(taken.result, StoreStandIn::Result::Success);
        const std::string text = read();
        const auto doc = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(doc.is_array()) << text;
        EXPECT_EQ(doc.dump(), text) << "the list is not alone in its file";
        const auto owed = StoreStandIn::Owed();
        ASSERT_EQ(owed.size(), c.owedAfter);
        EXPECT_EQ(owed.back().purchaseId, taken.purchaseId);
        EXPECT_EQ(owed.back().productId, "hardpack1");
        if (c.owedAfter == 2) {
            EXPECT_EQ(owed.front().purchaseId, "GPA.9");
        }
    }
}

TEST_F(StorePurchasesTest, TheBeginnerPackGivesItsClothesWithTheGrantAndOnlyOnce) {
    auto& visuals = PlayerData::ProgressWrapper()->Visuals();
    ASSERT_FALSE(visuals.IsItemInAvailable(Data::VisualType::Hair,
                                           PlayerSaveData::VisualProgressWrapper::BeginnerPackItemId));
    EXPECT_EQ(StorePurchases::Buy("beginnerpack"), StorePurchases::Result::Success);
    EXPECT_TRUE(BeginnerPackController::IsBought());
    EXPECT_TRUE(visuals.IsItemInAvailable(Data::VisualType::Hair,
                                          PlayerSaveData::VisualProgressWrapper::BeginnerPackItemId));
    EXPECT_FALSE(BeginnerPackController::GrantPack());
    Restart();
    EXPECT_TRUE(PlayerData::ProgressWrapper()->Visuals().IsItemInAvailable(
        Data::VisualType::Hair, PlayerSaveData::VisualProgressWrapper::BeginnerPackItemId));
}

TEST_F(StorePurchasesTest, AnUnknownProductIsRefusedByTheStoreAndGrantsNothing) {
    const double before = Hard();
    EXPECT_EQ(StorePurchases::Buy("gold_mountain"), StorePurchases::Result::Failed);
    EXPECT_EQ(Hard(), before);
    EXPECT_EQ(Grants(), 0u);
}

}  // namespace

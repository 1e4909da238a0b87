/*
 * Checks the rows of the upgrade popup: what a row shows, what its button then does, and which tab
 * opens first. A view is computed from the save, the balance tables and the balance of the moment,
 * so tests set those up and build a new row object whenever they ask. Buying goes through the same
 * objects, which take the price, change the save, count the purchase in the statistics and raise a
 * static event. A price that is not finite and above zero stops all of that.
 */
#include "progression/upgrades/UpgradeRows.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "data/SaveTestEnvironment.h"
#include "data/localization/Localizator.h"
#include "data/save/StatisticDataWrapper.h"
#include "progression/upgrades/UpgradeRewardVideo.h"

using Data::CurrencyType;
using Data::EquipmentType;
using Data::ImprovementsType;
using Data::VisualType;

namespace {

// The small tables of the save tests: the mouse costs 100, a level 50 x the level reached, at most 10
// levels; clothes levels cost 1000 x the level; every improvement belongs to location 1.
class UpgradeRowsTest : public PlayerStateTest {
  protected:
    void SetUp() override {
        PlayerStateTest::SetUp();
        // The video backend is shared by all rows, so a known one is installed for each test and
        // TearDown puts an empty one back.
        UpgradeRewardVideo::SetBackend({[] { return false; }, {}});
        Resources().ClearSoftCurrency();
    }
    void TearDown() override {
        UpgradeRewardVideo::SetBackend({});
        PlayerStateTest::TearDown();
    }
    static PlayerSaveData::ProgressDataWrapper& Progress() { return *PlayerData::ProgressWrapper(); }
    static PlayerSaveData::ResourcesDataWrapper& Resources() { return *PlayerData::ResourcesWrapper(); }
    // Sets the balance to exactly the amount given. Zero needs no deposit, as clearing has already
    // done the work. A failed assertion here leaves only this helper, and the calling test goes
    // on.
    static void Soft(double amount) {
        Resources().ClearSoftCurrency();
        if (amount > 0) {
            ASSERT_TRUE(Resources().AddCurrency(CurrencyType::Soft, amount));
        }
    }
    // Puts the mouse at a level without paying: everything is reset, then the mouse is added and
    // raised step by step. Level 0 stops after the reset and means not owned. The level asked for
    // must not be above the maximum of 10, because the loop ends only when it is reached.
    static void MouseAt(int level) {
        auto& equipments = Progress().Equipments();
        equipments.SetDefault(true);
        if (level <= 0) return;
        ASSERT_TRUE(equipments.AddEquipment(EquipmentType::Mouse));
        while (equipments.GetEquipmentLevel(EquipmentType::Mouse) < level)
            equipments.IncEquipmentLevel(EquipmentType::Mouse);
    }
};

TEST_F(UpgradeRowsTest, TheEquipmentRowShowsWhatItsButtonWillDo) {
    struct Case {
        const char* name;
        int level;  // 0: not owned
        double soft;
        bool freeReward;
        bool priceButton, priceActive, redirect, video, atMax;
        const char* header;
        double price;
        const char* perk;
    };
    // An upgrade costs 50 x the level it leads to: from 3 it is 50 x 4 = 200, from 4 it is 250.
    // The video appears at level 4 and not at level 3, with or without enough money, unless free
    // rewards are on. When the money is short and there is no video, the price button stays
    // visible but inactive and the row points to the store. The perk of +25% comes from the
    // table's factor of 1.25.
    const Case cases[] = {
        {"not owned, affordable", 0, 100, false, true, true, false, false, false, "buy", 100, "+0%"},
        {"not owned, too dear", 0, 99, false, true, false, true, false, false, "buy", 100, "+0%"},
        {"level 3, too dear", 3, 0, false, true, false, true, false, false, "upgrade", 200, "+25%"},
        {"level 4, too dear: the video", 4, 0, false, false, false, false, true, false, "upgrade", 250,
         "+25%"},
        {"level 4 with free rewards", 4, 0, true, true, false, true, false, false, "upgrade", 250, "+25%"},
        {"level 4, affordable", 4, 250, false, true, true, false, true, false, "upgrade", 250, "+25%"},
        {"at the maximum", 10, 1e9, false, false, false, false, false, true, "upgrade", 0, "+25%"},
    };
    for (const Case& c : cases) {
        MouseAt(c.level);
        Soft(c.soft);
        // Set in every case, not just where it is true, because the setting would otherwise carry
        // over to the next row of the table.
        PlayerData::PlayerSettingsWrapper()->IsFreeReward(c.freeReward);
        const UpgradeRowView v = EquipmentUpgrade(EquipmentType::Mouse).View();
        EXPECT_EQ(v.owned, c.level > 0) << c.name;
        EXPECT_EQ(v.showPriceButton, c.priceButton) << c.name;
        EXPECT_EQ(v.priceButtonActive, c.priceActive) << c.name;
        EXPECT_EQ(v.storeRedirect, c.redirect) << c.name;
        EXPECT_EQ(v.videoOffered, c.video) << c.name;
        EXPECT_EQ(v.atMaxLevel, c.atMax) << c.name;
        EXPECT_EQ(v.headerKey, c.header) << c.name;
        EXPECT_EQ(v.price, c.price) << c.name;
        EXPECT_EQ(v.perkText, c.perk) << c.name << ": the bonus the table gives";
        // Progress towards the next level makes sense only for something owned that still has a
        // next level.
        EXPECT_EQ(v.showProgress, c.level > 0 && !c.atMax) << c.name;
    }
}

TEST_F(UpgradeRowsTest, ClothesKeepAnInactivePriceButtonAtTheirMaximum) {
    auto& visuals = Progress().Visuals();
    // The level is written straight into the list, whose first entry is the body, so no upgrade
    // has to be paid for on the way.
    visuals.VisualList()[0].level = visuals.GetVisualMaxLevel(VisualType::Body);
    // More than enough money, so the inactive button can only come from the level.
    Soft(1e12);
    const UpgradeRowView v = VisualUpgrade(VisualType::Body).View();
    EXPECT_TRUE(v.atMaxLevel);
    EXPECT_TRUE(v.showPriceButton);
    EXPECT_FALSE(v.priceButtonActive);
    EXPECT_EQ(VisualUpgrade(VisualType::Body).OnButtonClick(), UpgradeResult::Nothing);
    EXPECT_EQ(Resources().SoftCurrency(), 1e12);
}

// The price on a row is the table's price in the short form of the language of the moment, whatever
// prices and languages the rows showed before.
TEST_F(UpgradeRowsTest, ThePriceTextFollowsThePriceAndTheLanguage) {
    using Kestrova::Localization::Localizator;
    using Kestrova::Localization::SystemLanguage;
    // Installs tables in which every equipment costs the given price, then reads the text of a
    // mouse not yet owned, so the row shows the purchase price and not that of a level.
    const auto mousePriceText = [&](const std::string& price) {
        InstallTables({
            {"EquipmentPrefs", "BalanceTableBase", std::vector<std::vector<std::string>>(8, {price, "10"})},
            {"Equipments", "BalanceTableBase2",
             std::vector<std::vector<std::string>>(12, {"50", "1.25", "0"})},
        });
        MouseAt(0);
        return EquipmentUpgrade(EquipmentType::Mouse).View().priceText;
    };
    struct Case {
        SystemLanguage language;
        const char* price;
        const char* text;
    };
    // The order matters. The same price comes twice in a row, then in another language, then a new
    // price, then the first again, so a text remembered for the wrong price or language would
    // show. Below a thousand the number stays whole, and a negative price reads as 0.
    const Case cases[] = {
        {SystemLanguage::English, "1500", "1.5K"}, {SystemLanguage::English, "1500", "1.5K"},
        {SystemLanguage::French, "1500", "1,5K"},  {SystemLanguage::French, "2500", "2,5K"},
        {SystemLanguage::English, "2500", "2.5K"}, {SystemLanguage::English, "999", "999"},
        {SystemLanguage::English, "-5", "0"},      {SystemLanguage::English, "1500", "1.5K"},
    };
    for (const Case& c : cases) {
        Localizator::SetLanguage(c.language);
        EXPECT_EQ(mousePriceText(c.price), c.text) << c.price;
    }
    // Many prices in a row, then the first again.
    Localizator::SetLanguage(SystemLanguage::English);
    // Runs through 1500, 2500 and so on up to 40500, which must read 1.5K, 2.5K and 40.5K.
    for (int thousands = 1; thousands <= 40; ++thousands)
        EXPECT_EQ(mousePriceText(std::to_string(thousands) + "500"), std::to_string(thousands) + ".5K");
    EXPECT_EQ(mousePriceText("1500"), "1.5K");
}

// A price that is not a finite number above 0 (a broken table row or remote value) is never charged:
// a negative one would pay the player, zero would give the item away.
TEST_F(UpgradeRowsTest, APriceThatIsNotAFiniteNumberAboveZeroIsRefusedAndNothingChanges) {
    // A negative number and zero are below any balance, so a test of the balance alone would let
    // them through. NaN compares false with everything, and infinity is above zero but not finite.
    for (const char* bad : {"-5", "0", "nan", "inf"}) {
        const std::string price = bad;
        // The bad price goes into every table with something for sale, so each kind of row meets
        // it in the same pass.
        std::vector<std::vector<std::string>> prefs(8, {price, "10"});
        std::vector<std::vector<std::string>> equipments(12, {price, "1.25", "0"});
        std::vector<std::vector<std::string>> skills(20, {price, "1", "0"});
        std::vector<std::vector<std::string>> improvements(35, {"0", "improvement", price, "1.5"});
        InstallTables({
            {"EquipmentPrefs", "BalanceTableBase", prefs},
            {"Equipments", "BalanceTableBase2", equipments},
            {"Skills", "BalanceTableBase2", skills},
            {"Improvements", "BalanceTableImprovements", improvements},
            {"Locations", "BalanceTableImprovements", {{"0", "Garage", "0", "10"}}},
            {"Prestige", "BalanceTableBase", {{"0", "1"}}},
        });
        // Emptied for each price, so the error looked for at the end of the pass was logged by
        // this price and not by an earlier one.
        log.Clear();
        MouseAt(0);
        Soft(1000);
        EXPECT_FALSE(EquipmentUpgrade(EquipmentType::Mouse).View().canPay) << bad;
        EXPECT_EQ(EquipmentUpgrade(EquipmentType::Mouse).OnButtonClick(), UpgradeResult::Refused) << bad;
        EXPECT_FALSE(Progress().Equipments().IsEquipmentBought(EquipmentType::Mouse)) << bad;
        MouseAt(2);
        // For an owned mouse the click itself comes to nothing. BuyUpgrade is then called
        // directly, to show that the purchase refuses on its own and does not lean on the button's
        // state.
        EXPECT_EQ(EquipmentUpgrade(EquipmentType::Mouse).OnButtonClick(), UpgradeResult::Nothing) << bad;
        EXPECT_FALSE(EquipmentUpgrade(EquipmentType::Mouse).BuyUpgrade()) << bad;
        EXPECT_EQ(Progress().Equipments().GetEquipmentLevel(EquipmentType::Mouse), 2) << bad;
        EXPECT_FALSE(VisualUpgrade(VisualType::Body).BuyUpgrade()) << bad;
        EXPECT_EQ(Progress().Visuals().GetVisualLevel(VisualType::Body), 1) << bad;
        EXPECT_FALSE(ImprovementUpgrade(ImprovementsType::Poster).BuyImprovement()) << bad;
        EXPECT_FALSE(Progress().Improvements().IsImprovementBought(ImprovementsType::Poster)) << bad;
        // The balance set before the first attempt must be untouched after all of them.
        EXPECT_EQ(Resources().SoftCurrency(), 1000) << bad;
        EXPECT_FALSE(UpgradeCatalogue::CanBuyAnyEquipment()) << bad << ": no badge for what cannot be bought";
        EXPECT_TRUE(Logged(engine::LogType::Error, "has no valid price")) << bad;
    }
    // Checked once after the loop: none of the refused purchases under any of the four prices may
    // have been counted.
    EXPECT_EQ(PlayerData::StatisticWrapper()->EqBuyCount(), 0);
    EXPECT_EQ(PlayerData::StatisticWrapper()->ImprovementCount(), 0);
}

TEST_F(UpgradeRowsTest, BuyingAndUpgradingPayTheRowsPricesCountAndAnnounce) {
    std::vector<std::string> events;
    // The events are static and the handlers write to a local list, so all three tokens are
    // removed at the end of the test.
    const auto bought =
        EquipmentUpgrade::OnEquipmentBoughtEvent.Add([&](EquipmentType) { events.push_back("bought"); });
    const auto upgraded =
        EquipmentUpgrade::OnEquipmentUpgradedEvent.Add([&](EquipmentType) { events.push_back("upgraded"); });
    const auto improvement = ImprovementUpgrade::OnImprovementBoughtEvent.Add(
        [&](ImprovementsType) { events.push_back("improvement"); });
    // Exactly enough for three purchases: the mouse for 100, its level 2 for 50 x 2 = 100 and the
    // poster for 200.
    Soft(100 + 100 + 200);
    EXPECT_EQ(EquipmentUpgrade(EquipmentType::Mouse).OnButtonClick(), UpgradeResult::Bought);
    // The same button means something else now: the first click bought the mouse, so this one
    // raises its level.
    EXPECT_EQ(EquipmentUpgrade(EquipmentType::Mouse).OnButtonClick(), UpgradeResult::Upgraded);
    EXPECT_EQ(Resources().SoftCurrency(), 200) << "the mouse for 100 and level 2 for 100";
    EXPECT_EQ(ImprovementUpgrade(ImprovementsType::Poster).OnButtonClick(), UpgradeResult::Bought);
    EXPECT_EQ(ImprovementUpgrade(ImprovementsType::Poster).OnButtonClick(), UpgradeResult::Nothing)
        << "bought once";
    EXPECT_EQ(Resources().SoftCurrency(), 0);
    // One entry for each successful purchase, in the order of the clicks. The second click on the
    // poster did nothing and must leave no entry.
    EXPECT_EQ(events, (std::vector<std::string>{"bought", "upgraded", "improvement"}));
    EXPECT_EQ(PlayerData::StatisticWrapper()->EqBuyCount(), 1);
    EXPECT_EQ(PlayerData::StatisticWrapper()->EqUpgradeCount(), 1);
    EXPECT_EQ(PlayerData::StatisticWrapper()->ImprovementCount(), 1);
    EquipmentUpgrade::OnEquipmentBoughtEvent.Remove(bought);
    EquipmentUpgrade::OnEquipmentUpgradedEvent.Remove(upgraded);
    ImprovementUpgrade::OnImprovementBoughtEvent.Remove(improvement);
}

TEST_F(UpgradeRowsTest, ImprovementRowsFollowTheirLocationAndThePopupOpensOnTheFirstKindWithSomethingToBuy) {
    // The tables put all 35 improvements in location 1, so the starting location 0 has no rows at
    // all.
    EXPECT_EQ(UpgradeCatalogue::ImprovementRows(1).size(), 35u);
    EXPECT_TRUE(UpgradeCatalogue::ImprovementRows(0).empty());
    EXPECT_EQ(ImprovementUpgrade(ImprovementsType::Dendy).View().nameKey, "improvement_2_3");
    EXPECT_EQ(UpgradeCatalogue::Tabs(),
              (std::vector<UpgradeTab>{UpgradeTab::equipment, UpgradeTab::visual, UpgradeTab::improvements}))
        << "a new player holds no raised skill: no skill tab";
    Soft(0);
    // With no money no kind has anything to buy, and the choice falls back on the first tab.
    EXPECT_EQ(UpgradeCatalogue::DefaultTab(), UpgradeTab::equipment) << "nothing to buy";
    // Equipment is looked at first, so it has to be brought to its maximum before a later tab can
    // win.
    for (int t = 0; t < Data::EquipmentTypeCount; ++t) {
        auto& equipments = Progress().Equipments();
        const auto type = static_cast<EquipmentType>(t);
        ASSERT_TRUE(equipments.AddEquipment(type));
        while (equipments.GetEquipmentLevel(type) < 10) equipments.IncEquipmentLevel(type);
    }
    // 2000 is 1000 x 2, the price of a second clothes level.
    Soft(2000);
    EXPECT_EQ(UpgradeCatalogue::DefaultTab(), UpgradeTab::visual) << "every equipment at its maximum";
    // Improvements count only in the current location, so the player has to move to 1 first. 250
    // is too little for clothes but covers the poster at 200.
    Progress().Location(1);
    Soft(250);
    EXPECT_EQ(UpgradeCatalogue::DefaultTab(), UpgradeTab::improvements);
}

}  // namespace

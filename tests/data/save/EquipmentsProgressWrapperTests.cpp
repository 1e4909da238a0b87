/*
 * Checks what a player may buy, own and upgrade against fixed prices. A table of cases sets level,
 * currency and the free-reward setting, then compares the buying answer with the expected one. The
 * other tests cover duplicate ownership and what level and price reads give for an item that is
 * not owned. Ownership, currency and settings sit in one shared player state, so the table test
 * resets ownership and money before it sets up a case.
 */
#include "data/save/EquipmentsProgressWrapper.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/SaveTestEnvironment.h"
#include "services/AdsBehaviour.h"

using Data::CurrencyType;
using Data::EquipmentType;

using EquipmentsProgressWrapperTest = PlayerStateTest;

// Prices: Mouse costs 100 to buy; upgrades cost 50 x the next level; the maximum level is 10.
// At every fifth level an upgrade the player cannot pay is offered for a rewarded video: the answer is
// then the ad policy's.
TEST_F(EquipmentsProgressWrapperTest, CanBuyDecisions) {
    // AdPolicy stands for an answer known at run time, since it must match what AdsBehaviour
    // reports when the case runs.
    enum class Answer { No, Yes, AdPolicy };
    struct Case {
        const char* name;
        int level;  // 0: not owned
        double soft;
        bool freeReward;
        Answer answer;
    };
    const Case cases[] = {
        {"not owned, affordable", 0, 100, false, Answer::Yes},
        {"not owned, too dear", 0, 99, false, Answer::No},
        {"at the maximum level", 10, 1e9, false, Answer::No},
        {"upgrade affordable", 3, 200, false, Answer::Yes},
        {"fifth level by video", 4, 0, false, Answer::AdPolicy},
        {"fifth level with free rewards", 4, 0, true, Answer::No},
        {"no milestone, too dear", 2, 0, false, Answer::No},
    };
    for (const auto& c : cases) {
        auto& equipments = Progress().Equipments();
        auto& visuals = Progress().Visuals();
        // Clears what the previous case bought, so that level 0 really means not owned.
        equipments.SetDefault(true);
        if (c.level > 0) {
            equipments.AddEquipment(EquipmentType::Mouse);
            // A new item starts at level 1, so a case at level 4 takes three increments.
            while (equipments.GetEquipmentLevel(EquipmentType::Mouse) < c.level)
                equipments.IncEquipmentLevel(EquipmentType::Mouse);
        }
        Resources().ClearSoftCurrency();
        // Amounts sit on the boundary: going from level 3 to 4 costs 50 x 4 = 200, so 200 is just
        // enough, while 99 is one short of the purchase price of 100.
        Resources().AddCurrency(CurrencyType::Soft, c.soft);
        PlayerData::PlayerSettingsWrapper()->IsFreeReward(c.freeReward);
        const bool expected =
            c.answer == Answer::AdPolicy ? AdsBehaviour::CanShowRewardVideo() : c.answer == Answer::Yes;
        EXPECT_EQ(equipments.CanBuyEquipment(EquipmentType::Mouse), expected) << c.name;
        if (c.level > 0) {
            EXPECT_EQ(equipments.IsEquipmentAvailableForRewardAds(EquipmentType::Mouse),
                      c.answer == Answer::AdPolicy)
                << c.name;
        }
        // Clothing follows the same rules with its own prices: slot Hands at level 4 costs 5000 to upgrade.
        visuals.VisualList()[5].level = c.level == 0 ? 1 : c.level;
        // These cases hold no soft currency, so the price cannot matter; the other amounts are
        // tuned to Mouse and would not fit clothing prices.
        if (c.answer == Answer::AdPolicy || c.freeReward) {
            EXPECT_EQ(visuals.CanBuyVisual(Data::VisualType::Hands), expected) << c.name;
        }
    }
}

TEST_F(EquipmentsProgressWrapperTest, OwnedItemsAreNeverDuplicated) {
    auto& equipments = Progress().Equipments();
    EXPECT_TRUE(equipments.AddEquipment(EquipmentType::Router));
    EXPECT_FALSE(equipments.AddEquipment(EquipmentType::Router));
    Data::ParameterClass::Eqipment copy;
    copy.type = EquipmentType::Router;
    // A level other than 1 would show up in the level check below if the owned item were replaced.
    copy.level = 7;
    EXPECT_FALSE(equipments.AddEquipment(copy));
    ASSERT_EQ(equipments.EqipmentList().size(), 1u);
    EXPECT_EQ(equipments.GetEquipmentLevel(EquipmentType::Router), 1);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "already owned"));
}

TEST_F(EquipmentsProgressWrapperTest, LevelsAndPricesOfOwnedAndMissingItems) {
    auto& equipments = Progress().Equipments();
    // -1 tells a missing item apart from an owned one, whose level starts at 1.
    EXPECT_EQ(equipments.GetEquipmentLevel(EquipmentType::Monitor), -1);
    EXPECT_EQ(equipments.GetEquipmentUpgradePrice(EquipmentType::Monitor), 0)
        << "read at level 0, which has no row";
    EXPECT_EQ(equipments.GetEquipmentPrice(EquipmentType::Monitor), 700);
    EXPECT_EQ(equipments.GetEquipmentMaxLevel(EquipmentType::Monitor), 10);
    equipments.AddEquipment(EquipmentType::Monitor);
    EXPECT_EQ(equipments.GetEquipmentUpgradePrice(EquipmentType::Monitor), 100);
    equipments.IncEquipmentLevel(EquipmentType::Headphone);  // not owned: nothing
    EXPECT_FALSE(equipments.IsEquipmentBought(EquipmentType::Headphone));
}

#include "data/EquipmentsProgressWrapper.h"

#include <gtest/gtest.h>

#include <vector>

#include "SaveTestEnvironment.h"
#include "services/AdsBehaviour.h"

using Data::CurrencyType;
using Data::EquipmentType;

using EquipmentsProgressWrapperTest = PlayerStateTest;

// Prices: Mouse costs 100 to buy; upgrades cost 50 x the next level; the maximum level is 10.
TEST_F(EquipmentsProgressWrapperTest, CanBuyDecisions) {
    struct Case {
        const char* name;
        int level;  // 0: not owned
        double soft;
        bool freeReward;
        bool videoReady;
        bool canBuy;
    };
    const Case cases[] = {
        {"not owned, affordable", 0, 100, false, false, true},
        {"not owned, too dear", 0, 99, false, true, false},
        {"at the maximum level", 10, 1e9, false, true, false},
        {"upgrade affordable", 3, 200, false, false, true},
        {"fifth level by video", 4, 0, false, true, true},
        {"fifth level, no video loaded", 4, 0, false, false, false},
        {"fifth level with free rewards", 4, 0, true, true, false},
        {"no milestone, too dear", 2, 0, false, true, false},
    };
    for (const auto& c : cases) {
        auto& equipments = Progress().Equipments();
        equipments.SetDefault(true);
        if (c.level > 0) {
            equipments.AddEquipment(EquipmentType::Mouse);
            while (equipments.GetEquipmentLevel(EquipmentType::Mouse) < c.level)
                equipments.IncEquipmentLevel(EquipmentType::Mouse);
        }
        Resources().ClearSoftCurrency();
        Resources().AddCurrency(CurrencyType::Soft, c.soft);
        PlayerData::PlayerSettingsWrapper()->IsFreeReward(c.freeReward);
        AdsBehaviour::canShow = c.videoReady;
        EXPECT_EQ(equipments.CanBuyEquipment(EquipmentType::Mouse), c.canBuy) << c.name;
    }
}

TEST_F(EquipmentsProgressWrapperTest, OwnedItemsAreNeverDuplicated) {
    auto& equipments = Progress().Equipments();
    EXPECT_TRUE(equipments.AddEquipment(EquipmentType::Router));
    EXPECT_FALSE(equipments.AddEquipment(EquipmentType::Router));
    Data::ParameterClass::Eqipment copy;
    copy.type = EquipmentType::Router;
    copy.level = 7;
    EXPECT_FALSE(equipments.AddEquipment(copy));
    ASSERT_EQ(equipments.EqipmentList().size(), 1u);
    EXPECT_EQ(equipments.GetEquipmentLevel(EquipmentType::Router), 1);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "already owned"));
}

TEST_F(EquipmentsProgressWrapperTest, LevelsAndPricesOfOwnedAndMissingItems) {
    auto& equipments = Progress().Equipments();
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

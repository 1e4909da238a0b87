/*
 * Checks how a loaded player's equipment list treats owned and missing items. The tests use the
 * wrapper from Progress() over the tables PlayerStateTest installs, so the expected prices follow
 * from those rows. Ownership goes by item type, and a type that is not owned reports level -1.
 */
#include "data/EquipmentsProgressWrapper.h"

#include <gtest/gtest.h>

#include <vector>

#include "SaveTestEnvironment.h"

using Data::CurrencyType;
using Data::EquipmentType;

using EquipmentsProgressWrapperTest = PlayerStateTest;

TEST_F(EquipmentsProgressWrapperTest, OwnedItemsAreNeverDuplicated) {
    auto& equipments = Progress().Equipments();
    EXPECT_TRUE(equipments.AddEquipment(EquipmentType::Router));
    EXPECT_FALSE(equipments.AddEquipment(EquipmentType::Router));
    // A whole item of an owned type is refused too, so its level 7 must not replace the stored
    // level 1.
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
    // The item now has level 1 and the price matches the row for level 2: 2 * 50 = 100.
    EXPECT_EQ(equipments.GetEquipmentUpgradePrice(EquipmentType::Monitor), 100);
    equipments.IncEquipmentLevel(EquipmentType::Headphone);  // not owned: nothing
    EXPECT_FALSE(equipments.IsEquipmentBought(EquipmentType::Headphone));
}

/*
 * Checks icon and text lookups per reward type, where a miss gives an empty optional.
 */
#include "data/catalogues/SlotMachineRewardTypes.h"

#include <gtest/gtest.h>

#include "data/SaveTestEnvironment.h"

using Data::SlotMachineRewardType;
using SlotMachineRewardTypesTest = SaveTestEnvironment;

TEST_F(SlotMachineRewardTypesTest, VisualRewardsHaveNoIconButKeepTheirTexts) {
    auto* types = Data::SlotMachineRewardTypes::Instance();
    ASSERT_NE(types, nullptr);
    EXPECT_TRUE(types->GetIcon(SlotMachineRewardType::Money).has_value());
    // The icon is withheld for this type itself, while its text key is still found.
    EXPECT_FALSE(types->GetIcon(SlotMachineRewardType::Visual).has_value()) << "even with an entry for it";
    EXPECT_TRUE(types->GetLocalizationKey(SlotMachineRewardType::Visual).has_value());
    // 9 stands for a type without an entry.
    EXPECT_FALSE(types->GetLocalizationHeaderKey(static_cast<SlotMachineRewardType>(9)).has_value());
}

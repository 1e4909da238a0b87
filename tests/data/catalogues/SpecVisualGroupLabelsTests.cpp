/*
 * Checks icon, render and colour lookups per visual group.
 */
#include "data/catalogues/SpecVisualGroupLabels.h"

#include <gtest/gtest.h>

#include "data/SaveTestEnvironment.h"

using Data::SpecVisualGroupType;
using SpecVisualGroupLabelsTest = SaveTestEnvironment;

TEST_F(SpecVisualGroupLabelsTest, PacksAndTheWhiteFallback) {
    auto* labels = Data::SpecVisualGroupLabels::Instance();
    ASSERT_NE(labels, nullptr);
    EXPECT_TRUE(labels->GetLabelIcon(SpecVisualGroupType::Zombie).has_value());
    EXPECT_FALSE(labels->GetPackRender(SpecVisualGroupType::None).has_value());
    const engine::Color none = labels->GetPackColor(SpecVisualGroupType::None);
    EXPECT_EQ(none.r, 1.0f);
    EXPECT_EQ(none.g, 1.0f);
    EXPECT_EQ(none.b, 1.0f);
    EXPECT_EQ(none.a, 1.0f);
}

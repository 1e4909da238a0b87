/*
 * Compares the default outfit asset with the state of a new game and checks how the asset is
 * parsed. Entries that fit no slot are dropped, and lookups return null for a sex or slot without
 * data.
 */
#include "data/catalogues/VisualDefault.h"

#include <gtest/gtest.h>

#include "data/SaveTestEnvironment.h"

using Data::SexType;
using Data::VisualDefault;
using Data::VisualType;
using VisualDefaultTest = PlayerStateTest;

// The shipped asset names exactly what a new game dresses either streamer in.
TEST_F(VisualDefaultTest, TheShippedOutfitIsWhatANewGameWears) {
    const VisualDefault* defaults = VisualDefault::Instance();
    ASSERT_NE(defaults, nullptr);
    auto& visuals = Progress().Visuals();
    for (SexType sex : {SexType::Male, SexType::Female}) {
        ASSERT_NE(defaults->GetVisualData(sex), nullptr);
        EXPECT_EQ(defaults->GetVisualData(sex)->size(), static_cast<std::size_t>(Data::VisualTypeCount));
        for (int t = 0; t < Data::VisualTypeCount; ++t) {
            const auto type = static_cast<VisualType>(t);
            const auto* ids = defaults->GetId(type, sex);
            ASSERT_NE(ids, nullptr) << t;
            ASSERT_FALSE(ids->empty()) << t;
            // The first id of a slot is the one worn; the whole list, first id included, must be
            // available to the player.
            EXPECT_EQ(visuals.GetCurrentVisualId(type), ids->front()) << t;
            for (int id : *ids) EXPECT_TRUE(visuals.IsItemInAvailable(type, id)) << t << " " << id;
        }
    }
    // 2 and -1 lie just outside the two valid values, so the cast has to be range-checked before
    // it selects a list.
    EXPECT_EQ(defaults->GetVisualData(static_cast<SexType>(2)), nullptr);
    EXPECT_EQ(defaults->GetId(VisualType::Hair, static_cast<SexType>(-1)), nullptr);
}

TEST_F(VisualDefaultTest, EntriesForSlotsTheGameLacksAreLeftOut) {
    const auto asset = VisualDefault::FromJson(R"({"DefaultMaleVisualData": [
        {"name": "wings", "type": 8, "startId": [1]}, {"name": "no type", "startId": [2]}, "text",
        {"name": "hair", "type": 1, "startId": [3, "x", 4]}, {"name": "hair again", "type": 1, "startId": [5]}]})");
    ASSERT_NE(asset, nullptr);
    // Type 8, the entry without a type and the bare text are dropped. Both hair entries stay in
    // the list, and the lookup settles the duplicate.
    ASSERT_EQ(asset->DefaultMaleVisualData.size(), 2u);
    ASSERT_NE(asset->GetId(VisualType::Hair, SexType::Male), nullptr);
    EXPECT_EQ(*asset->GetId(VisualType::Hair, SexType::Male), (std::vector<int32_t>{3, 4}))
        << "the first wins";
    EXPECT_EQ(asset->GetId(VisualType::Hair, SexType::Female), nullptr);
    EXPECT_EQ(VisualDefault::FromJson("[1, 2]"), nullptr);
}

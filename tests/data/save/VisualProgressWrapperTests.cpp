/*
 * Checks the rules for the player's visual slots: which items each slot owns, has seen and wears,
 * how bonus items are handed out, and what levels cost. Most tests work on the slots of the shared
 * player state, where a slot's index equals its type's number; one builds its own data to show
 * that the wrapper does not rely on that order.
 */
#include "data/save/VisualProgressWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/SaveTestEnvironment.h"

using Data::VisualType;
using PlayerSaveData::VisualProgressWrapper;

using VisualProgressWrapperTest = PlayerStateTest;

namespace {

// Keeps the order of the list, so the comparisons also check where an item was added.
std::vector<int> Ids(const Data::ParameterClass::Visual& v) {
    std::vector<int> ids;
    for (const auto& i : v.availableItemList) ids.push_back(i.id);
    return ids;
}

}  // namespace

TEST_F(VisualProgressWrapperTest, FirstSessionDefaultsDressEverySlot) {
    auto& visuals = Progress().Visuals();
    ASSERT_EQ(visuals.VisualList().size(), 8u);
    for (int t = 0; t < 8; ++t) {
        const auto& slot = visuals.VisualList()[t];
        EXPECT_EQ(slot.type, static_cast<VisualType>(t));
        EXPECT_EQ(slot.level, 1);
        EXPECT_EQ(slot.activeItemId, 0);
        EXPECT_TRUE(slot.IsItemAvailable(0));
        EXPECT_TRUE(slot.IsAvailableItemViewed(0));
    }
    // The glass slot has one item more than the others, id -1 for wearing no glasses, and it
    // counts as already viewed.
    EXPECT_TRUE(visuals.IsItemInAvailable(VisualType::Glass, -1));
    EXPECT_FALSE(visuals.IsItemNotViewed(VisualType::Glass, -1));
}

TEST_F(VisualProgressWrapperTest, PrestigeResetKeepsDefaultAndSpecialItems) {
    auto& visuals = Progress().Visuals();
    auto& body = visuals.VisualList()[0];
    for (int id : {5, 100, 150}) body.AddItem(id);
    body.level = 9;
    body.SetActiveItemId(5);
    // Of the items 0, 5, 100 and 150 only 5 is lost. It was also the active one, so the slot falls
    // back to item 0.
    visuals.SetDefault(false);
    EXPECT_EQ(Ids(body), (std::vector<int>{0, 100, 150}));
    EXPECT_EQ(body.activeItemId, 0);
    EXPECT_EQ(body.level, 1);
    EXPECT_TRUE(body.IsAvailableItemViewed(0));
    EXPECT_TRUE(body.IsAvailableItemViewed(150));
    EXPECT_FALSE(body.IsAvailableItemViewed(100)) << "id 100 keeps its flag";
}

TEST_F(VisualProgressWrapperTest, BonusItemsGoToTheFirstSlotsThatLackThem) {
    auto& visuals = Progress().Visuals();
    std::vector<VisualType> order;
    // The next type is read before each bonus is added, because adding it moves the choice on to
    // the next slot. The loop ends once the six slots that can have the bonus own it; Hair and
    // Face are passed over.
    while (visuals.IsAnyBonusLocked()) {
        order.push_back(visuals.GetNextVisualType());
        visuals.AddBonusItemInAvailableList();
    }
    EXPECT_EQ(order, (std::vector<VisualType>{VisualType::Body, VisualType::Glass, VisualType::Neck,
                                              VisualType::Hands, VisualType::Pants, VisualType::Shoes}));
    EXPECT_FALSE(visuals.IsItemInAvailable(VisualType::Hair, VisualProgressWrapper::BonusItemId));
    // With no slot left to choose, the call logs an error and still returns a usable type, Body.
    EXPECT_EQ(visuals.GetNextVisualType(), VisualType::Body);
    EXPECT_TRUE(Logged(engine::LogType::Error, "VisualProgressWrapper error: NextVisualType not found"));

    visuals.AddBeginnerPackItemsInAvailableList();
    // The second call must add nothing: item 201 appears once in each slot except Face, which
    // never gets it.
    visuals.AddBeginnerPackItemsInAvailableList();
    for (const auto& slot : visuals.VisualList()) {
        const auto ids = Ids(slot);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 201), slot.type == VisualType::Face ? 0 : 1);
    }
}

TEST_F(VisualProgressWrapperTest, AnItemAlreadyAvailableIsNotAddedTwice) {
    auto& visuals = Progress().Visuals();
    visuals.AddItemInAvailableList(VisualType::Hair, 7);
    visuals.AddItemInAvailableList(VisualType::Hair, 7);
    EXPECT_EQ(Ids(visuals.VisualList()[1]), (std::vector<int>{0, 7}));
    EXPECT_TRUE(visuals.IsItemNotViewed(VisualType::Hair, 7));
    // A type that already has a slot is refused, so the list stays at eight.
    EXPECT_FALSE(visuals.AddVisual(VisualType::Hair));
    EXPECT_EQ(visuals.VisualList().size(), 8u);
}

// Lists copied from the older save need not be in type order; the no-glasses item still finds its slot.
TEST_F(VisualProgressWrapperTest, NoGlassesItemFindsTheGlassSlotInAnyOrder) {
    PlayerSaveData::SaveData::VisualProgressData data;
    VisualProgressWrapper visuals(data);
    visuals.CheckDefaultContent();  // no slots at all: nothing to do, no crash
    visuals.AddVisual(Data::ParameterClass::Visual(VisualType::Glass, 1));
    // Glass comes before Body here, so code that used the type's number as an index would put the
    // item into the wrong slot.
    visuals.AddVisual(Data::ParameterClass::Visual(VisualType::Body, 1));
    visuals.CheckDefaultContent();
    EXPECT_EQ(Ids(data.VisualList[0]), std::vector<int>{-1});
    EXPECT_TRUE(data.VisualList[0].IsAvailableItemViewed(-1));
    EXPECT_TRUE(data.VisualList[1].availableItemList.empty());
    visuals.CheckDefaultContent();
    EXPECT_EQ(Ids(data.VisualList[0]), std::vector<int>{-1});
}

TEST_F(VisualProgressWrapperTest, UpgradePricePastTheTableGrowsFivePercentPerLevel) {
    auto& visuals = Progress().Visuals();
    auto& hands = visuals.VisualList()[5];
    hands.level = 4;
    EXPECT_EQ(visuals.GetVisualUpgradePrice(VisualType::Hands), 5000);
    hands.level = 22;  // the table ends at level 20
    // The rise is added and not compounded: three steps of 5 percent on 20000 give 23000, while
    // compounding would give 23152.5, far outside the tolerance.
    EXPECT_NEAR(visuals.GetVisualUpgradePrice(VisualType::Hands), 20000 * 1.15, 0.01);
    EXPECT_EQ(visuals.GetVisualMaxLevel(VisualType::Hands), 20);
}

TEST_F(VisualProgressWrapperTest, EveryFifthLevelCountsANewLook) {
    auto& visuals = Progress().Visuals();
    // The counter belongs to the shared player statistics, so only its growth is compared. Going
    // from level 1 to 10 passes 5 and 10, which makes two new looks.
    const int before = PlayerData::StatisticWrapper()->NewVisualCount();
    for (int i = 0; i < 9; ++i) visuals.IncVisualLevel(VisualType::Shoes);  // 1 -> 10
    EXPECT_EQ(PlayerData::StatisticWrapper()->NewVisualCount() - before, 2);
}

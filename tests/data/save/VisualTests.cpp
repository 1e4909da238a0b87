/*
 * Checks how a Visual turns its level into upgrade progress and new looks, and how it tracks which
 * of its items have been viewed. Each test subscribes to a static event of Visual before it acts,
 * so the recorded calls are the ones its own steps cause.
 */
#include "data/save/Visual.h"
#include "support/Listening.h"

#include <gtest/gtest.h>

#include <vector>

using Data::VisualType;
using Data::ParameterClass::Visual;

TEST(Visual, UpgradeProgressAndNewLookEveryFifthLevel) {
    std::vector<VisualType> looks;
    const testsupport::Listening onNewVisualEvent(Visual::NewVisualEvent,
                                                  [&](VisualType t) { looks.push_back(t); });
    // Three steps go from level 3 to 6 and cross 5 once, so one look is announced.
    Visual hands(VisualType::Hands, 3);
    hands.IncUpgradeProgress();
    hands.IncUpgradeProgress();
    hands.IncUpgradeProgress();
    EXPECT_EQ(looks, std::vector<VisualType>{VisualType::Hands});
    EXPECT_EQ(hands.GetLevel(), 6);

    struct Case {
        int level;
        float progress;
    };
    // Progress counts fifths since the last multiple of five: 7 gives 2/5, 39 gives 4/5. From 40
    // on it stays full.
    for (const Case c : {Case{0, 0.0f}, Case{7, 0.4f}, Case{39, 0.8f}, Case{40, 1.0f}, Case{57, 1.0f}}) {
        Visual v(VisualType::Body, c.level);
        EXPECT_FLOAT_EQ(v.GetCurrentUpgradeProgress(), c.progress) << c.level;
    }
}

TEST(Visual, WearingAnItemMarksEveryCopySeen) {
    int viewed = 0;
    const testsupport::Listening onItemViewedEvent(Visual::OnItemViewedEvent, [&] { ++viewed; });
    Visual hair(VisualType::Hair, 1);
    EXPECT_TRUE(hair.IsAvailableItemViewed(9)) << "an absent item counts as seen";
    hair.AddItem(7);
    hair.AddItem(3);
    hair.AddItem(7);
    EXPECT_TRUE(hair.HasNotViewedItems());
    EXPECT_FALSE(hair.IsAvailableItemViewed(7));
    hair.SetActiveItemId(7);
    // Both copies of item 7 raise the event.
    EXPECT_EQ(viewed, 2);
    EXPECT_EQ(hair.GetActiveItemId(), 7);
    EXPECT_TRUE(hair.IsAvailableItemViewed(7));
    EXPECT_TRUE(hair.HasNotViewedItems()) << "item 3 is still new";
    // An item that was not added can still be worn, but raises no event.
    hair.SetActiveItemId(42);
    EXPECT_EQ(viewed, 2);
    EXPECT_EQ(hair.GetActiveItemId(), 42);
    hair.SetViewedItemId(3);
    EXPECT_EQ(hair.GetActiveItemId(), 42);
    EXPECT_FALSE(hair.HasNotViewedItems());
    EXPECT_TRUE(hair.IsItemAvailable(3));
    EXPECT_FALSE(hair.IsItemAvailable(4));
}

/*
 * Checks that the clothes wheel offers only items the player lacks and hands over each win once. A
 * draw takes a fixed order: Setup filters the offer, a click starts the spin, SetResult names the
 * winner, and a second click or the back key collects it. Ownership lives in the player's save, so
 * each new wheel sees what earlier ones granted. The fixture listens to the selection event and
 * records the granted ids to compare with the save.
 */
#include "progression/roulette/ClothesRoulette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "ProgressionTestEnvironment.h"

namespace {

class ClothesRouletteTest : public ProgressionTest {
  protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        ASSERT_FALSE(Progress().Visuals().VisualList().empty());
        slot = Progress().Visuals().VisualList().front().type;
        token = ClothesRoulette::OnNewVisualSelectedEvent.Add([this](Data::VisualType type, int id) {
            EXPECT_EQ(type, slot);
            granted.push_back(id);
        });
    }
    void TearDown() override {
        // The handler captures this fixture, so it must be removed before the object goes away, or
        // a later win would call into a dead test.
        ClothesRoulette::OnNewVisualSelectedEvent.Remove(token);
        ProgressionTest::TearDown();
    }
    std::vector<int> Owned() const {
        std::vector<int> ids;
        for (const auto& item : *Progress().Visuals().GetVisualItemList(slot)) ids.push_back(item.id);
        return ids;
    }
    bool Owns(int id) const { return Progress().Visuals().IsItemInAvailable(slot, id); }

    Data::VisualType slot = Data::VisualType::Body;
    std::vector<int> granted;
    engine::Event<Data::VisualType, int>::Token token = 0;
};

}  // namespace

TEST_F(ClothesRouletteTest, TheWheelHoldsOnlyItemsThePlayerLacks) {
    Progress().Visuals().AddItemInAvailableList(slot, 2);
    ASSERT_TRUE(Owns(2));
    ClothesRoulette roulette;
    // The caller's list may be stale: an owned item, a special item and a repeat are left out.
    roulette.Setup(slot, {1, 2, 3, 200, 3});
    // From five offered ids, 2 is owned, 200 is special and the second 3 is a repeat, leaving 1
    // and 3.
    EXPECT_EQ(roulette.itemList(), (std::vector<int>{1, 3}));
}

TEST_F(ClothesRouletteTest, TheRouletteNeverGrantsAnOwnedItemAndGrantsTheWinnerOnce) {
    for (int round = 0; round < 30; ++round) {
        const std::vector<int> before = Owned();
        std::vector<int> offered;
        for (int id = 0; id < 8; ++id) offered.push_back(id);
        ClothesRoulette roulette;
        roulette.Setup(slot, offered);
        // Each round takes one id out of the eight, so the wheel runs empty well before the limit
        // of 30 rounds.
        if (roulette.itemList().empty()) break;
        for (const int id : roulette.itemList()) EXPECT_FALSE(Owns(id)) << "round " << round;
        roulette.OnEscapeButtonClick();
        EXPECT_FALSE(roulette.hasResult()) << "the back key before the result does nothing";
        roulette.OnButtonClick();
        EXPECT_FALSE(roulette.hasResult()) << "the strip names the winner when it stops";
        // Only an item of the wheel can win: an owned one (or one never offered) is refused.
        if (!before.empty()) {
            EXPECT_FALSE(roulette.SetResult(before.front()));
        }
        EXPECT_FALSE(roulette.SetResult(1000));
        // The remainder keeps the index inside the shrinking list, while the round number varies
        // which position wins.
        const int won = roulette.itemList()[static_cast<std::size_t>(round) % roulette.itemList().size()];
        ASSERT_TRUE(roulette.SetResult(won));
        ASSERT_TRUE(roulette.hasResult());
        EXPECT_FALSE(roulette.SetResult(won)) << "one result per spin";
        EXPECT_EQ(std::count(before.begin(), before.end(), won), 0) << "round " << round;
        roulette.OnButtonClick();
        // The back key follows the button on purpose: the second collection must add nothing, so
        // the list grows by exactly one.
        roulette.OnEscapeButtonClick();
        EXPECT_TRUE(Owns(won));
        EXPECT_EQ(Owned().size(), before.size() + 1) << "collected once, by button or back key";
        EXPECT_EQ(granted.back(), won);
    }
    EXPECT_EQ(std::set<int>(granted.begin(), granted.end()).size(), granted.size()) << "no item won twice";
    for (int id = 0; id < 8; ++id) EXPECT_TRUE(Owns(id)) << "every missing item was won in turn";

    // Nothing left to win: no draw.
    ClothesRoulette empty;
    empty.Setup(slot, Owned());
    EXPECT_TRUE(empty.itemList().empty());
    EXPECT_FALSE(empty.RunRoulette());
    EXPECT_FALSE(empty.Apply());
}

TEST_F(ClothesRouletteTest, AnItemOwnedMeanwhileIsNotGrantedAgain) {
    ClothesRoulette roulette;
    roulette.Setup(slot, {5});
    ASSERT_TRUE(roulette.RunRoulette());
    ASSERT_TRUE(roulette.SetResult(5));
    // The item arrives between the result and the collection. Apply must therefore look at the
    // save again, refuse, and raise no event.
    Progress().Visuals().AddItemInAvailableList(slot, 5);
    const auto count = Owned().size();
    EXPECT_FALSE(roulette.Apply());
    EXPECT_EQ(Owned().size(), count);
    EXPECT_TRUE(granted.empty());
}

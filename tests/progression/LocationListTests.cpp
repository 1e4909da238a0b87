/*
 * Checks which place the location list scrolls to, how its rows show each state and which moves it
 * accepts. The fixture installs a Locations table of eight rows before each test; a test then sets
 * the player's level and the entered flags in Preferences and asks LocationList, whose answers
 * follow from these three together.
 */
#include "progression/locations/LocationList.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/MainController.h"
#include "data/SaveTestEnvironment.h"
#include "engine/Preferences.h"
#include "ui/widgets/UILocationElement.h"

namespace {

// Locations open at levels 1, 10, 25, 45, 70, 100, 140 and 190; their base incomes are 2, 10, 50, ...
class LocationListTest : public PlayerStateTest {
  protected:
    void SetUp() override {
        PlayerStateTest::SetUp();
        std::vector<std::vector<std::string>> rows;
        const int levels[] = {1, 10, 25, 45, 70, 100, 140, 190};
        double income = 2;
        for (int level : levels) {
            // Column 0 is the opening level and column 3 the income; std::to_string writes a
            // double with six decimals, so the first income is stored as "2.000000".
            rows.push_back({std::to_string(level), "location", "0", std::to_string(income)});
            income *= 5;
        }
        InstallTables({{"Locations", "BalanceTableImprovements", rows}});
    }
    static void Level(int level) {
        auto& p = *PlayerData::ProgressWrapper();
        // AddLevel takes a difference, so going from level 30 to level 0 adds -30.
        p.AddLevel(level - p.Level());
    }
    static void Used(std::vector<int> indexes) {
        // The keys outlive a case, so they are cleared first; otherwise places entered in one case
        // would count as entered in the next.
        for (int i = 0; i < Data::LocationTypeCount; ++i)
            engine::Preferences::DeleteKey(MainController::LocationUsedKey(i));
        for (int i : indexes) engine::Preferences::SetInt(MainController::LocationUsedKey(i), 1);
    }
};

TEST_F(LocationListTest, TheListIsFocusedOnTheFirstOpenedPlaceNeverEnteredElseOnTheHighestOpened) {
    struct Case {
        const char* name;
        int level;
        std::vector<int> used;
        std::optional<int> focus;
    };
    // Level 30 opens indexes 0, 1 and 2 (levels 1, 10 and 25). With only 0 entered the focus is 1;
    // with the three entered it falls back to 2.
    const Case cases[] = {
        {"level 1, the garage never entered by a move", 1, {}, 0},
        {"level 1, the garage entered", 1, {0}, 0},
        {"level 30, the room and the studio never entered", 30, {0}, 1},
        {"level 30, all opened ones entered", 30, {0, 1, 2}, 2},
        {"level 0: nothing opened", 0, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        Level(c.level);
        Used(c.used);
        EXPECT_EQ(LocationList::GetScrollFocus(), c.focus) << c.name;
    }
    EXPECT_EQ(MainController::LocationUsedKey(3), "location3used");
}

TEST_F(LocationListTest, RowsTellOpenedCurrentAndClosedApartAndOnlyAnOpenedOtherPlaceMoves) {
    Level(30);
    PlayerData::ProgressWrapper()->Location(1);
    std::vector<std::pair<int, int>> moves;
    const auto token =
        UILocationElement::OnChangeLocationEvent.Add([&](int from, int to) { moves.emplace_back(from, to); });
    const auto rows = LocationList::Rows();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].buttonKey, "go");
    EXPECT_EQ(rows[1].buttonKey, "active");
    EXPECT_EQ(rows[3].buttonKey, "required_lvl");
    EXPECT_EQ(rows[3].requiredLevel, 45);
    // The gain is measured against the first place, not the current one, which is row 1 here: 10 /
    // 2 - 1 = 4, so +400%.
    EXPECT_EQ(rows[1].incomeText, "+400%") << "the room earns five times the garage";
    EXPECT_EQ(rows[0].incomeText, "+0%");
    // Name keys count from 1 while rows count from 0, so row 2 is location_3.
    EXPECT_EQ(rows[2].nameKey, "location_3");
    EXPECT_EQ(LocationList::ButtonText(rows[3]), "LEVEL 45 REQUIRED");
    EXPECT_FALSE(LocationList::Move(1)) << "the current place";
    EXPECT_FALSE(LocationList::Move(3)) << "not opened";
    EXPECT_FALSE(LocationList::Move(8)) << "no such place";
    EXPECT_TRUE(LocationList::Move(2));
    // The single pair shows that the three refused moves raised no event.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 2}}));
    UILocationElement::OnChangeLocationEvent.Remove(token);
}

TEST_F(LocationListTest, APlaceWithoutATableRowNeverOpens) {
    InstallTables(
        {{"Locations", "BalanceTableImprovements", {{"1", "Garage", "0", "2"}, {"10", "Room", "0", "10"}}}});
    Level(500);
    EXPECT_TRUE(LocationList::IsOpened(1));
    EXPECT_FALSE(LocationList::IsOpened(2)) << "a missing row would read as level 0";
    EXPECT_FALSE(LocationList::Move(5));
}

}  // namespace

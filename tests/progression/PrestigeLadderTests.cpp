/*
 * Checks the prestige ladder: which step offers its button, how the block after a prestige delays
 * the next one, how full a step's progress is and when the ladder's button appears. Install writes
 * the balance tables and At builds a fresh save at a given level and step, so each case starts
 * from a known state. The block is a named timer kept apart from the ladder, which the tests
 * start, stop or backdate themselves.
 */
#include "progression/prestige/PrestigeLadder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/config/MyTimer.h"
#include "data/SaveTestEnvironment.h"
#include "engine/Preferences.h"

namespace {

// Steps 1 to 4 require levels 0, 50, 100 and 150; the block after a prestige lasts 200000 s.
class PrestigeLadderTest : public PlayerStateTest {
  protected:
    void SetUp() override {
        PlayerStateTest::SetUp();
        Install({{"0", "1"}, {"50", "2"}, {"100", "3.5"}, {"150", "5"}});
        MyTimer::StopCustomeTimer("BlockPrestige");
    }
    static void Install(std::vector<std::vector<std::string>> prestige) {
        // The General table is filled with zeros up to its last row, and only the two settings
        // these tests need are set. Rows are counted from 1 here, hence the - 1; 136 holds the
        // block's length in seconds and 137 the level from which the button shows.
        std::vector<std::vector<std::string>> general(161, {"0", "0"});
        general[136 - 1][1] = "200000";
        general[137 - 1][1] = "40";
        InstallTables({{"Prestige", "BalanceTableBase", prestige},
                       {"General", "BalanceTableBase", general},
                       {"Locations", "BalanceTableImprovements", {{"0", "Garage", "0", "10"}}}});
    }
    static PlayerSaveData::ProgressDataWrapper& Progress() { return *PlayerData::ProgressWrapper(); }
    // A fresh save at that level and step, with those steps taken, and no block.
    static void At(int level, int index, std::vector<int> taken) {
        // The stored save goes first, so that Load starts a new one instead of bringing back the
        // previous case's progress.
        engine::Preferences::DeleteAll();
        ASSERT_TRUE(PlayerData::Load());
        if (MyTimer::HasCustomeTimer("BlockPrestige")) MyTimer::StopCustomeTimer("BlockPrestige");
        auto& p = Progress();
        p.AddLevel(level - p.Level());
        // The current step and the list of taken steps are set separately, so a case can stand on
        // step 3 with step 2 never taken.
        p.Prestige().SetPrestige(index);
        for (int i : taken) p.Prestige().AddPrestige(i);
    }
    // Writes the ladder as one line so that a whole state is compared at once. A step with no
    // flags still leaves its number, as in "4: ", and the trailing space is part of the expected
    // text.
    static std::string States() {
        std::string text;
        for (const auto& s : PrestigeLadder::Steps()) {
            text += std::to_string(s.index) + ":";
            if (s.taken) text += "T";
            if (s.passed) text += "P";
            if (s.open) text += "O";
            if (s.offered) text += "B";
            text += " ";
        }
        return text;
    }
};

TEST_F(PrestigeLadderTest, OnlyTheHighestOpenStepOffersItsButtonAndTheLastStepIsReachable) {
    struct Case {
        const char* name;
        int level, index;
        std::vector<int> taken;
        const char* states;  // T taken, P passed, O open, B button offered
    };
    // Level 120 reaches steps 2 and 3 (levels 50 and 100), but only 3 gets the button. On step 3
    // at level 200, step 2 counts as passed without having been taken, and step 4 is offered
    // although no row follows it.
    const Case cases[] = {
        {"level 120 on step 1: the step of 100 only", 120, 1, {1}, "1:TP 2:O 3:OB 4: "},
        {"level 60 on step 2", 60, 2, {1, 2}, "1:TP 2:TP 3: 4: "},
        {"level 200 on step 3: the last step, whose next row is missing",
         200,
         3,
         {1, 3},
         "1:TP 2:P 3:TP 4:OB "},
        {"level 200 on the last step", 200, 4, {1, 4}, "1:TP 2:P 3:P 4:TP "},
    };
    for (const Case& c : cases) {
        At(c.level, c.index, c.taken);
        EXPECT_EQ(States(), c.states) << c.name;
    }
    // The last case ended on step 4, so the save is rebuilt on step 3 before the final step is
    // taken.
    At(200, 3, {1, 3});
    EXPECT_TRUE(PrestigeLadder::IsNextStepAvailable());
    EXPECT_TRUE(PrestigeLadder::Take(4));
    EXPECT_EQ(Progress().PrestigeIndex(), 4);
    EXPECT_EQ(Progress().Level(), 1);
    EXPECT_FALSE(PrestigeLadder::IsNextStepAvailable()) << "nothing lies past the last step";
}

TEST_F(PrestigeLadderTest, TheBlockAfterAPrestigeCountsDownInFullHoursAndEndsByItself) {
    At(120, 1, {1});
    // A running block does not withdraw the offer: the step stays offered and is marked blocked as
    // well. The refusal comes from Take and IsNextStepAvailable.
    MyTimer::HardStartCustomeTimer("BlockPrestige");
    const auto step = PrestigeLadder::StepOf(3);
    EXPECT_TRUE(step.offered);
    EXPECT_TRUE(step.blocked);
    EXPECT_FALSE(PrestigeLadder::IsNextStepAvailable());
    EXPECT_FALSE(PrestigeLadder::Take(3));
    EXPECT_EQ(Progress().PrestigeIndex(), 1);
    const std::string text = PrestigeLadder::BlockTimeText(true);
    // 200000 s is 55 h, 33 min and 20 s. The second value allows for a second passing between the
    // start and the reading.
    EXPECT_TRUE(text == "55:33:20" || text == "55:33:19") << text << ": two days and more, none dropped";
    // Only the hours and minutes are compared, since the seconds may have moved on since the
    // previous call.
    EXPECT_EQ(PrestigeLadder::BlockTimeText(false).substr(0, 6), "55 33 ") << "the divider blinks";
    MyTimer::StopCustomeTimer("BlockPrestige");
    // A start at the earliest possible date lies far more than 200000 s back, so the block has run
    // out without any waiting.
    MyTimer::StartCustomeTimerWithDateTime("BlockPrestige", MyTimer::DateTime::MinValue());
    // The question itself removes a timer that has run out, so it must come before the check that
    // the timer is gone.
    EXPECT_FALSE(PrestigeLadder::IsBlocked());
    EXPECT_FALSE(MyTimer::HasCustomeTimer("BlockPrestige")) << "the first check after the block removes it";
    EXPECT_TRUE(PrestigeLadder::Take(3));
}

// A closed ladder's rows only ask whether their countdown runs: the answer is the whole step's.
TEST_F(PrestigeLadderTest, TheShortAnswerToACountdownIsTheWholeSteps) {
    struct Case {
        int level, index;
        std::vector<int> taken;
    };
    const Case cases[] = {{120, 1, {1}}, {60, 2, {1, 2}}, {200, 3, {1, 3}}, {200, 4, {1, 4}}, {30, 1, {1}}};
    for (const Case& c : cases) {
        for (const bool block : {false, true}) {
            // The save is rebuilt for both values of block, and At also stops a timer left by the
            // previous pass.
            At(c.level, c.index, c.taken);
            if (block) MyTimer::HardStartCustomeTimer("BlockPrestige");
            // The range goes one row beyond each end of the ladder, so both calls must also agree
            // on indexes that name no step.
            for (int i = 0; i <= PrestigeLadder::StepCount() + 1; ++i) {
                const auto step = PrestigeLadder::StepOf(i);
                EXPECT_EQ(PrestigeLadder::IsOfferedAndBlocked(i), step.offered && step.blocked)
                    << "level " << c.level << ", step " << c.index << ", row " << i << ", block " << block;
            }
        }
    }
    // A block that ran out is removed by the question, as by the step.
    At(120, 1, {1});
    MyTimer::StartCustomeTimerWithDateTime("BlockPrestige", MyTimer::DateTime::MinValue());
    EXPECT_FALSE(PrestigeLadder::IsOfferedAndBlocked(3));
    EXPECT_FALSE(MyTimer::HasCustomeTimer("BlockPrestige"));
}

TEST_F(PrestigeLadderTest, TheProgressFillNeverDividesByZero) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> table;
        int level, index;
        std::vector<int> taken;
        int step;
        float fill;
    };
    // The fills are 25 / 100 = 0.25, then (75 - 50) / (100 - 50) = 0.5. In the last two cases the
    // divisor would be 50 - 50 or 0, and the fill is 1 instead, even at level 40 of 50.
    const Case cases[] = {
        {"after a prestige: level / required",
         {{"0", "1"}, {"50", "2"}, {"100", "3"}},
         25,
         2,
         {1, 2},
         3,
         0.25f},
        {"between two steps", {{"0", "1"}, {"50", "2"}, {"100", "3"}}, 75, 1, {1}, 3, 0.5f},
        {"two steps of one level", {{"0", "1"}, {"50", "2"}, {"50", "3"}}, 40, 1, {1}, 3, 1.0f},
        {"a step of level 0 after a taken one", {{"0", "1"}, {"0", "2"}}, 1, 1, {1}, 2, 1.0f},
    };
    for (const Case& c : cases) {
        Install(c.table);
        At(c.level, c.index, c.taken);
        const float fill = PrestigeLadder::StepOf(c.step).fill;
        EXPECT_TRUE(std::isfinite(fill)) << c.name;
        EXPECT_FLOAT_EQ(fill, c.fill) << c.name;
    }
}

TEST_F(PrestigeLadderTest, TheButtonShowsFromTheStartLevelOrOnceAPrestigeWasTaken) {
    // The start level of 40 comes from row 137 of the General table and is inclusive: 39 hides the
    // button and 40 shows it.
    At(39, 1, {1});
    EXPECT_FALSE(PrestigeLadder::IsButtonShown());
    At(40, 1, {1});
    EXPECT_TRUE(PrestigeLadder::IsButtonShown());
    // Level 1 is far below 40, so here only the prestige already taken can show the button.
    At(1, 2, {1, 2});
    EXPECT_TRUE(PrestigeLadder::IsButtonShown());
}

}  // namespace

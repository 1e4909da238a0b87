/*
 * Checks the getters that turn rows of the "General" balance table, or stored preferences, into
 * typed constants. Each table test installs its own generated table as the global instance and
 * then calls the static getters. That instance outlives the test, so a test that depends on rows
 * has to install its table first.
 */
#include "data/config/Constants.h"

#include <gtest/gtest.h>

#include <sstream>

#include "data/tables/BalanceTableKinds.h"
#include "data/tables/BalanceTables.h"
#include "engine/Preferences.h"

using Data::Constants;

namespace {

// A "General" table whose row r holds the given value (rows not listed hold r itself).
void InstallGeneral(const std::map<int, std::string>& rows, int count = 161) {
    std::ostringstream text;
    text << "\tGeneral\t\n";
    for (int r = 1; r <= count; ++r) {
        const auto it = rows.find(r);
        // Row number, a filler column and the value, separated by tabs. An unlisted row 15
        // therefore reads "15", which makes the row behind a getter visible in the result.
        text << r << "\t0\t" << (it == rows.end() ? std::to_string(r) : it->second) << "\n";
    }
    auto table = std::make_unique<Data::BalanceTables::BalanceTableBase>();
    table->name = "General";
    table->OnData(text.str());
    auto registry = std::make_unique<Data::BalanceTables::BalanceTables>();
    registry->tables.push_back(std::move(table));
    // Ownership moves to the global instance, which replaces the table set by an earlier call.
    Data::BalanceTables::BalanceTables::SetInstance(std::move(registry));
}

}  // namespace

TEST(Constants, GettersReadTheirRowsOfTheGeneralTable) {
    InstallGeneral(
        {{7, "0.25"}, {30, "2.9"}, {12, "10"}, {88, "3.5"}, {107, "1.5"}, {143, "11"}, {152, "44"}});
    EXPECT_FLOAT_EQ(Constants::clickDelay(), 0.25f);
    EXPECT_EQ(Constants::CompanyNameCount(), 2);                   // truncated
    EXPECT_FLOAT_EQ(Constants::newRankSoftDeviderRight(), 11.0f);  // +1
    EXPECT_FLOAT_EQ(Constants::questionSoftMax(), 15.0f);
    // Arguments 0 and 1 share the 3.5 of row 88, while 25 gets the 1.5 of row 107.
    EXPECT_FLOAT_EQ(Constants::GetMessageDelay(0), 3.5f);
    EXPECT_FLOAT_EQ(Constants::GetMessageDelay(1), 3.5f);
    EXPECT_FLOAT_EQ(Constants::GetMessageDelay(25), 1.5f);
    EXPECT_EQ(Constants::GetChatMessageCountForState(3), 53);
    EXPECT_EQ(Constants::PrestigeBlockingTimeSec(), 136);
    EXPECT_EQ(Constants::HardToSoftOfferAmount(0), 11);
    // 3 is the last valid index here; 4 reads 0 below.
    EXPECT_EQ(Constants::IAPHardAmount(3), 44);
    // Out-of-range store indices read 0 instead of a neighbouring row.
    EXPECT_EQ(Constants::HardToSoftOfferAmount(3), 0);
    EXPECT_EQ(Constants::HardToSoftOfferTime(-1), 0);
    EXPECT_EQ(Constants::IAPHardAmount(4), 0);
}

TEST(Constants, ReadsTheNewTableOnceTheTablesAreReplaced) {
    // The click feedback reads these rows every frame; a table that came afterwards must still be heard.
    InstallGeneral({{156, "0.5"}, {159, "0.75"}});
    EXPECT_FLOAT_EQ(Constants::VibrateBorder(), 0.5f);
    EXPECT_FLOAT_EQ(Constants::CameraShakeBorder(), 0.75f);
    InstallGeneral({{156, "0.25"}, {159, "0.125"}});
    EXPECT_FLOAT_EQ(Constants::VibrateBorder(), 0.25f);
    EXPECT_FLOAT_EQ(Constants::CameraShakeBorder(), 0.125f);
    InstallGeneral({}, 100);  // shorter: the rows past its end are gone
    EXPECT_FLOAT_EQ(Constants::VibrateBorder(), 0.0f);
    // The new table does not list row 7, so it holds 7 itself.
    EXPECT_FLOAT_EQ(Constants::clickDelay(), 7.0f);
}

TEST(Constants, AMissingRowReadsZero) {
    // With 40 rows, both getters below ask for a row past the end.
    InstallGeneral({}, 40);
    EXPECT_EQ(Constants::HairColorPrice(), 0);
    EXPECT_FLOAT_EQ(Constants::VibrateBorder(), 0.0f);
}

TEST(Constants, IntegerConversionTruncatesTowardZeroAndSaturates) {
    // Casting a float outside the int range is undefined in C++, so the limits, infinity and NaN
    // need their own handling. The minimum is written as a subtraction because 2147483648 does not
    // fit an int.
    const std::pair<float, int> cases[] = {{2.9f, 2},
                                           {-2.9f, -2},
                                           {0.0f, 0},
                                           {3e9f, 2147483647},
                                           {-3e9f, -2147483647 - 1},
                                           {std::numeric_limits<float>::infinity(), 2147483647},
                                           {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& [in, out] : cases) EXPECT_EQ(Constants::ToInt(in), out) << in;
}

TEST(Constants, SwitchesAreOnForStoredValuesAboveZero) {
    // Values left by another test would hide the defaults checked next.
    engine::Preferences::DeleteAll();
    EXPECT_TRUE(Constants::IsShowAdsNewLevel());     // default true
    EXPECT_FALSE(Constants::IsShowAdsShopClosed());  // default false
    for (const auto& [stored, on] : {std::pair{0, false}, {-4, false}, {1, true}, {7, true}}) {
        // The switch is stored as a number under this key; 0 and -4 both mean off.
        engine::Preferences::SetInt("int_new_level", stored);
        EXPECT_EQ(Constants::IsShowAdsNewLevel(), on) << stored;
    }
    EXPECT_EQ(Constants::InterstitialDelayTime(), 45);
    EXPECT_EQ(Constants::moneyBoxTimeMax(), 1200);
}

TEST(Constants, QuestNamesWithATargetNumber) {
    // The enum is local to the test, so the function has to accept an enum type it has never seen.
    // Values 2 and 16 carry a target number, 0 and 10 do not.
    enum class QuestTaskType { GetRank = 0, GetMoney = 2, GetNewLevel = 10, GetTapCount = 16 };
    EXPECT_TRUE(Constants::IsQuestNameWithParameter(QuestTaskType::GetMoney));
    EXPECT_TRUE(Constants::IsQuestNameWithParameter(QuestTaskType::GetTapCount));
    EXPECT_FALSE(Constants::IsQuestNameWithParameter(QuestTaskType::GetRank));
    EXPECT_FALSE(Constants::IsQuestNameWithParameter(QuestTaskType::GetNewLevel));
}

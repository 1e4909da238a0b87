/*
 * Feeds small tab-separated texts to the table kinds through OnData and checks what their getters
 * return. A header row names the keys, the rows below it are levels counted from 1, and each kind
 * reads its own group of columns beside a key. Bad cells, missing keys and unusable texts lead to
 * zeros, defaults or the earlier rows, with log lines that the tests capture. The order of calls
 * matters: the first lookup settles a table's rows, and a later OnData no longer changes what it
 * returns.
 */
#include "data/tables/BalanceTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/tables/BalanceTableKinds.h"
#include "engine/Debug.h"

using namespace Data::BalanceTables;

namespace {

// Collects log lines of one level while alive.
struct LogCapture {
    // The handler keeps a pointer to this object, so a capture must stay where it was built; a
    // copy or move would leave the handler writing to the old place.
    explicit LogCapture(engine::LogType level) {
        engine::Debug::MarkMainThread();
        token = engine::Debug::AddHandler([this, level](std::string_view m, engine::LogType t) {
            if (t == level) lines.emplace_back(m);
        });
    }
    ~LogCapture() { engine::Debug::RemoveHandler(token); }
    bool Has(std::string_view text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    int token = 0;
    std::vector<std::string> lines;
};

// The name is set before the rows are read because the table puts it at the front of its warnings,
// as in "LevelUp key: Nope, level: 1 not found".
template <typename Kind>
std::unique_ptr<Kind> Load(const std::string& text, const char* name = "T") {
    auto table = std::make_unique<Kind>();
    table->name = name;
    table->OnData(text);
    return table;
}

}  // namespace

// One case per grid rule: which level rows count, which keys and columns, and how bad cells cut a key.
TEST(BalanceTable, GridRulesOfTheBaseKinds) {
    struct Read {
        const char* key;
        int level;
        double price;
        double value;
    };
    struct Case {
        const char* what;
        const char* text;
        int maxLevel;  // of the first read's key
        std::vector<Read> reads;
        const char* info;  // an information line expected, or ""
    };
    // A base group is a price cell followed by a value cell. With the key in column 0 the level
    // number doubles as the price, so row "2 20 1.2" reads price 2 and value 20. In "wrong value
    // at 3,1" the header is row 0 and the first column is 0. A bad cell zeroes its key from that
    // level on but does not lower MaxLevel, which follows the level column.
    const std::vector<Case> cases = {
        {"level number in cell 0 is the first column of a key at column 0",
         "Equipments\t\t\n1\t10\t1.1\n2\t20\t1.2\n",
         2,
         {{"Equipments", 1, 1, 10}, {"Equipments", 2, 2, 20}},
         ""},
        {"blank header cell 0 puts the key's group after the level column",
         "\tLevelUp\t\n1\t100\t5\n2\t150\t7\n3\t200\t9\n",
         3,
         {{"LevelUp", 3, 200, 9}, {"LevelUp", 4, 0, 0}},
         ""},
        {"a level column broken by text ends the levels there",
         "\tK\n1\t1\t1\n2\t2\t2\nx\t3\t3\n4\t4\t4\n",
         2,
         {{"K", 2, 2, 2}, {"K", 3, 0, 0}},
         ""},
        {"a negative value cuts the key from that level on",
         "\tK\n1\t1\t1\n2\t2\t2\n3\t-5\t3\n4\t4\t4\n",
         4,
         {{"K", 2, 2, 2}, {"K", 3, 0, 0}, {"K", 4, 0, 0}},
         "wrong value at 3,1"},
        {"a cell that is no number cuts the key like a negative one",
         "\tK\n1\t1\t1\n2\tabc\t2\n",
         2,
         {{"K", 1, 1, 1}, {"K", 2, 0, 0}},
         "wrong value at 2,1"},
        {"a row too short for the group counts as a bad cell",
         "\tK\n1\t1\t1\n2\t2\n3\t3\t3\n",
         3,
         {{"K", 1, 1, 1}, {"K", 2, 0, 0}, {"K", 3, 0, 0}},
         "wrong value at 2,2"},
        {"two keys own groups two columns apart; the first of equal keys wins",
         "\tA\t\tB\t\tA\n1\t1\t10\t2\t20\t3\t30\n2\t4\t40\t5\t50\t6\t60\n",
         2,
         {{"A", 2, 4, 40}, {"B", 1, 2, 20}},
         ""},
        {"Windows line ends and number forms parse",
         "\tK\r\n1\t1,5\t 1e2 \r\n2\t(0)\t2\r\n",
         2,
         {{"K", 1, 1.5, 100}, {"K", 2, 0, 2}},
         ""},
    };
    for (const Case& c : cases) {
        // Opened before the load and kept through the reads, so an information line is caught
        // whichever of the two logs it.
        LogCapture info(engine::LogType::Log);
        auto table = Load<BalanceTableBase>(c.text);
        EXPECT_EQ(table->MaxLevel(c.reads.front().key), c.maxLevel) << c.what;
        for (const Read& r : c.reads) {
            EXPECT_DOUBLE_EQ(table->GetPrice(r.key, r.level), r.price) << c.what << " level " << r.level;
            EXPECT_DOUBLE_EQ(table->GetValue(r.key, r.level), r.value) << c.what << " level " << r.level;
        }
        if (*c.info) {
            EXPECT_TRUE(info.Has(c.info)) << c.what;
        }
    }
}

TEST(BalanceTable, TooFewLevelRowsKeepThePreviousRows) {
    auto table = Load<BalanceTableBase>("\tK\n1\t5\t6\n2\t7\t8\n");
    // A table needs at least two level rows. The second text has one, and the last has none
    // because its level cells are letters.
    for (const char* bad : {"", "\tK\n1\t9\t9\n", "garbage\x01\xff", "\tK\nx\t1\t1\ny\t2\t2\n"}) {
        table->OnData(std::string(bad));
        EXPECT_DOUBLE_EQ(table->GetPrice("K", 2), 7) << bad;
    }
}

TEST(BalanceTable, MissingKeyOrLevelWarnsAndReadsZero) {
    auto table = Load<BalanceTableBase>("\tLevelUp\n1\t5\t6\n2\t7\t8\n", "LevelUp");
    LogCapture warnings(engine::LogType::Warning);
    // Two rows give levels 1 and 2, so 0 and 3 are the nearest misses on either side.
    EXPECT_EQ(table->GetValue("LevelUp", 0), 0);
    EXPECT_EQ(table->GetValue("LevelUp", 3), 0);
    EXPECT_EQ(table->GetValue("Nope", 1), 0);
    EXPECT_EQ(table->MaxLevel("Nope"), 0);
    EXPECT_TRUE(warnings.Has("LevelUp key: LevelUp, level: 0 not found"));
    EXPECT_TRUE(warnings.Has("LevelUp key: Nope, level: 1 not found"));
    // Another kind's family reads zero without a warning.
    warnings.lines.clear();
    EXPECT_TRUE(table->GetQuestion("LevelUp", 1).empty());
    EXPECT_EQ(table->GetPricePVV("LevelUp", 1), 0);
    EXPECT_TRUE(warnings.lines.empty());
}

TEST(BalanceTable, RowsDownloadedAfterTheFirstLookupWaitForTheNextStart) {
    auto table = Load<BalanceTableBase>("\tK\n1\t5\t6\n2\t7\t8\n");
    // This lookup settles the rows, so the second text with price 50 has no effect on this table.
    EXPECT_DOUBLE_EQ(table->GetPrice("K", 1), 5);
    table->OnData(std::string("\tK\n1\t50\t60\n2\t70\t80\n"));
    EXPECT_DOUBLE_EQ(table->GetPrice("K", 1), 5);
    // The second text arrives here before any lookup, so it replaces the first and level 1 costs
    // 50.
    auto fresh = Load<BalanceTableBase>("\tK\n1\t5\t6\n2\t7\t8\n");
    fresh->OnData(std::string("\tK\n1\t50\t60\n2\t70\t80\n"));
    EXPECT_DOUBLE_EQ(fresh->GetPrice("K", 1), 50);
}

TEST(BalanceTable, EveryKindReadsItsOwnGroup) {
    // A group of three: price, first value, second value. The plain GetPrice belongs to another
    // family and reads zero here.
    auto base2 = Load<BalanceTableBase2>("\tE\n1\t10\t1.5\t3\n2\t20\t2.5\t4\n");
    EXPECT_DOUBLE_EQ(base2->GetPricePVV("E", 2), 20);
    EXPECT_DOUBLE_EQ(base2->GetValue1("E", 2), 2.5);
    EXPECT_DOUBLE_EQ(base2->GetValue2("E", 2), 4);
    EXPECT_EQ(base2->GetPrice("E", 1), 0);

    // A group of four: whole number, name, then two values. Level 2 holds 3, Lamp, 250 and 1.4.
    auto improvements = Load<BalanceTableImprovements>("\tI\n1\t0\tDesk\t100\t1.2\n2\t3\tLamp\t250\t1.4\n");
    EXPECT_EQ(improvements->GetValue0LNVV("I", 2), 3);
    EXPECT_EQ(improvements->GetNameLNVV("I", 2), "Lamp");
    EXPECT_DOUBLE_EQ(improvements->GetValue1LNVV("I", 2), 250);
    EXPECT_DOUBLE_EQ(improvements->GetValue2LNVV("I", 1), 1.2);

    // A group of five, with the money in its last cell: 50 at level 2, not the 100 or 20 before
    // it.
    auto rank = Load<BalanceTableRank>("\tRank\n1\t1\tNoob\t10\t2\t5\n2\t5\tPro\t100\t20\t50\n");
    EXPECT_EQ(rank->GetRankLevel("Rank", 2), 5);
    EXPECT_EQ(rank->GetRankName("Rank", 1), "Noob");
    EXPECT_DOUBLE_EQ(rank->GetRankMoney("Rank", 2), 50);
    EXPECT_EQ(rank->MaxLevel("Rank"), 2);

    // Level 2 lacks its fourth text. That answer reads as empty and the level still counts,
    // whereas a short row cuts the key in the numeric base kind.
    auto questions = Load<BalanceTableQuestion>("\tQ\n1\tq1\ta1\tc1\tf1\n2\tq2\ta2\tc2\n");
    EXPECT_EQ(questions->GetQuestion("Q", 1), "q1");
    EXPECT_EQ(questions->GetFriendlinessAnswer("Q", 1), "f1");
    EXPECT_EQ(questions->GetFriendlinessAnswer("Q", 2), "");
    EXPECT_EQ(questions->MaxLevel("Q"), 2);

    auto donations = Load<BalanceTableDonationMessage>("\tD\n1\thello\n2\tthanks\n");
    EXPECT_EQ(donations->GetDonateMessage("D", 2), "thanks");

    // Costs are indexed from 0, so index 7 at level 1 is the eighth cell, 8. A bad cell here reads
    // -1 by itself and leaves the rest of the row usable: the tenth cell of the same row still
    // gives a passive income of 11. An index or level outside the table reads 0.
    auto items = Load<BalanceTableItems>(
        "\tX\n1\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\n2\t1\t2\tbad\t4\t5\t6\t7\t8\t9\t11\n");
    EXPECT_DOUBLE_EQ(items->GetItemCost("X", 1, 7), 8);
    EXPECT_DOUBLE_EQ(items->GetItemCost("X", 2, 2), -1);
    EXPECT_DOUBLE_EQ(items->GetItemCost("X", 2, 99), 0);
    EXPECT_DOUBLE_EQ(items->GetItemPassiveIncome("X", 2), 11);
    EXPECT_DOUBLE_EQ(items->GetItemCost("X", 5, 0), 0);
}

TEST(BalanceTable, CommonValuesShareOneValueColumn) {
    // Each key has a single price column, and all of them take their value from the column headed
    // "value", here column 3. The -1 in row 3 therefore spoils level 3 for A, although A's own
    // cell is good.
    const char* text = "\tA\tB\tvalue\n1\t1\t10\t0.5\n2\t2\t20\t0.7\n3\t3\t30\t-1\n";
    LogCapture info(engine::LogType::Log);
    auto table = Load<BalanceTableCommonValues>(text);
    EXPECT_TRUE(info.Has("valueColumnIndex 3"));
    EXPECT_TRUE(info.Has("wrong value at 3,3"));
    EXPECT_DOUBLE_EQ(table->GetPrice("B", 2), 20);
    EXPECT_DOUBLE_EQ(table->GetValue("B", 2), 0.7);
    EXPECT_DOUBLE_EQ(table->GetValue("A", 3), 0);
    EXPECT_DOUBLE_EQ(table->GetPrice("value", 1), 0.5);  // "value" inside the key run is a key too
    // One key only, or no value column: the rows stay as they were.
    table->OnData(std::string("\tA\n1\t9\n2\t9\n"));
    table->OnData(std::string("\tA\tB\n1\t9\t9\n2\t9\t9\n"));
    EXPECT_DOUBLE_EQ(table->GetPrice("B", 2), 20);
}

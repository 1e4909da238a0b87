/*
 * Splits a grid of text cells into per-key columns, with one reader for each table layout, and
 * serves a single level of a key as a small value struct. An OnData walks the key groups, where g
 * is the first column of the group and the other fields sit at fixed offsets from it. The numeric
 * readers go through ReadKeyLevels, which ends a key at its first bad cell, while the text and
 * item readers take the cells as they come. The getters then ask FindLevel for the row and index
 * its vectors with level - 1, so the vectors of one row must stay equally long.
 */
#include "data/tables/BalanceTableKinds.h"

#include <algorithm>

#include "engine/Text.h"

namespace Data::BalanceTables {

namespace {

// Reads one key's levels with `readLevel(row, level)`, which returns the column of the first bad
// cell or -1. At the first bad level the key stops: that level and the later ones keep zero.
template <typename ReadLevel>
void ReadKeyLevels(const BalanceTable& table, const std::vector<std::size_t>& levelRows, ReadLevel readLevel,
                   void (BalanceTable::*log)(std::string_view) const) {
    // Here level is the position within the key, while levelRows[level] is the row in the grid.
    // With levelRows {3, 4, 6}, a bad cell in column 5 of the second level is logged as "wrong
    // value at 4,5".
    for (std::size_t level = 0; level < levelRows.size(); ++level) {
        const long bad = readLevel(levelRows[level], level);
        // Zero is a real column, so only a negative result means that the level was read.
        if (bad >= 0) {
            (table.*log)("wrong value at " + std::to_string(levelRows[level]) + "," + std::to_string(bad));
            return;
        }
    }
}

}  // namespace

// ---- BalanceTableBase ----

void BalanceTableBase::OnData(const Grid& table) {
    ReadKeyRows(table, [&](KeyRow& row, const std::vector<std::size_t>& levelRows, std::size_t g) {
        // The vectors get their full length before reading starts. If a key stops early, its later
        // levels can still be indexed and read as zero.
        row.Cost.assign(levelRows.size(), 0.0);
        row.Values.assign(levelRows.size(), 0.0);
        ReadKeyLevels(
            *this, levelRows,
            [&](std::size_t r, std::size_t level) -> long {
                const double cost = Number(table, r, g);
                // Any negative result counts as a bad cell, so these columns never hold a negative
                // number.
                if (cost < 0) return static_cast<long>(g);
                const double value = Number(table, r, g + 1);
                if (value < 0) return static_cast<long>(g + 1);
                // Both cells are stored only once both have passed. A level with price 100 and a
                // bad value therefore keeps 0 and 0, not 100 and 0.
                row.Cost[level] = cost;
                row.Values[level] = value;
                return -1;
            },
            &BalanceTable::Log);
    });
}

BalanceTable::Pair BalanceTableBase::GetPair(std::string_view key, int level) {
    const KeyRow* row = FindLevel(key, level);
    if (row == nullptr) return {};
    // Levels count from 1 and the vectors from 0, so level 1 reads index 0. A level of 0 would
    // wrap to a huge index here, which is why FindLevel must have turned it away before this line.
    const auto i = static_cast<std::size_t>(level - 1);
    return Pair{row->Cost[i], row->Values[i]};
}

// ---- BalanceTableBase2 ----

void BalanceTableBase2::OnData(const Grid& table) {
    ReadKeyRows(table, [&](KeyRow& row, const std::vector<std::size_t>& levelRows, std::size_t g) {
        row.Cost.assign(levelRows.size(), 0.0);
        row.Values1.assign(levelRows.size(), 0.0);
        row.Values2.assign(levelRows.size(), 0.0);
        ReadKeyLevels(
            *this, levelRows,
            [&](std::size_t r, std::size_t level) -> long {
                // The three adjacent cells are collected here first, so a level that fails on its
                // second or third cell leaves nothing in the row.
                double v[3] = {};
                for (std::size_t c = 0; c < 3; ++c) {
                    v[c] = Number(table, r, g + c);
                    if (v[c] < 0) return static_cast<long>(g + c);
                }
                row.Cost[level] = v[0];
                row.Values1[level] = v[1];
                row.Values2[level] = v[2];
                return -1;
            },
            &BalanceTable::Log);
    });
}

BalanceTable::PairPVV BalanceTableBase2::GetPairPVV(std::string_view key, int level) {
    const KeyRow* row = FindLevel(key, level);
    if (row == nullptr) return {};
    const auto i = static_cast<std::size_t>(level - 1);
    return PairPVV{row->Cost[i], row->Values1[i], row->Values2[i]};
}

// ---- BalanceTableCommonValues ----

void BalanceTableCommonValues::OnData(const Grid& table) {
    // This layout has single key columns instead of groups, so the reader works from the layout
    // itself and fills in Key and levels of each row on its own.
    Layout layout;
    if (!ReadLayout(table, 1, layout)) return;
    // The logged count is one less than the number of key columns: 5 keys log 4, though all 5 get
    // a row below. The empty case is tested first because the size is unsigned and 0 - 1 would
    // wrap.
    LogKeysCount(layout.keys.empty() ? 0 : layout.keys.size() - 1);
    if (layout.keys.size() < 2) return;
    long valueColumn = -1;
    // Looks for the value header in the first three rows, top to bottom and left to right. The
    // break leaves only the inner loop; the test of valueColumn ends the outer one, so the first
    // match wins.
    for (std::size_t r = 0; r < 3 && r < table.size() && valueColumn < 0; ++r) {
        for (std::size_t c = 0; c < table[r].size(); ++c) {
            const std::string& cell = table[r][c];
            // The whole cell has to match apart from case: "VALUES" is accepted, "Value 1" is not.
            if (engine::EqualsIgnoreCase(cell, "value") || engine::EqualsIgnoreCase(cell, "values")) {
                valueColumn = static_cast<long>(c);
                break;
            }
        }
    }
    Log("valueColumnIndex " + std::to_string(valueColumn));
    if (valueColumn < 0) return;
    const std::size_t n = layout.levelRows.size();
    std::vector<double> values(n, 0.0);
    const auto vc = static_cast<std::size_t>(valueColumn);
    // The shared values are read once, before the keys. A bad cell here leaves the later values at
    // zero but does not stop the prices from being read.
    ReadKeyLevels(
        *this, layout.levelRows,
        [&](std::size_t r, std::size_t level) -> long {
            const double v = Number(table, r, vc);
            if (v < 0) return valueColumn;
            values[level] = v;
            return -1;
        },
        &BalanceTable::Log);
    // The new rows are gathered locally and replace Rows and Values together at the end, so the
    // early returns above leave the earlier data in place.
    std::vector<std::shared_ptr<const KeyRow>> rows;
    for (std::size_t k = 0; k < layout.keys.size(); ++k) {
        auto row = std::make_shared<KeyRow>();
        row->Key = layout.keys[k];
        row->Cost.assign(n, 0.0);
        row->levels = static_cast<int>(n);
        // Key columns are consecutive: with firstKeyColumn 2, the key at k = 3 reads column 5.
        const std::size_t g = layout.firstKeyColumn + k;
        ReadKeyLevels(
            *this, layout.levelRows,
            [&](std::size_t r, std::size_t level) -> long {
                const double cost = Number(table, r, g);
                if (cost < 0) return static_cast<long>(g);
                row->Cost[level] = cost;
                return -1;
            },
            &BalanceTable::Log);
        rows.push_back(std::move(row));
    }
    Rows = std::move(rows);
    Values = std::move(values);
}

// A level needs both a price and a shared value, so the shorter of the two decides. A row of 10
// levels beside 8 values offers 8, which keeps Values[i] in GetPair within bounds.
int BalanceTableCommonValues::RowLevels(const KeyRow& row) const {
    return std::min(row.levels, static_cast<int>(Values.size()));
}

// The price comes from the key's own row and the value from the shared column, both at the same
// index.
BalanceTable::Pair BalanceTableCommonValues::GetPair(std::string_view key, int level) {
    const KeyRow* row = FindLevel(key, level);
    if (row == nullptr) return {};
    const auto i = static_cast<std::size_t>(level - 1);
    return Pair{row->Cost[i], Values[i]};
}

// ---- BalanceTableImprovements ----

void BalanceTableImprovements::OnData(const Grid& table) {
    ReadKeyRows(table, [&](KeyRow& row, const std::vector<std::size_t>& levelRows, std::size_t g) {
        const std::size_t n = levelRows.size();
        row.Value0.assign(n, 0);
        row.Name.assign(n, std::string());
        row.Value1.assign(n, 0.0);
        row.Value2.assign(n, 0.0);
        ReadKeyLevels(
            *this, levelRows,
            [&](std::size_t r, std::size_t level) -> long {
                // The group is four columns wide: a whole number at g, the name at g + 1 and two
                // numbers at g + 2 and g + 3.
                const int v0 = Integer(table, r, g);
                if (v0 < 0) return static_cast<long>(g);
                const double v1 = Number(table, r, g + 2);
                if (v1 < 0) return static_cast<long>(g + 2);
                const double v2 = Number(table, r, g + 3);
                if (v2 < 0) return static_cast<long>(g + 3);
                row.Value0[level] = v0;
                // The name is not checked, so an empty one does not end the key. It is copied into
                // a string that the row owns.
                row.Name[level] = std::string(Cell(table, r, g + 1));
                row.Value1[level] = v1;
                row.Value2[level] = v2;
                return -1;
            },
            &BalanceTable::Log);
    });
}

BalanceTable::PairLNVV BalanceTableImprovements::GetPairLNVV(std::string_view key, int level) {
    const KeyRow* row = FindLevel(key, level);
    if (row == nullptr) return {};
    const auto i = static_cast<std::size_t>(level - 1);
    return PairLNVV{row->Value0[i], row->Name[i], row->Value1[i], row->Value2[i]};
}

// ---- BalanceTableRank ----

void BalanceTableRank::OnData(const Grid& table) {
    ReadKeyRows(table, [&](KeyRow& row, const std::vector<std::size_t>& levelRows, std::size_t g) {
        const std::size_t n = levelRows.size();
        row.Level.assign(n, 0);
        row.Name.assign(n, std::string());
        row.Viewers.assign(n, 0.0);
        row.Subscribers.assign(n, 0.0);
        row.Money.assign(n, 0.0);
        ReadKeyLevels(
            *this, levelRows,
            [&](std::size_t r, std::size_t level) -> long {
                const int lv = Integer(table, r, g);
                if (lv < 0) return static_cast<long>(g);
                double v[3] = {};
                for (std::size_t c = 0; c < 3; ++c) {
                    // The name sits at g + 1, so the three figures start at g + 2 and end at g +
                    // 4.
                    v[c] = Number(table, r, g + 2 + c);
                    if (v[c] < 0) return static_cast<long>(g + 2 + c);
                }
                row.Level[level] = lv;
                row.Name[level] = std::string(Cell(table, r, g + 1));
                row.Viewers[level] = v[0];
                row.Subscribers[level] = v[1];
                row.Money[level] = v[2];
                return -1;
            },
            &BalanceTable::Log);
    });
}

// The row's count is returned as it is, without comparing it to the vectors, so it must not exceed
// the length that OnData gave them.
int BalanceTableRank::RowLevels(const KeyRow& row) const {
    return row.levels;
}

// The level passed in is the position within the key; the Level in the result is the number stored
// in that row of the table, and the two may differ.
BalanceTable::RankPair BalanceTableRank::GetRankPair(std::string_view key, int level) {
    const KeyRow* row = FindLevel(key, level);
    if (row == nullptr) return {};
    const auto i = static_cast<std::size_t>(level - 1);
    return RankPair{row->Level[i], row->Name[i], row->Viewers[i], row->Subscribers[i], row->Money[i]};
}

// ---- BalanceTableQuestion ----

void BalanceTableQuestion::OnData(const Grid& table) {
    ReadKeyRows(table, [&](KeyRow& row, const std::vector<std::size_t>& levelRows, std::size_t g) {
        // One entry is appended per level row, even for an empty cell. Skipping one would shift
        // all later levels against their index.
        for (std::size_t r : levelRows) {
            row.Question.emplace_back(Cell(table, r, g));
            row.AgressionAnswer.emplace_back(Cell(table, r, g + 1));
            row.CharismaAnswer.emplace_back(Cell(table, r, g + 2));
            row.FriendlinessAnswer.emplace_back(Cell(table, r, g + 3));
        }
    });
}

BalanceTable::PairQuestion BalanceTableQuestion::GetPairQuestion(std::string_view key, int level) {
    const KeyRow* row = FindLevel(key, level);
    if (row == nullptr) return {};
    const auto i = static_cast<std::size_t>(level - 1);
    return PairQuestion{row->Question[i], row->AgressionAnswer[i], row->CharismaAnswer[i],
                        row->FriendlinessAnswer[i]};
}

// ---- BalanceTableDonationMessage ----

void BalanceTableDonationMessage::OnData(const Grid& table) {
    ReadKeyRows(table, [&](KeyRow& row, const std::vector<std::size_t>& levelRows, std::size_t g) {
        for (std::size_t r : levelRows) row.Message.emplace_back(Cell(table, r, g));
    });
}

BalanceTable::PairDonateMessage BalanceTableDonationMessage::GetPairDonateMessage(std::string_view key,
                                                                                  int level) {
    const KeyRow* row = FindLevel(key, level);
    if (row == nullptr) return {};
    return PairDonateMessage{row->Message[static_cast<std::size_t>(level - 1)]};
}

// ---- BalanceTableItems ----

void BalanceTableItems::OnData(const Grid& table) {
    ReadKeyRows(table, [&](KeyRow& row, const std::vector<std::size_t>& levelRows, std::size_t g) {
        for (std::size_t r : levelRows) {
            auto costs = std::make_shared<ItemsCost>();
            // The costs take columns g to g + 7, and the two incomes follow at g + 8 and g + 9.
            // TryGetDouble gives -1 for an unreadable cell, and that -1 is stored: unlike in the
            // numeric tables above, a bad cell neither ends the key nor becomes zero.
            for (std::size_t c = 0; c < kCostCount; ++c)
                costs->Costs.push_back(TryGetDouble(Cell(table, r, g + c)));
            row.ItemsCost.push_back(std::move(costs));
            row.ActiveInvome.push_back(TryGetDouble(Cell(table, r, g + kCostCount)));
            row.PassiveIncome.push_back(TryGetDouble(Cell(table, r, g + kCostCount + 1)));
        }
    });
}

BalanceTable::ItemsPair BalanceTableItems::GetItemsPair(std::string_view key, int level) {
    const KeyRow* row = FindLevel(key, level);
    if (row == nullptr) return {};
    const auto i = static_cast<std::size_t>(level - 1);
    return ItemsPair{row->ItemsCost[i], row->ActiveInvome[i], row->PassiveIncome[i]};
}

// ---- factory ----

std::unique_ptr<BalanceTable> MakeBalanceTable(std::string_view kind) {
    // The match is exact and case-sensitive. These strings are the kinds used in the registry
    // asset and in the file names of the extra tables folder, so renaming one breaks that data.
    if (kind == "BalanceTableBase") return std::make_unique<BalanceTableBase>();
    if (kind == "BalanceTableBase2") return std::make_unique<BalanceTableBase2>();
    if (kind == "BalanceTableCommonValues") return std::make_unique<BalanceTableCommonValues>();
    if (kind == "BalanceTableImprovements") return std::make_unique<BalanceTableImprovements>();
    if (kind == "BalanceTableRank") return std::make_unique<BalanceTableRank>();
    if (kind == "BalanceTableQuestion") return std::make_unique<BalanceTableQuestion>();
    if (kind == "BalanceTableDonationMessage") return std::make_unique<BalanceTableDonationMessage>();
    if (kind == "BalanceTableItems") return std::make_unique<BalanceTableItems>();
    // LoadTable relies on null here to log the unknown kind and leave the table out.
    return nullptr;
}

}  // namespace Data::BalanceTables

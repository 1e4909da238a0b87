/*
 * Supplies the zero records for lookups that a table kind does not override, and the helpers for
 * reading a grid. ReadLayout finds where the level rows and the keys lie. Cell, Number and Integer
 * read single cells and accept positions outside the grid, the last two answering -1.
 */
#include "data/tables/BalanceTable.h"

#include "engine/Debug.h"
#include "engine/Text.h"

namespace Data::BalanceTables {

BalanceTable::Pair BalanceTable::GetPair(std::string_view, int) {
    return {};
}
BalanceTable::PairPVV BalanceTable::GetPairPVV(std::string_view, int) {
    return {};
}
BalanceTable::PairLNVV BalanceTable::GetPairLNVV(std::string_view, int) {
    return {};
}
BalanceTable::RankPair BalanceTable::GetRankPair(std::string_view, int) {
    return {};
}
BalanceTable::PairQuestion BalanceTable::GetPairQuestion(std::string_view, int) {
    return {};
}
BalanceTable::PairDonateMessage BalanceTable::GetPairDonateMessage(std::string_view, int) {
    return {};
}
BalanceTable::ItemsPair BalanceTable::GetItemsPair(std::string_view, int) {
    return {};
}

double BalanceTable::GetItemCost(std::string_view key, int level, int itemId) {
    const ItemsPair pair = GetItemsPair(key, level);
    // The zero record has no cost list, so its items cost 0.
    return pair.ItemsCost ? pair.ItemsCost->GetCost(itemId) : 0.0;
}

std::string_view BalanceTable::Cell(const Grid& table, std::size_t row, std::size_t column) {
    if (row >= table.size() || column >= table[row].size()) return {};
    return table[row][column];
}

double BalanceTable::Number(const Grid& table, std::size_t row, std::size_t column) {
    if (row >= table.size() || column >= table[row].size()) return -1.0;
    const double value = TryGetDouble(table[row][column]);
    return value < 0.0 ? -1.0 : value;
}

int BalanceTable::Integer(const Grid& table, std::size_t row, std::size_t column) {
    if (row >= table.size() || column >= table[row].size()) return -1;
    const int value = TryGetInt(table[row][column]);
    return value < 0 ? -1 : value;
}

bool BalanceTable::ReadLayout(const Grid& table, std::size_t keyStep, Layout& layout) const {
    layout = Layout{};
    // Rows above the first non-negative whole number in column 0 are skipped, and the run ends at
    // the first row without one. Level n is the nth row of that run, whatever number the cell
    // holds.
    std::size_t row = 0;
    while (row < table.size() && TryGetInt(Cell(table, row, 0)) < 0) ++row;
    while (row < table.size() && TryGetInt(Cell(table, row, 0)) >= 0) layout.levelRows.push_back(row++);
    Log("levelCount " + std::to_string(static_cast<long>(layout.levelRows.size()) - 1));
    if (layout.levelRows.size() < 2) return false;

    const std::vector<std::string> empty;
    const std::vector<std::string>& header = table.empty() ? empty : table[0];
    std::size_t column = 0;
    while (column < header.size() && engine::IsBlank(header[column])) ++column;
    layout.firstKeyColumn = column;
    while (column < header.size() && !engine::IsBlank(header[column])) {
        // In a header of blank, "Skills", blank, "Other" with keyStep 2, the keys lie in columns 1
        // and 3. The column between is not looked at, while a blank at a key position ends the
        // list. keyStep must be at least 1, or the loop never moves on.
        layout.keys.push_back(header[column]);
        column += keyStep;
    }
    return true;
}

void BalanceTable::LogKeysCount(std::size_t count) const {
    Log("keysCount " + std::to_string(count));
}

void BalanceTable::LogNotFound(std::string_view key, int level) const {
    engine::Debug::LogWarning(name + " key: " + std::string(key) + ", level: " + std::to_string(level) +
                              " not found");
}

}  // namespace Data::BalanceTables

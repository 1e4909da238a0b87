#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/tables/BalanceTable.h"

namespace Data::BalanceTables {

struct BalanceTableBaseRow {
    std::string Key;
    std::vector<double> Cost, Values;
    int levels = 0;
};

// Price and value per level.
class BalanceTableBase : public KeyedBalanceTable<BalanceTableBaseRow> {
  public:
    using KeyRow = BalanceTableBaseRow;
    using BalanceTable::OnData;
    void OnData(const Grid& table) override;
    Pair GetPair(std::string_view key, int level) override;
    PairPVV GetPairPVV(std::string_view, int) override { return {}; }
};

struct BalanceTableBase2Row {
    std::string Key;
    std::vector<double> Cost, Values1, Values2;
    int levels = 0;
};

// Price and two values per level.
class BalanceTableBase2 : public KeyedBalanceTable<BalanceTableBase2Row> {
  public:
    using KeyRow = BalanceTableBase2Row;
    using BalanceTable::OnData;
    void OnData(const Grid& table) override;
    PairPVV GetPairPVV(std::string_view key, int level) override;
};

struct BalanceTableCommonValuesRow {
    std::string Key;
    std::vector<double> Cost;
    int levels = 0;
};

// One price column per key, in consecutive columns, and one value column shared by all keys.
class BalanceTableCommonValues : public KeyedBalanceTable<BalanceTableCommonValuesRow> {
  public:
    using KeyRow = BalanceTableCommonValuesRow;
    std::vector<double> Values;
    using BalanceTable::OnData;
    void OnData(const Grid& table) override;
    Pair GetPair(std::string_view key, int level) override;
    PairPVV GetPairPVV(std::string_view, int) override { return {}; }

  protected:
    int RowLevels(const BalanceTableCommonValuesRow& row) const override;
};

struct BalanceTableImprovementsRow {
    std::string Key;
    std::vector<int> Value0;
    std::vector<std::string> Name;
    std::vector<double> Value1, Value2;
    int levels = 0;
};

// Required level (or location), name, price and income per level.
class BalanceTableImprovements : public KeyedBalanceTable<BalanceTableImprovementsRow> {
  public:
    using KeyRow = BalanceTableImprovementsRow;
    using BalanceTable::OnData;
    void OnData(const Grid& table) override;
    PairLNVV GetPairLNVV(std::string_view key, int level) override;
};

struct BalanceTableRankRow {
    std::string Key;
    std::vector<int> Level;
    std::vector<std::string> Name;
    std::vector<double> Viewers, Subscribers, Money;
    int levels = 0;
};

// The level that opens each rank, with its name and audience and money figures.
class BalanceTableRank : public KeyedBalanceTable<BalanceTableRankRow> {
  public:
    using KeyRow = BalanceTableRankRow;
    using BalanceTable::OnData;
    void OnData(const Grid& table) override;
    RankPair GetRankPair(std::string_view key, int level) override;

  protected:
    int RowLevels(const KeyRow& row) const override;
};

struct BalanceTableQuestionRow {
    std::string Key;
    std::vector<std::string> Question, AgressionAnswer, CharismaAnswer, FriendlinessAnswer;
    int levels = 0;
};

// A question and its three answers per row.
class BalanceTableQuestion : public KeyedBalanceTable<BalanceTableQuestionRow> {
  public:
    using KeyRow = BalanceTableQuestionRow;
    using BalanceTable::OnData;
    void OnData(const Grid& table) override;
    PairQuestion GetPairQuestion(std::string_view key, int level) override;
};

struct BalanceTableDonationMessageRow {
    std::string Key;
    std::vector<std::string> Message;
    int levels = 0;
};

// One message per row.
class BalanceTableDonationMessage : public KeyedBalanceTable<BalanceTableDonationMessageRow> {
  public:
    using KeyRow = BalanceTableDonationMessageRow;
    using BalanceTable::OnData;
    void OnData(const Grid& table) override;
    PairDonateMessage GetPairDonateMessage(std::string_view key, int level) override;
};

struct BalanceTableItemsRow {
    std::string Key;
    std::vector<std::shared_ptr<const BalanceTable::ItemsCost>> ItemsCost;
    std::vector<double> ActiveInvome, PassiveIncome;
    int levels = 0;
};

// Eight item costs (one per equipment type) and two incomes per level.
class BalanceTableItems : public KeyedBalanceTable<BalanceTableItemsRow> {
  public:
    using KeyRow = BalanceTableItemsRow;
    static constexpr std::size_t kCostCount = 8;
    using BalanceTable::OnData;
    void OnData(const Grid& table) override;
    ItemsPair GetItemsPair(std::string_view key, int level) override;
};

// A table of the named kind ("BalanceTableBase", ...), or null for an unknown kind.
std::unique_ptr<BalanceTable> MakeBalanceTable(std::string_view kind);

}  // namespace Data::BalanceTables

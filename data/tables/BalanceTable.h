#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/tables/SimpleTSVRemoteData.h"

namespace Data::BalanceTables {

// Hash for looking rows up by string_view without building a string.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <typename V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

// One table of per-level values, read by a key and a level counted from 1. A missing key or level logs
// a warning and reads as zero; a kind answers only its own family of lookups, the others read zero.
class BalanceTable : public Kestrova::Helpers::Utils::SimpleTSVRemoteData {
  public:
    struct Pair {
        double Price = 0.0;
        double Value = 0.0;
    };
    struct PairPVV {
        double Price = 0.0;
        double Value1 = 0.0;
        double Value2 = 0.0;
    };
    struct PairLNVV {
        int Value0 = 0;
        std::string Name;
        double Value1 = 0.0;
        double Value2 = 0.0;
    };
    struct RankPair {
        int Level = 0;
        std::string Name;
        double Viewers = 0.0;
        double Subscribers = 0.0;
        double Money = 0.0;
    };
    struct PairQuestion {
        std::string Question;
        std::string AgressionAnswer;
        std::string CharismaAnswer;
        std::string FriendlinessAnswer;
    };
    struct PairDonateMessage {
        std::string Message;
    };
    struct ItemsCost {
        std::vector<double> Costs;  // one per EquipmentType, in order
        double GetCost(int id) const {
            return id >= 0 && static_cast<std::size_t>(id) < Costs.size()
                       ? Costs[static_cast<std::size_t>(id)]
                       : 0.0;
        }
    };
    struct ItemsPair {
        std::shared_ptr<const BalanceTable::ItemsCost> ItemsCost;  // null in the zero record
        double ActiveIncome = 0.0;
        double PassiveIncome = 0.0;
    };

    using Grid = Kestrova::Helpers::Utils::Grid;
    ~BalanceTable() override { ++generation_; }
    void OnData(const std::string& text) override {
        SimpleTSVRemoteData::OnData(text);
        ++generation_;
    }
    void OnData(const Grid& table) override = 0;
    // Moves on whenever any table reads new rows or goes away, so a value copied out of a table knows
    // when it must be looked up again.
    static std::uint64_t Generation() { return generation_; }

    virtual int MaxLevel(std::string_view key) = 0;
    virtual Pair GetPair(std::string_view key, int level);
    virtual PairPVV GetPairPVV(std::string_view key, int level);
    virtual PairLNVV GetPairLNVV(std::string_view key, int level);
    virtual RankPair GetRankPair(std::string_view key, int level);
    virtual PairQuestion GetPairQuestion(std::string_view key, int level);
    virtual PairDonateMessage GetPairDonateMessage(std::string_view key, int level);
    virtual ItemsPair GetItemsPair(std::string_view key, int level);

    double GetPrice(std::string_view key, int level) { return GetPair(key, level).Price; }
    double GetValue(std::string_view key, int level) { return GetPair(key, level).Value; }
    double GetPricePVV(std::string_view key, int level) { return GetPairPVV(key, level).Price; }
    double GetValue1(std::string_view key, int level) { return GetPairPVV(key, level).Value1; }
    double GetValue2(std::string_view key, int level) { return GetPairPVV(key, level).Value2; }
    int GetValue0LNVV(std::string_view key, int level) { return GetPairLNVV(key, level).Value0; }
    std::string GetNameLNVV(std::string_view key, int level) { return GetPairLNVV(key, level).Name; }
    double GetValue1LNVV(std::string_view key, int level) { return GetPairLNVV(key, level).Value1; }
    double GetValue2LNVV(std::string_view key, int level) { return GetPairLNVV(key, level).Value2; }
    int GetRankLevel(std::string_view key, int level) { return GetRankPair(key, level).Level; }
    std::string GetRankName(std::string_view key, int level) { return GetRankPair(key, level).Name; }
    double GetRankViewers(std::string_view key, int level) { return GetRankPair(key, level).Viewers; }
    double GetRankSubscribers(std::string_view key, int level) { return GetRankPair(key, level).Subscribers; }
    double GetRankMoney(std::string_view key, int level) { return GetRankPair(key, level).Money; }
    std::string GetQuestion(std::string_view key, int level) { return GetPairQuestion(key, level).Question; }
    std::string GetAgressionAnswer(std::string_view key, int level) {
        return GetPairQuestion(key, level).AgressionAnswer;
    }
    std::string GetCharismaAnswer(std::string_view key, int level) {
        return GetPairQuestion(key, level).CharismaAnswer;
    }
    std::string GetFriendlinessAnswer(std::string_view key, int level) {
        return GetPairQuestion(key, level).FriendlinessAnswer;
    }
    std::string GetDonateMessage(std::string_view key, int level) {
        return GetPairDonateMessage(key, level).Message;
    }
    double GetItemActiveIncome(std::string_view key, int level) {
        return GetItemsPair(key, level).ActiveIncome;
    }
    double GetItemPassiveIncome(std::string_view key, int level) {
        return GetItemsPair(key, level).PassiveIncome;
    }
    double GetItemCost(std::string_view key, int level, int itemId);

  protected:
    // Where the level rows and the keys of a grid lie.
    struct Layout {
        std::vector<std::size_t> levelRows;  // grid row of level 1, 2, ...
        std::vector<std::string> keys;
        std::size_t firstKeyColumn = 0;
    };
    // The level run and the header keys (keys step by keyStep columns). False when the grid has fewer
    // than two level rows: the table then keeps its rows.
    bool ReadLayout(const Grid& table, std::size_t keyStep, Layout& layout) const;
    void LogKeysCount(std::size_t count) const;
    void LogNotFound(std::string_view key, int level) const;
    // A cell of the grid; empty when the row is too short.
    static std::string_view Cell(const Grid& table, std::size_t row, std::size_t column);
    // A number cell that must read 0 or more; -1 (a bad cell) when missing, not a number or negative.
    static double Number(const Grid& table, std::size_t row, std::size_t column);
    static int Integer(const Grid& table, std::size_t row, std::size_t column);

    static inline std::uint64_t generation_ = 0;
};

// The rows of one kind, each key's arrays as long as the level run, with the index built on first use.
// The index keeps the rows it was built from, so values stay the same for the whole session even when
// a download ends after the first lookup.
template <typename Row>
class KeyedBalanceTable : public BalanceTable {
  public:
    std::vector<std::shared_ptr<const Row>> Rows;

    int MaxLevel(std::string_view key) override {
        const Row* row = Find(key);
        return row == nullptr ? 0 : RowLevels(*row);
    }

  protected:
    virtual int RowLevels(const Row& row) const { return row.levels; }
    const Row* Find(std::string_view key) {
        if (!initialized) {
            rowsDictionary.clear();
            for (const auto& row : Rows)
                rowsDictionary.emplace(row->Key, row);  // the first of equal keys wins
            initialized = true;
        }
        const auto it = rowsDictionary.find(key);
        return it == rowsDictionary.end() ? nullptr : it->second.get();
    }
    // The row when the level is within it; otherwise a warning and null.
    const Row* FindLevel(std::string_view key, int level) {
        const Row* row = Find(key);
        if (row != nullptr && level >= 1 && level <= RowLevels(*row)) return row;
        LogNotFound(key, level);
        return nullptr;
    }

    // One row per header key (keys two columns apart), each as long as the level run, filled by
    // fill(row, levelRows, keyColumn). A grid without a level run keeps the rows.
    template <typename Fill>
    void ReadKeyRows(const Grid& table, Fill fill) {
        Layout layout;
        if (!ReadLayout(table, 2, layout)) return;
        LogKeysCount(layout.keys.size());
        std::vector<std::shared_ptr<const Row>> rows;
        for (std::size_t k = 0; k < layout.keys.size(); ++k) {
            auto row = std::make_shared<Row>();
            row->Key = layout.keys[k];
            row->levels = static_cast<int>(layout.levelRows.size());
            fill(*row, layout.levelRows, layout.firstKeyColumn + 2 * k);
            rows.push_back(std::move(row));
        }
        Rows = std::move(rows);
        ++generation_;
    }

    StringMap<std::shared_ptr<const Row>> rowsDictionary;
    bool initialized = false;
};

}  // namespace Data::BalanceTables

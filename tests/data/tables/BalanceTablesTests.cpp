/*
 * Checks the registry of balance tables and the numbers shipped in it. The first tests walk the
 * shipped tables with the levels and getters the game uses, then test the shape of the numbers:
 * price growth, reachable requirements and the wait for a first upgrade. The others cover the
 * switch to the additional tables, unknown names and faulty JSON. Tests on shipped data share the
 * registry that Instance() returns, while the parsing tests build their own with FromJson.
 */
#include "data/tables/BalanceTables.h"

#include <gtest/gtest.h>

#include <string>

#include "data/tables/BalanceTableKinds.h"
#include "data/config/Keys.h"
#include "engine/Debug.h"

using Data::BalanceTables::BalanceTable;
using Data::BalanceTables::BalanceTables;

namespace {

// Throws when the asset is absent, so a test fails with a clear message instead of dereferencing
// null.
BalanceTables& Registry() {
    BalanceTables* registry = BalanceTables::Instance();
    if (registry == nullptr) throw std::runtime_error("the balance-table registry asset did not load");
    return *registry;
}

}  // namespace

TEST(BalanceTables, TheShippedRegistryHoldsExactlyTheGamesTables) {
    BalanceTables& registry = Registry();
    EXPECT_EQ(registry.GetTablesCount(), static_cast<int>(Keys::BalanceKeys.size()));
    for (const char* name : Keys::BalanceKeys) {
        // A table's name is also the key of its rows, which is why the same string serves for both
        // lookups. Equal counts plus a match for each listed name leave no room for a stray table.
        BalanceTable* table = registry[name];
        EXPECT_EQ(table->name, name);
        EXPECT_GE(table->MaxLevel(name), 2) << name;
    }
    // No frame is stepped between the two calls, so the registry has to be ready by the time Init
    // returns.
    registry.Init();
    EXPECT_TRUE(registry.IsReady());
}

// Every value the game reads, at every level it can read it, is there and not zero.
TEST(BalanceTables, EveryValueTheGameReadsIsPresent) {
    BalanceTables& r = Registry();
    // The highest equipment level is stored as the value of row 1, and the loop below requires the
    // same number in all eight rows. Change it in one row and it must change in the others.
    const int equipmentMax = static_cast<int>(r["EquipmentPrefs"]->GetValue("EquipmentPrefs", 1));
    // The loops below run up to this number; at zero they would pass without checking anything.
    ASSERT_GT(equipmentMax, 1);
    // Types count from 0 and table levels from 1, so type 0 is read from row 1 and type 7 from row
    // 8.
    for (int type = 0; type < 8; ++type) {
        EXPECT_GT(r["EquipmentPrefs"]->GetPrice("EquipmentPrefs", type + 1), 0) << type;
        EXPECT_EQ(r["EquipmentPrefs"]->GetValue("EquipmentPrefs", type + 1), equipmentMax) << type;
    }
    for (const char* name : {"Equipments", "AdditionalEquipments"}) {
        for (int level = 1; level <= equipmentMax; ++level) {
            // The price is read one level ahead and the value at the level itself. The last pass
            // reads the price at equipmentMax + 1, so these tables need one row more than the
            // highest level.
            EXPECT_GT(r[name]->GetPricePVV(name, level + 1), 0) << name << level;
            EXPECT_GT(r[name]->GetValue1(name, level), 1) << name << level;
        }
    }
    for (const char* name : {"Skills", "AdditionalSkills"}) {
        const int max = r[name]->MaxLevel(name);
        ASSERT_GT(max, 1);
        for (int level = 1; level <= max; ++level) {
            EXPECT_GT(r[name]->GetPricePVV(name, level), 0) << name << level;
            EXPECT_GT(r[name]->GetValue1(name, level), 1) << name << level;
        }
    }
    for (int type = 0; type < 35; ++type) {
        EXPECT_GT(r["Improvements"]->GetValue1LNVV("Improvements", type + 1), 0) << type;
        // A value of exactly 1 fails here, as it does for the equipment and skill values above.
        EXPECT_GT(r["Improvements"]->GetValue2LNVV("Improvements", type + 1), 1) << type;
        EXPECT_LT(r["Improvements"]->GetValue0LNVV("Improvements", type + 1), 8) << type;
    }
    for (const char* name : {"Locations", "AdditionalLocations"}) {
        for (int location = 0; location < 8; ++location) {
            EXPECT_GT(r[name]->GetValue0LNVV(name, location + 1), 0) << name << location;
            // The cast drops the fraction before comparing: 1.9 counts as 1 and passes, 0.9
            // becomes 0 and fails.
            EXPECT_GE(static_cast<int>(r[name]->GetValue2LNVV(name, location + 1)), 1) << name << location;
        }
    }
    const int maxLevel = r["LevelUp"]->MaxLevel("LevelUp");
    // Stops one short of the top because the price comes from the next level. With 10 levels the
    // last pass reads price 10 and value 9.
    for (int level = 1; level < maxLevel; ++level) {
        EXPECT_GT(r["LevelUp"]->GetPrice("LevelUp", level + 1), 0) << level;
        EXPECT_GT(r["LevelUp"]->GetValue("LevelUp", level), 0) << level;
    }
    for (int rank = 1; rank <= r["Rank"]->MaxLevel("Rank"); ++rank)
        EXPECT_GT(r["Rank"]->GetRankLevel("Rank", rank), 0) << rank;
    for (int index = 1; index <= r["Prestige"]->MaxLevel("Prestige"); ++index)
        EXPECT_GE(r["Prestige"]->GetValue("Prestige", index), 1) << index;
    for (int perfomance = 0; perfomance < 7; ++perfomance) {
        EXPECT_GT(r["Streams"]->GetPrice("Streams", perfomance + 1), 0) << perfomance;
        EXPECT_GT(r["Streams"]->GetValue("Streams", perfomance + 1), 1) << perfomance;
    }
    for (int booster = 0; booster < 4; ++booster)
        EXPECT_GT(r["BoosterChance"]->GetValue("BoosterChance", booster + 1), 0) << booster;
    const int questions = r["Questions"]->MaxLevel("Questions");
    // Row 33 of General repeats the number of questions, so adding a question means raising that
    // row too.
    EXPECT_EQ(questions, static_cast<int>(r["General"]->GetValue("General", 33)));
    for (int q = 1; q <= questions; ++q) {
        EXPECT_FALSE(r["Questions"]->GetQuestion("Questions", q).empty()) << q;
        EXPECT_FALSE(r["Questions"]->GetAgressionAnswer("Questions", q).empty()) << q;
    }
    // These eight rows are exempt and may hold zero; the other 153 of the 161 must be positive.
    // General is addressed by row number, so inserting a row would shift the meaning of the ones
    // after it and of this list.
    const int unread[] = {1, 2, 38, 39, 40, 41, 42, 155};
    for (int row = 1; row <= 161; ++row) {
        if (std::find(std::begin(unread), std::end(unread), row) != std::end(unread)) continue;
        EXPECT_GT(r["General"]->GetValue("General", row), 0) << "General row " << row;
    }
}

TEST(BalanceTables, PricesGrowLikeTheGenreAndEveryStepIsReachable) {
    BalanceTables& r = Registry();
    // The flag picks the getter family that fits the table's kind. The wrong family reads zero for
    // both prices, and 0/0 is not a number, so both comparisons would fail.
    struct Curve {
        const char* table;
        bool pvv;
    };
    for (const Curve& c : {Curve{"Equipments", true}, Curve{"AdditionalEquipments", true},
                           Curve{"Skills", true}, Curve{"AdditionalSkills", true}, Curve{"LevelUp", false}}) {
        BalanceTable* t = r[c.table];
        // Starts at the price of level 2, so the step from row 1 is not judged. From a price of
        // 100 the next must lie between 107 and 115.
        for (int level = 2; level < t->MaxLevel(c.table); ++level) {
            const double a = c.pvv ? t->GetPricePVV(c.table, level) : t->GetPrice(c.table, level);
            const double b = c.pvv ? t->GetPricePVV(c.table, level + 1) : t->GetPrice(c.table, level + 1);
            EXPECT_GE(b / a, 1.07) << c.table << " level " << level;
            EXPECT_LE(b / a, 1.15) << c.table << " level " << level;
        }
    }
    const int maxLevel = r["LevelUp"]->MaxLevel("LevelUp");
    for (const char* name : {"Locations", "AdditionalLocations"}) {
        int previous = 0;
        for (int location = 1; location <= 8; ++location) {
            // Required levels may repeat from one location to the next but must not fall. One
            // above the last player level could never be met, so that location would stay closed.
            const int required = r[name]->GetValue0LNVV(name, location);
            EXPECT_GE(required, previous) << name << location;
            EXPECT_LE(required, maxLevel) << name << location;
            previous = required;
        }
    }
    // The price column holds a level here, which is why it is compared with maxLevel.
    for (int index = 1; index <= r["Prestige"]->MaxLevel("Prestige"); ++index)
        EXPECT_LE(r["Prestige"]->GetPrice("Prestige", index), maxLevel) << index;
    // The last rank opens within the levels too.
    EXPECT_LE(r["Rank"]->GetRankLevel("Rank", r["Rank"]->MaxLevel("Rank")), maxLevel);
}

TEST(BalanceTables, ANewPlayerAffordsTheFirstUpgradeWithinHalfAMinute) {
    BalanceTables& r = Registry();
    // Income arrives once a second; in the opening room nothing multiplies it yet.
    const double incomePerSecond = static_cast<int>(r["Locations"]->GetValue2LNVV("Locations", 1));
    // The candidates are the first equipment type and the step to level 2 in Equipments and
    // Skills. With an income of 2 a second the cheapest may cost from 10 to 60.
    const double cheapest =
        std::min({r["EquipmentPrefs"]->GetPrice("EquipmentPrefs", 1),
                  r["Equipments"]->GetPricePVV("Equipments", 2), r["Skills"]->GetPricePVV("Skills", 2)});
    EXPECT_LE(cheapest / incomePerSecond, 30.0);
    EXPECT_GE(cheapest / incomePerSecond, 5.0);
}

TEST(BalanceTables, NewerPlayersReadTheAdditionalTables) {
    BalanceTables& r = Registry();
    EXPECT_EQ(r["Skills"]->name, "Skills");
    // From here on, the plain names of these three tables lead to their additional versions, while
    // LevelUp keeps its own table.
    r.SetAdditional(true);
    EXPECT_EQ(r["Skills"]->name, "AdditionalSkills");
    EXPECT_EQ(r["Equipments"]->name, "AdditionalEquipments");
    EXPECT_EQ(r["Locations"]->name, "AdditionalLocations");
    EXPECT_EQ(r["LevelUp"]->name, "LevelUp");
    // Names are matched by case, so the lower-case form comes back unchanged even with the switch
    // on.
    EXPECT_EQ(r.CheckTableName("skills"), "skills");
}

TEST(BalanceTables, AnUnknownTableReadsZeroInsteadOfFailing) {
    engine::Debug::MarkMainThread();
    int errors = 0;
    const int token = engine::Debug::AddHandler([&](std::string_view, engine::LogType t) {
        if (t == engine::LogType::Error) ++errors;
    });
    BalanceTable* table = Registry()["Nope"];
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetValue("Nope", 1), 0);
    // The second lookup must return the same object and log nothing more: the handler has seen
    // both lookups and the read, yet counts one error.
    EXPECT_EQ(Registry()["Nope"], table);
    engine::Debug::RemoveHandler(token);
    EXPECT_EQ(errors, 1);
}

TEST(BalanceTables, ARegistryThatDoesNotParseLoadsNothing) {
    EXPECT_EQ(BalanceTables::FromJson("{not json"), nullptr);
    // The text parses, but its entries have an unknown kind, no name, and a number in place of an
    // object. They are dropped one by one, leaving an empty registry rather than null.
    auto partial = BalanceTables::FromJson(
        R"({"tables":[{"name":"X","kind":"Mystery"},{"kind":"BalanceTableBase"},7]})");
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->GetTablesCount(), 0);
}

// An asset edited by hand may hold a field of the wrong type: the table still loads, the field keeps its
// default and a warning names it.
TEST(BalanceTables, AFieldOfTheWrongTypeKeepsItsDefault) {
    engine::Debug::MarkMainThread();
    struct Case {
        const char* field;
        const char* json;
    };
    // The number cases are wrong in value rather than in JSON type: 4294967296 is 2^32 and does
    // not fit a 32-bit int, and 2.5 is not whole.
    const Case cases[] = {
        {"timeout", R"("timeout":"30")"},  {"timeout", R"("timeout":4294967296)"},
        {"timeout", R"("timeout":2.5)"},   {"fetchBehaviour", R"("fetchBehaviour":1)"},
        {"dataUrl", R"("dataUrl":["x"])"}, {"rows", R"("rows":{"a":1})"},
    };
    for (const Case& c : cases) {
        std::string warnings;
        const int token = engine::Debug::AddHandler([&](std::string_view text, engine::LogType t) {
            if (t == engine::LogType::Warning) warnings += std::string(text) + "\n";
        });
        // The case's field is spliced in as the last member of the only table. baseUrl is wrong
        // every time as well, so each run must warn about two fields and still load the table.
        const std::string text =
            std::string(R"({"baseUrl":7,"tables":[{"name":"Equipments","kind":"BalanceTableBase2",)") +
            c.json + "}]}";
        std::unique_ptr<BalanceTables> registry = BalanceTables::FromJson(text);
        // Removed within the same pass, because the handler refers to a string that ends with it.
        engine::Debug::RemoveHandler(token);
        ASSERT_NE(registry, nullptr) << c.json;
        EXPECT_EQ(registry->baseUrl, "") << c.json;
        ASSERT_EQ(registry->GetTablesCount(), 1) << c.json;
        BalanceTable& table = *registry->tables[0];
        EXPECT_EQ(table.timeout, 5) << c.json;
        EXPECT_EQ(table.fetchBehaviour, Kestrova::Helpers::Utils::RemoteData::FetchBehaviour::Manual)
            << c.json;
        EXPECT_EQ(table.dataUrl, "") << c.json;
        EXPECT_GT(table.MaxLevel("Equipments"), 1) << c.json << ": the default rows were read";
        EXPECT_NE(warnings.find(c.field), std::string::npos) << c.json << " warned: " << warnings;
        EXPECT_NE(warnings.find("baseUrl"), std::string::npos) << c.json;
    }
}

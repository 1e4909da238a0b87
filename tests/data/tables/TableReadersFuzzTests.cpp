/*
 * Throws damaged input at the table readers and the remote JSON parsers and requires that none of
 * it crashes them or raises an exception. Mutate damages a valid seed text, and ReadEveryKind
 * splits the result and runs it through eight table kinds and a wide set of getters. The values
 * read are ignored, since other tests cover them. Both tests draw from a generator with a fixed
 * start, so a failing iteration comes back on the next run.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>

#include "data/tables/BalanceTableKinds.h"
#include "data/config/RemoteConfig.h"
#include "data/tables/SimpleTSVRemoteData.h"
#include "engine/Debug.h"

using namespace Data::BalanceTables;

namespace {

// Mutations of a seed text: byte flips, insertions of the characters the readers care about,
// deletions and truncations. A fixed seed keeps every run the same.
std::string Mutate(std::string text, std::mt19937& rng) {
    static const std::string kSpecial = "\t\n\r ,.-+()e{}[]\":0123456789\xC2\xA4";
    std::uniform_int_distribution<int> edits(1, 8);
    const int n = edits(rng);
    for (int i = 0; i < n; ++i) {
        // An empty text has no last index, and size() - 1 would wrap around to a huge number, so
        // position 0 is used. Earlier edits can empty the text, which is why this is worked out
        // anew for each edit.
        const std::size_t at =
            text.empty() ? 0 : std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(rng);
        switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
            case 0:
                if (!text.empty())
                    text[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
                break;
            case 1:
                text.insert(
                    at, 1, kSpecial[std::uniform_int_distribution<std::size_t>(0, kSpecial.size() - 1)(rng)]);
                break;
            case 2:
                if (!text.empty()) text.erase(at, 1);
                break;
            case 3:
                // Cuts everything from the position on; at position 0 nothing is left.
                text.resize(at);
                break;
            default:
                // Repeats up to 16 characters in place, which can double cells, tabs or whole
                // rows. substr returns a separate string, so the insertion does not read from the
                // text it is changing.
                text.insert(at, text.substr(at, 16));
                break;
        }
    }
    return text;
}

void ReadEveryKind(const std::string& text) {
    const Kestrova::Helpers::Utils::Grid grid = Kestrova::Helpers::Utils::SimpleTSVRemoteData::Split(text);
    for (const char* kind :
         {"BalanceTableBase", "BalanceTableBase2", "BalanceTableCommonValues", "BalanceTableImprovements",
          "BalanceTableRank", "BalanceTableQuestion", "BalanceTableDonationMessage", "BalanceTableItems"}) {
        std::unique_ptr<BalanceTable> table = MakeBalanceTable(kind);
        table->name = kind;
        // The kinds share one split grid, so a text laid out for one kind is also read by those
        // expecting other columns.
        table->OnData(grid);
        for (const char* key : {"K", "A", "value", ""}) {
            // Levels run from below the first to far past the last row a seed has. The pair
            // getters of all families are called on each kind, including those it does not
            // support.
            for (int level : {-1, 0, 1, 2, 3, 1000}) {
                table->GetPair(key, level);
                table->GetPairPVV(key, level);
                table->GetPairLNVV(key, level);
                table->GetRankPair(key, level);
                table->GetPairQuestion(key, level);
                table->GetPairDonateMessage(key, level);
                // The level doubles as the item index, so negative and far too large indexes are
                // tried too.
                table->GetItemCost(key, level, level);
            }
            table->MaxLevel(key);
        }
    }
}

}  // namespace

TEST(TableReadersFuzz, MutatedTablesNeverCrashAReader) {
    engine::Debug::SetEchoLevel(engine::LogType::Error);
    // The layouts are a plain key, two keys side by side, a shared value column, a rank group and
    // an item row of ten cells.
    const std::string seeds[] = {
        "\tK\n1\t5\t6\n2\t7\t8\n3\t9\t10\n",
        "\tK\t\tA\n1\t1\t2\t3\t4\t5\n2\t1\t2\t3\t4\t5\n",
        "\tA\tK\tvalue\n1\t1\t2\t0.5\n2\t3\t4\t0.7\n",
        "\tK\n1\t1\tName\t10\t2\t5\n2\t5\tPro\t100\t20\t50\n",
        "\tK\n1\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\n2\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\n",
    };
    std::mt19937 rng(20261226);
    for (int i = 0; i < 5000; ++i) {
        // Takes the five seeds in turn, so each gets 1000 mutations.
        const std::string& seed = seeds[static_cast<std::size_t>(i) % std::size(seeds)];
        ASSERT_NO_THROW(ReadEveryKind(Mutate(seed, rng))) << "iteration " << i;
    }
    for (int i = 0; i < 200; ++i) {
        // Pure noise of 0 to 300 bytes, with no valid table to start from; the empty text is among
        // the possible lengths.
        std::string noise(std::uniform_int_distribution<std::size_t>(0, 300)(rng), '\0');
        for (char& c : noise) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
        ASSERT_NO_THROW(ReadEveryKind(noise)) << "noise " << i;
    }
}

TEST(TableReadersFuzz, MutatedRemoteJsonNeverCrashesTheReaders) {
    engine::Debug::SetEchoLevel(engine::LogType::Error);
    std::string spins;
    std::string shop;
    for (const auto& [key, value] : RemoteConfig::RemoteConfig::defaults()) {
        // The shipped defaults serve as seeds, so the mutations start from JSON in the real shape.
        if (key == "spin_prices") spins = std::get<std::string>(value);
        if (key == "clothes_shop_prices") shop = std::get<std::string>(value);
    }
    // If a key were renamed, its seed would stay empty and the loop would test little more than
    // stray characters.
    ASSERT_FALSE(spins.empty());
    ASSERT_FALSE(shop.empty());
    std::mt19937 rng(7);
    for (int i = 0; i < 5000; ++i) {
        const std::string a = Mutate(spins, rng);
        const std::string b = Mutate(shop, rng);
        ASSERT_NO_THROW((void)RemoteConfig::RemoteConfig::ParseSpinPrices(a)) << a;
        ASSERT_NO_THROW((void)RemoteConfig::RemoteConfig::ParseStorePacks(b)) << b;
        // Feeds the spin text to the shop parser as well, which gives it JSON that is often well
        // formed but has the wrong structure.
        ASSERT_NO_THROW((void)RemoteConfig::RemoteConfig::ParseStorePacks(a)) << a;
    }
    // Deep nesting is refused rather than recursed into.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The brackets balance, so this is valid JSON syntax nested 100000 arrays deep, and both
    // parsers must return no result.
    EXPECT_FALSE(RemoteConfig::RemoteConfig::ParseSpinPrices(deep));
    EXPECT_FALSE(RemoteConfig::RemoteConfig::ParseStorePacks(deep));
}

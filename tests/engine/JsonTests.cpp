#include "engine/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace jsontest {

enum class Slot { Hat = 0, Shirt = 1, Shoes = 5 };

struct Item {
    int id = -1;
    Slot slot = Slot::Hat;
    bool owned = false;
};
ENGINE_JSON_RECORD(Item, id, slot, owned)

struct Progress {
    int level = 1;
    int64_t taps = 0;
    double money = 0.0;
    float speed = 1.0f;
    std::vector<Item> items;
};
ENGINE_JSON_RECORD(Progress, level, taps, money, speed, items)

struct Save {
    std::string name = "player";
    int64_t lastSaveTime = 0;
    Progress progress;
    std::vector<int> quests;
    std::vector<std::string> tags;
    std::map<std::string, double> counters;
    Slot favourite = Slot::Shirt;
};
ENGINE_JSON_RECORD(Save, name, lastSaveTime, progress, quests, tags, counters, favourite)

// A record as wide as the saved game's biggest ones.
struct Wide {
    int m0 = 0;
    int m1 = 1;
    int m2 = 2;
    int m3 = 3;
    int m4 = 4;
    int m5 = 5;
    int m6 = 6;
    int m7 = 7;
    int m8 = 8;
    int m9 = 9;
    int m10 = 10;
    int m11 = 11;
    int m12 = 12;
    int m13 = 13;
    int m14 = 14;
    int m15 = 15;
    int m16 = 16;
    int m17 = 17;
    int m18 = 18;
    int m19 = 19;
    int m20 = 20;
    int m21 = 21;
    int m22 = 22;
    int m23 = 23;
    int m24 = 24;
    int m25 = 25;
    int m26 = 26;
    int m27 = 27;
    int m28 = 28;
    int m29 = 29;
    int m30 = 30;
    int m31 = 31;
    int m32 = 32;
    int m33 = 33;
    int m34 = 34;
    int m35 = 35;
    int m36 = 36;
    int m37 = 37;
    int m38 = 38;
    int m39 = 39;
    int m40 = 40;
    int m41 = 41;
    int m42 = 42;
    int m43 = 43;
    int m44 = 44;
    int m45 = 45;
    int m46 = 46;
    int m47 = 47;
    int m48 = 48;
    int m49 = 49;
    int m50 = 50;
    int m51 = 51;
    int m52 = 52;
    int m53 = 53;
    int m54 = 54;
    int m55 = 55;
    int m56 = 56;
    int m57 = 57;
    int m58 = 58;
    int m59 = 59;
    int m60 = 60;
    int m61 = 61;
    int m62 = 62;
    int m63 = 63;
    int m64 = 64;
    int m65 = 65;
    int m66 = 66;
    int m67 = 67;
    int m68 = 68;
    int m69 = 69;
};
ENGINE_JSON_RECORD(Wide, m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18,
                   m19, m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36,
                   m37, m38, m39, m40, m41, m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54,
                   m55, m56, m57, m58, m59, m60, m61, m62, m63, m64, m65, m66, m67, m68, m69)

Save Sample() {
    Save s;
    s.name = "Zoë \"the streamer\"";
    s.lastSaveTime = 638400000000000000LL;
    s.progress.level = 42;
    s.progress.taps = std::numeric_limits<int64_t>::max();
    s.progress.money = 0.1 + 0.2;
    s.progress.speed = 1.0f / 3.0f;
    s.progress.items = {{101, Slot::Shoes, true}, {7, Slot::Shirt, false}};
    s.quests = {3, -1, 2147483647};
    s.tags = {"a", ""};
    s.counters = {{"ads", 1e300}, {"tiny", 5e-324}};
    s.favourite = Slot::Shoes;
    return s;
}

void ExpectSame(const Save& a, const Save& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.lastSaveTime, b.lastSaveTime);
    EXPECT_EQ(a.progress.level, b.progress.level);
    EXPECT_EQ(a.progress.taps, b.progress.taps);
    EXPECT_EQ(a.progress.money, b.progress.money);  // exact, not near
    EXPECT_EQ(a.progress.speed, b.progress.speed);
    ASSERT_EQ(a.progress.items.size(), b.progress.items.size());
    for (std::size_t i = 0; i < a.progress.items.size(); ++i) {
        EXPECT_EQ(a.progress.items[i].id, b.progress.items[i].id);
        EXPECT_EQ(a.progress.items[i].slot, b.progress.items[i].slot);
        EXPECT_EQ(a.progress.items[i].owned, b.progress.items[i].owned);
    }
    EXPECT_EQ(a.quests, b.quests);
    EXPECT_EQ(a.tags, b.tags);
    EXPECT_EQ(a.counters, b.counters);
    EXPECT_EQ(a.favourite, b.favourite);
}

}  // namespace jsontest

using engine::Json;
using engine::ParseJson;
using namespace jsontest;

TEST(Json, RecordsRoundTripExactlyThroughText) {
    const Save original = Sample();
    const std::string text = Json(original).dump();
    std::string error;
    const auto parsed = ParseJson(text, &error);
    ASSERT_TRUE(parsed) << error;
    ExpectSame(parsed->get<Save>(), original);
    EXPECT_EQ(Json(parsed->get<Save>()).dump(), text);  // writing again gives the same text

    // nlohmann::json (sorted keys) reads and writes the same records.
    const nlohmann::json plain = original;
    ExpectSame(nlohmann::json::parse(plain.dump()).get<Save>(), original);
}

TEST(Json, WideRecordsKeepEveryMember) {
    Wide wide;
    wide.m69 = -5;
    const Json written = wide;
    EXPECT_EQ(written.size(), 70u);
    EXPECT_EQ(written.items().begin().key(), "m0");
    EXPECT_EQ(written.back(), -5);
    EXPECT_EQ(written.get<Wide>().m69, -5);
}

TEST(Json, MembersAreWrittenInDeclaredOrderWithEnumsAsIntegers) {
    Item item;
    item.id = 3;
    item.slot = Slot::Shoes;
    EXPECT_EQ(Json(item).dump(), R"({"id":3,"slot":5,"owned":false})");
    Save save;
    std::vector<std::string> keys;
    const Json written = save;
    for (const auto& [key, value] : written.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "lastSaveTime", "progress", "quests", "tags",
                                              "counters", "favourite"}));
}

TEST(Json, AbsentMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    const Save s = ParseJson(R"({"progress":{"taps":5},"extra":[1,2]})")->get<Save>();
    EXPECT_EQ(s.name, "player");
    EXPECT_EQ(s.progress.level, 1);
    EXPECT_EQ(s.progress.taps, 5);
    EXPECT_EQ(s.progress.speed, 1.0f);
    EXPECT_EQ(s.favourite, Slot::Shirt);
    EXPECT_EQ(ParseJson("{}")->get<Save>().name, "player");
    // A whole number written with a fraction part still reads into an integer.
    EXPECT_EQ(ParseJson(R"({"level":3.0})")->get<Progress>().level, 3);
}

TEST(Json, WrongTypesAndOutOfRangeNumbersNameTheMember) {
    const struct {
        const char* text;
        const char* path;
    } cases[] = {
        {R"({"name":5})", "name"},
        {R"({"progress":{"level":"3"}})", "progress.level"},
        {R"({"progress":{"level":2147483648}})", "progress.level"},
        {R"({"progress":{"level":-2147483649}})", "progress.level"},
        {R"({"progress":{"level":1.5}})", "progress.level"},
        {R"({"progress":{"taps":18446744073709551615}})", "progress.taps"},
        {R"({"progress":{"speed":1e300}})", "progress.speed"},
        {R"({"progress":{"items":[{"id":1},{"owned":1}]}})", "progress.items[1].owned"},
        {R"({"progress":{"items":{}}})", "progress.items"},
        {R"({"progress":[]})", "progress"},
        {R"({"quests":[1,null]})", "quests[1]"},
        {R"({"favourite":"Shoes"})", "favourite"},
        {R"({"counters":{"ads":"x"}})", "counters.ads"},
    };
    for (const auto& c : cases) {
        const auto json = ParseJson(c.text);
        ASSERT_TRUE(json) << c.text;
        try {
            (void)json->get<Save>();
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const engine::JsonError& e) {
            EXPECT_EQ(e.path(), c.path) << c.text << " -> " << e.what();
        }
    }
    EXPECT_THROW((void)ParseJson("[1]")->get<Save>(), engine::JsonError);
}

TEST(Json, HostileOrBrokenTextIsRejectedWithAnError) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string deepObject = [] {
        std::string s;
        for (int i = 0; i < 50000; ++i) s += "{\"a\":";
        return s + "1" + std::string(50000, '}');
    }();
    for (const std::string& bad :
         {deep, deepObject, std::string(R"({"a":1e400})"), std::string(R"({"a":-1e400})"),
          std::string(R"({"a":[1,2)"), std::string(R"({"a":"unterminated)"), std::string(""),
          std::string("nul"), std::string("{\"a\":1,}")}) {
        std::string error;
        EXPECT_FALSE(ParseJson(bad, &error)) << bad.substr(0, 40);
        EXPECT_FALSE(error.empty()) << bad.substr(0, 40);
    }
    // Brackets inside strings do not count as nesting, and the limit itself is allowed.
    EXPECT_TRUE(ParseJson(R"({"s":"[[[[[[[[[[[[[[[[\"[[[[[["})", nullptr, 2));
    EXPECT_TRUE(ParseJson("[[[1]]]", nullptr, 3));
    EXPECT_FALSE(ParseJson("[[[[1]]]]", nullptr, 3));
    // Integers past 64 bits become doubles rather than failing or wrapping.
    const auto big = ParseJson("123456789012345678901234567890");
    ASSERT_TRUE(big);
    EXPECT_TRUE(big->is_number_float());
}

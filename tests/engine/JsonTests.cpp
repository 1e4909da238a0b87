/*
 * Checks that records survive the trip to JSON text and back, that bad data is reported with the
 * path of the member at fault, and that ParseJson agrees with the nlohmann parser. The first tests
 * convert small sample records with Json and get, using Sample to fill them and ExpectSame to
 * compare them. The later ones pass fixed, random and game-file texts to
 * ExpectParsedAsTheFullParserDoes, which parses each text within the nesting limit both ways and
 * compares values through SameValue, or else the error messages.
 */
#include "engine/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/Application.h"

namespace jsontest {

// The gap before 5 separates value from position: Shoes must be written as 5, not as 2.
enum class Slot { Hat = 0, Shirt = 1, Shoes = 5 };

struct Item {
    int id = -1;
    Slot slot = Slot::Hat;
    bool owned = false;
};
ENGINE_JSON_RECORD(Item, id, slot, owned)

struct Progress {
    // An int next to an int64_t gives the two members different limits: 2147483648 is refused for
    // level but would fit in taps.
    int level = 1;
    int64_t taps = 0;
    double money = 0.0;
    float speed = 1.0f;
    std::vector<Item> items;
};
// The names repeat the struct's order, and the tests expect the keys to be written in that order.
ENGINE_JSON_RECORD(Progress, level, taps, money, speed, items)

struct Save {
    std::string name = "player";
    int64_t lastSaveTime = 0;
    Progress progress;
    std::vector<int> quests;
    std::vector<std::string> tags;
    std::map<std::string, double> counters;
    // The default is not the zero value Hat, so a test can tell a default that was kept from a
    // member that was zeroed.
    Slot favourite = Slot::Shirt;
};
ENGINE_JSON_RECORD(Save, name, lastSaveTime, progress, quests, tags, counters, favourite)

// A record as wide as the saved game's biggest ones.
struct Wide {
    // Each default equals its index, so m0 to m69 make 70 members with distinct values.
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
    // The name holds a non-ASCII letter and quotes, so the text needs both UTF-8 and escaping to
    // come back unchanged.
    s.name = "Zoë \"the streamer\"";
    s.lastSaveTime = 638400000000000000LL;
    s.progress.level = 42;
    // The largest int64_t, 9223372036854775807, has no exact double. A detour through floating
    // point would round it up to 9223372036854775808 and the comparison would fail.
    s.progress.taps = std::numeric_limits<int64_t>::max();
    // The sum is 0.30000000000000004 rather than 0.3, so writing too few digits would show.
    s.progress.money = 0.1 + 0.2;
    s.progress.speed = 1.0f / 3.0f;
    s.progress.items = {{101, Slot::Shoes, true}, {7, Slot::Shirt, false}};
    s.quests = {3, -1, 2147483647};
    s.tags = {"a", ""};
    // 1e300 is far beyond float range and 5e-324 is the smallest positive double, so the map
    // values cover both ends of the scale.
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
    // ASSERT leaves the function when the sizes differ, so the loop cannot index past the end of
    // the shorter list.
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
    // Stops here when parsing failed, since the next line dereferences the optional.
    ASSERT_TRUE(parsed) << error;
    ExpectSame(parsed->get<Save>(), original);
    EXPECT_EQ(Json(parsed->get<Save>()).dump(), text);  // writing again gives the same text

    // nlohmann::json (sorted keys) reads and writes the same records.
    const nlohmann::json plain = original;
    ExpectSame(nlohmann::json::parse(plain.dump()).get<Save>(), original);
}

TEST(Json, WideRecordsKeepEveryMember) {
    Wide wide;
    // The value differs from the default 69, so a last member lost on the way would read back as
    // 69 and be noticed.
    wide.m69 = -5;
    const Json written = wide;
    EXPECT_EQ(written.size(), 70u);
    EXPECT_EQ(written.items().begin().key(), "m0");
    // The last member written is m69. With keys sorted as text the last one would be m9, so this
    // also checks the order.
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
    // The nested object is present but partial: taps is read while its sibling level keeps its own
    // default.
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
    // Each row pairs a text with the path its error must carry, where list elements appear as [1]
    // and map entries by their key. The numbers sit just outside the limits: 2147483648 and
    // -2147483649 are one step beyond int, and 18446744073709551615 is above the int64_t maximum.
    // 1e300 does not fit a float, and 1 is not accepted as a bool.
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
        // The rows are well-formed JSON, so parsing must succeed and the error must come from the
        // conversion to Save.
        ASSERT_TRUE(json) << c.text;
        try {
            (void)json->get<Save>();
            // Reached only when get did not throw. Without it, a wrongly accepted row would pass
            // in silence.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const engine::JsonError& e) {
            EXPECT_EQ(e.path(), c.path) << c.text << " -> " << e.what();
        }
    }
    // A list at the top level is refused too. No member encloses it, so only the throw is checked.
    EXPECT_THROW((void)ParseJson("[1]")->get<Save>(), engine::JsonError);
}

TEST(Json, HostileOrBrokenTextIsRejectedWithAnError) {
    // The brackets balance, so depth is the only reason to refuse this text. 100000 levels could
    // exhaust the stack of a parser or destructor that recurses once per level.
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
        // The text is cut to 40 characters because the deep samples run to hundreds of thousands.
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

namespace {

// Whether two values are the same to the kind of every number (signed, unsigned, floating) and the order of
// every member; == alone takes 5 and 5u and 5.0 for the same.
bool SameValue(const Json& a, const Json& b) {
    // The type tag tells signed, unsigned and floating numbers apart, so 5 and 5.0 already differ
    // here.
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        // Both objects are walked in step, which makes member order count. The size check above
        // keeps y from running past its end.
        for (auto x = a.items().begin(), y = b.items().begin(); x != a.items().end(); ++x, ++y) {
            if (x.key() != y.key() || !SameValue(x.value(), y.value())) return false;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!SameValue(a[i], b[i])) return false;
        }
        return true;
    }
    // Comparing the bytes separates -0.0 from 0.0, which == treats as equal.
    if (a.is_number_float())
        return std::memcmp(&a.get_ref<const double&>(), &b.get_ref<const double&>(), 8) == 0;
    return a == b;
}

// ParseJson gives what the full parser gives for the text: the same value, or no value and the same message
// (the nesting limit's message where the text nests deeper than the limit).
void ExpectParsedAsTheFullParserDoes(const std::string& text, int maxDepth = 64) {
    std::string error;
    const std::optional<Json> parsed = ParseJson(text, &error, maxDepth);
    // Finds the deepest nesting by scanning the text, independently of ParseJson. For [[[1]]] the
    // depth rises to 3, so deepest is 3.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets after it stay uncounted.
            if (text[i] == '\\')
                ++i;
            else if (text[i] == '"')
                inString = false;
        } else if (text[i] == '"') {
            inString = true;
        } else if (text[i] == '[' || text[i] == '{') {
            // Depth is raised before the comparison, so the bracket just opened counts as a level.
            deepest = std::max(deepest, ++depth);
        } else if ((text[i] == ']' || text[i] == '}') && depth > 0) {
            // A stray closing bracket leaves the depth at 0 instead of making it negative, so in
            // ][ the opening bracket still counts as level 1.
            --depth;
        }
    }
    // Nesting is judged before any other error. A text that is both too deep and broken must
    // therefore give the nesting message.
    if (deepest > maxDepth) {
        EXPECT_FALSE(parsed) << text;
        EXPECT_EQ(error, "JSON nested deeper than " + std::to_string(maxDepth) + " levels") << text;
        return;
    }
    try {
        // Throws on broken text, and the catch below then requires ParseJson to have returned no
        // value with exactly the same message.
        const Json full = Json::parse(text);
        ASSERT_TRUE(parsed) << text << ": " << error;
        EXPECT_TRUE(SameValue(*parsed, full)) << text << " -> " << parsed->dump() << " and " << full.dump();
        EXPECT_EQ(error, "") << text;
    } catch (const nlohmann::json::exception& e) {
        // The streamed message is evaluated only when the expectation fails, which means parsed
        // holds a value, so the dereference never meets an empty optional.
        EXPECT_FALSE(parsed) << text << " -> " << parsed->dump();
        EXPECT_EQ(error, e.what()) << text;
    }
}

}  // namespace

TEST(Json, TextIsReadAsTheFullParserReadsIt) {
    // The rows carry no expected results: the full parser decides whether each is valid and what
    // it means, so a new row needs only its text. Many come in pairs around a boundary, such as
    // 18446744073709551615, which fits 64 unsigned bits, and 18446744073709551616, which does not.
    const std::vector<std::string> texts = {
        // shapes, spacing, order and repeated names
        "{}",
        "[]",
        " \t\r\n{ \"a\" : [ 1 , 2 ] , \"b\" : { } }\n ",
        R"({"b":1,"a":2,"c":{"z":[],"y":null}})",
        R"({"a":1,"b":2,"a":3})",
        R"({"a":{"x":1},"a":[true]})",
        R"([[[]],[{}],{"":""}])",
        "[1,]",
        "{,}",
        R"({"a" 1})",
        R"({"a":1,})",
        "[1 2]",
        "{} x",
        "[][]",
        "",
        "   ",
        "\xEF\xBB\xBF{}",
        "{\"a\":1}\x00",
        R"({1:2})",
        "[",
        "]",
        "{\"a\":",
        "[true, false, null]",
        "tru",
        "nul",
        "falsey",
        "True",
        "[nan]",
        // strings and escapes
        R"("plain")",
        R"("\"\\\/\b\f\n\r\t")",
        R"("\u0000\u0041\u00e9\u20AC\ud83d\ude00")",
        R"("\ud83d")",
        R"("\udc00")",
        R"("\ud83dx")",
        R"("\ud83d\u0041")",
        R"("\x")",
        R"("\u12")",
        R"("\u12g4")",
        "\"a\x01\"",
        "\"a\x7f\"",
        "\"\xC3\xA9 \xE6\xBC\xA2 \xF0\x9F\x98\x80\"",
        "\"\xC0\x80\"",
        "\"\xED\xA0\x80\"",
        "\"\xF5\x80\x80\x80\"",
        "\"\xE2\x82\"",
        "\"\xF0\x8F\xBF\xBF\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\x80\"",
        "\"\xC3\"",
        "\"unterminated",
        // numbers
        "0",
        "-0",
        "1",
        "-1",
        "01",
        "-01",
        "1.",
        ".5",
        "-",
        "+1",
        "1e5",
        "1E+5",
        "1e-5",
        "-1.5e-300",
        "0.1",
        "3.141592653589793",
        "1.7976931348623157e308",
        "4.9e-324",
        "2.2250738585072011e-308",
        "1e-400",
        "1e400",
        "-1e400",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "123456789012345678901234567890",
        "1e",
        "1e+",
        "1.e5",
        "0e0",
        "-0.0",
        "[1.5,-2,3e2,4]",
        "0x10",
        "1_000",
    };
    for (const std::string& text : texts) ExpectParsedAsTheFullParserDoes(text);
    // The nesting limit itself is allowed and one level more is not, brackets in strings aside.
    ExpectParsedAsTheFullParserDoes("[[[1]]]", 3);
    ExpectParsedAsTheFullParserDoes("[[[[1]]]]", 3);
    // Three nested objects reach the limit of 3 exactly, and the brackets in the string add
    // nothing. In the next text the innermost {} is a fourth level and must be refused.
    ExpectParsedAsTheFullParserDoes(R"({"a":{"b":{"c":"[[[[{{{{"}}})", 3);
    ExpectParsedAsTheFullParserDoes(R"({"a":{"b":{"c":{}}}})", 3);
    // One closing bracket is missing, but the depth of 3 exceeds the limit of 2, so the nesting
    // message is the one expected.
    ExpectParsedAsTheFullParserDoes("[[[1]]", 2);
    // 600 levels pass under a limit of 1000, which shows that a caller can raise the limit well
    // above the helper's default of 64.
    ExpectParsedAsTheFullParserDoes(std::string(600, '[') + std::string(600, ']'), 1000);
}

// Texts made at random from JSON's own pieces, most of them broken somewhere, read as the full parser reads
// them.
TEST(Json, PiecedTogetherTextIsReadAsTheFullParserReadsIt) {
    // Besides whole tokens the list holds fragments that break a text: a lone quote, a lone
    // backslash, an unknown escape and a UTF-8 sequence cut after its first byte.
    const std::vector<std::string> pieces = {
        "{",           "}",
        "[",           "]",
        ",",           ":",
        " ",           "\n",
        "\"a\"",       "\"b\"",
        "\"\\u00e9\"", "\"\\ud83d\\ude00\"",
        "\"\\q\"",     "\"\xC3\xA9\"",
        "\"\xC3\"",    "1",
        "-2",          "0.5",
        "1e3",         "-",
        ".",           "e",
        "0",           "true",
        "false",       "null",
        "\"",          "\\",
        "x",           "18446744073709551616",
        "\t",
    };
    // The fixed seed makes a run repeatable with the same standard library, so a failing text
    // turns up again.
    std::mt19937 random(35);
    // Both bounds are inclusive, hence size() - 1 for the last index.
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 24);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
        // A limit of 4 is low enough for texts of up to 24 pieces to exceed it, so the nesting
        // message is exercised as well.
        ExpectParsedAsTheFullParserDoes(text, 4);
    }
}

// Every data file of the game reads the same both ways.
TEST(Json, TheGamesDataFilesAreReadAsTheFullParserReadsThem) {
    int files = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(engine::Application::assetsPath())) {
        // The walk also yields directories and other kinds of file, which are skipped here.
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::string text;
        ASSERT_TRUE(engine::Files::Read(entry.path().string(), text)) << entry.path();
        // The limit of 256 leaves data files more room than the default of 64.
        ExpectParsedAsTheFullParserDoes(text, 256);
        ++files;
    }
    // Without this check the test would pass having compared nothing if the folder held no .json
    // file.
    EXPECT_GT(files, 0);
}

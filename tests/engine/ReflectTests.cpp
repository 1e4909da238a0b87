/*
 * Fills C++ objects from JSON and calls their methods by name, using tables that the TAPCAST
 * macros attach to each type. The sample types cover numbers, text, an enum, vectors, colours,
 * lists, nesting and inheritance. Most tests go through Read, which parses the text and hands the
 * object and its type info to ReadObject; a failure returns false and leaves a message that starts
 * with the path to the bad value. CheckObject applies the same type info with no object to write
 * to, and the method test looks up, checks, binds and then calls.
 */
#include "engine/Reflect.h"

#include <gtest/gtest.h>

namespace {

using engine::reflect::Json;

enum class Fill { Horizontal, Vertical, Radial360 };

struct Vec2 {
    float x = 0, y = 0;
};
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

struct Inner {
    int count = 0;
    std::string label;
    TAPCAST_FIELDS(Inner, engine::reflect::NoBase, count, label)
};

// The log is not in the field list; it records calls instead, with Ping adding -1 and Add its
// argument, so a test can see what ran and in which order.
class Base {
  public:
    virtual ~Base() = default;
    float speed = 1.0f;
    std::vector<int> log;
    void Ping() { log.push_back(-1); }
    void Add(int v) { log.push_back(v); }
    TAPCAST_FIELDS(Base, engine::reflect::NoBase, speed)
    TAPCAST_METHODS(Base, engine::reflect::NoBase, Ping, Add)
};

class Sample : public Base {
  public:
    bool flag = false;
    int level = 0;
    // Eight unsigned bits hold 0 to 255, which is why 200 is read but -1 and 300 are refused.
    std::uint8_t small = 0;
    double money = 0;
    std::string name;
    Fill fill = Fill::Horizontal;
    Vec2 offset;
    Rgba tint;
    std::vector<std::string> tags;
    Inner inner;
    // Naming Base as the parent is what lets "speed" be read on a Sample.
    TAPCAST_FIELDS(Sample, Base, flag, level, small, money, name, fill, offset, tint, tags, inner)
};

// The macro stands in the private part, yet StaticTypeInfo and Hidden are called from outside, so
// the macro has to leave access public for what follows it.
class Secretive {
    int hidden = 0;
    TAPCAST_FIELDS(Secretive, engine::reflect::NoBase, hidden)
    int Hidden() const { return hidden; }
};

}  // namespace

// A specialization must sit in a namespace that encloses the template's own, so the unnamed
// namespace is closed around it. The names follow the enumerator order: index 2 is Radial360 in
// both.
template <>
struct engine::reflect::EnumNames<Fill> {
    static constexpr std::string_view names[] = {"Horizontal", "Vertical", "Radial360"};
};

namespace {

bool Read(Sample& s, const char* text, std::string& error) {
    engine::reflect::ReadContext ctx;
    return engine::reflect::ReadObject(Sample::StaticTypeInfo(), &s, Json::parse(text), ctx, error);
}

TEST(Reflect, ReadsEveryKindOfFieldIncludingTheBase) {
    Sample s;
    std::string error;
    ASSERT_TRUE(Read(s, R"({"flag":true,"level":-7,"small":200,"money":1e12,"name":"Ok","fill":"Vertical",
        "offset":[3,-4.5],"tint":"#FF000080","tags":["a","b"],"inner":{"count":2,"label":"x"},"speed":2.5})",
                     error))
        << error;
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.level, -7);
    EXPECT_EQ(s.small, 200);
    EXPECT_DOUBLE_EQ(s.money, 1e12);
    EXPECT_EQ(s.name, "Ok");
    EXPECT_EQ(s.fill, Fill::Vertical);
    EXPECT_FLOAT_EQ(s.offset.x, 3);
    EXPECT_FLOAT_EQ(s.offset.y, -4.5f);
    EXPECT_FLOAT_EQ(s.tint.r, 1);
    EXPECT_FLOAT_EQ(s.tint.g, 0);
    // Hex 80 is 128, so the fourth colour pair gives an alpha of 128/255, about 0.502.
    EXPECT_NEAR(s.tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(s.tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.inner.count, 2);
    EXPECT_EQ(s.inner.label, "x");
    EXPECT_FLOAT_EQ(s.speed, 2.5f);
}

TEST(Reflect, AlternativeSpellingsOfVectorsColoursAndEnums) {
    Sample s;
    std::string error;
    // Components left out end up at their defaults: x is 0 and alpha is 1. The enum is given here
    // by its number.
    ASSERT_TRUE(Read(s, R"({"offset":{"y":2},"tint":[0.5,0.25,0],"fill":2})", error)) << error;
    EXPECT_FLOAT_EQ(s.offset.x, 0);
    EXPECT_FLOAT_EQ(s.offset.y, 2);
    EXPECT_FLOAT_EQ(s.tint.r, 0.5f);
    EXPECT_FLOAT_EQ(s.tint.a, 1.0f);
    EXPECT_EQ(s.fill, Fill::Radial360);
}

TEST(Reflect, BadValuesNameTheFieldAndLeaveItUntouched) {
    struct Case {
        const char* json;
        const char* messageStart;
    };
    // Nested values add their own step to the path, so the second tag is reported as "tags: [1]:"
    // and the inner count as "inner: count:".
    const Case cases[] = {
        {R"({"level":"3"})", "level: expected a whole number"},
        {R"({"level":3.5})", "level: expected a whole number"},
        {R"({"level":99999999999})", "level: number"},
        {R"({"small":-1})", "small: number -1 is out of range"},
        {R"({"small":300})", "small: number 300 is out of range"},
        {R"({"flag":1})", "flag: expected true or false"},
        {R"({"money":"lots"})", "money: expected a number"},
        {R"({"name":null})", "name: expected a string"},
        {R"({"fill":"Diagonal"})", "fill: unknown value"},
        {R"({"fill":7})", "fill: value 7 is out of range"},
        {R"({"offset":[1]})", "offset: expected 2 numbers"},
        {R"({"offset":{"q":1}})", "offset: q: no such component"},
        {R"({"tint":"#12345"})", "tint: expected a colour"},
        {R"({"tint":"#GG0000"})", "tint: expected a colour"},
        {R"({"tags":["a",3]})", "tags: [1]: expected a string"},
        {R"({"inner":{"count":"x"}})", "inner: count: expected a whole number"},
        {R"({"nope":1})", "nope: Sample has no such field"},
        {R"([1,2])", "expected an object"},
    };
    for (const Case& c : cases) {
        Sample s;
        std::string error;
        EXPECT_FALSE(Read(s, c.json, error)) << c.json;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(error.rfind(c.messageStart, 0), 0u) << c.json << " gave: " << error;
        EXPECT_EQ(s.level, 0);
        EXPECT_EQ(s.name, "");
        // With "offset":[1] this fails if x is stored before the length is checked.
        EXPECT_FLOAT_EQ(s.offset.x, 0);
    }
}

TEST(Reflect, PrivateFieldsAreReadable) {
    Secretive s;
    engine::reflect::ReadContext ctx;
    std::string error;
    ASSERT_TRUE(engine::reflect::ReadObject(Secretive::StaticTypeInfo(), &s, Json::parse(R"({"hidden":4})"),
                                            ctx, error));
    EXPECT_EQ(s.Hidden(), 4);
}

TEST(Reflect, CheckAgreesWithReadWithoutAnObject) {
    engine::reflect::ReadContext ctx;
    std::string error;
    EXPECT_TRUE(engine::reflect::CheckObject(Sample::StaticTypeInfo(),
                                             Json::parse(R"({"level":2,"speed":1})"), ctx, error));
    EXPECT_FALSE(
        engine::reflect::CheckObject(Sample::StaticTypeInfo(), Json::parse(R"({"speed":"x"})"), ctx, error));
    EXPECT_EQ(error, "speed: expected a number, got a string");
}

TEST(Reflect, MethodsBindWithTheirDataArgument) {
    Sample s;
    const auto& methods = Sample::StaticMethods();
    // Sample declares no methods, so the table is the one inherited from Base. The pointer is
    // converted to Base while its type is still known, since void* cannot be adjusted later.
    void* owner = static_cast<Base*>(&s);
    const auto* add = methods.Find("Add", owner);
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->takesArgument);
    const Json three = 3;
    const Json text = "x";
    std::string error;
    EXPECT_TRUE(add->check(&three, error));
    EXPECT_FALSE(add->check(&text, error));
    // Null stands for no argument: Add needs one, while Ping refuses one.
    EXPECT_FALSE(add->check(nullptr, error));
    auto call = add->bind(owner, &three);
    const auto* ping = methods.Find("Ping", owner);
    ASSERT_NE(ping, nullptr);
    EXPECT_FALSE(ping->check(&three, error));
    auto callPing = ping->bind(owner, nullptr);
    call();
    callPing();
    // Exactly two entries means that binding alone runs nothing; the methods run when the bound
    // calls are invoked.
    EXPECT_EQ(s.log, (std::vector<int>{3, -1}));
    EXPECT_EQ(methods.Find("Missing", owner), nullptr);
}

}  // namespace

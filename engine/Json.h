#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Objects keep their members in the order they were written, so saved files read like the records.
using Json = nlohmann::ordered_json;

// Parses text; nullopt (with *error) on malformed text, nesting deeper than maxDepth or a number out of
// range. The nesting is checked before parsing, so a hostile document cannot exhaust the stack.
[[nodiscard]] std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr,
                                            int maxDepth = 64);

// The text with every comma dropped that only whitespace separates from a closing bracket (outside strings),
// for documents written by hand or by readers that allow "[1, 2,]".
[[nodiscard]] std::string WithoutTrailingCommas(std::string_view text);

// A record member of the wrong type or out of range; what() names the member path ("Info.level: ...").
class JsonError : public std::runtime_error {
  public:
    JsonError(std::string path, const std::string& message)
        : std::runtime_error(path.empty() ? message : path + ": " + message),
          path_(std::move(path)),
          message_(message) {}
    const std::string& path() const { return path_; }
    const std::string& message() const { return message_; }
    // The same error seen from the record that holds the member.
    JsonError Within(const std::string& member) const {
        const bool index = !path_.empty() && path_.front() == '[';
        return JsonError(path_.empty() ? member : member + (index ? "" : ".") + path_, message_);
    }

  private:
    std::string path_;
    std::string message_;
};

namespace json_detail {

template <typename T>
struct IsSequence : std::false_type {};
template <typename T, typename A>
struct IsSequence<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsStringMap : std::false_type {};
template <typename V, typename C, typename A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};
template <typename V, typename H, typename E, typename A>
struct IsStringMap<std::unordered_map<std::string, V, H, E, A>> : std::true_type {};

[[noreturn]] inline void Fail(const std::string& path, const std::string& what) {
    throw JsonError(path, what);
}

template <typename Integer, typename J>
Integer ReadInteger(const J& j, const std::string& path) {
    if (j.is_number_unsigned()) {
        const auto v = j.template get<uint64_t>();
        if (!std::in_range<Integer>(v)) Fail(path, "number " + j.dump() + " out of range");
        return static_cast<Integer>(v);
    }
    if (j.is_number_integer()) {
        const auto v = j.template get<int64_t>();
        if (!std::in_range<Integer>(v)) Fail(path, "number " + j.dump() + " out of range");
        return static_cast<Integer>(v);
    }
    if (j.is_number_float()) {
        // A whole number written as 3.0 is accepted; a fraction is not.
        const double v = j.template get<double>();
        if (std::trunc(v) != v || v < static_cast<double>(std::numeric_limits<Integer>::min()) ||
            v >= std::ldexp(1.0, std::numeric_limits<Integer>::digits)) {
            Fail(path, "number " + j.dump() + " is not a whole number in range");
        }
        return static_cast<Integer>(v);
    }
    Fail(path, std::string("expected an integer, found ") + j.type_name());
}

template <typename J, typename T>
void Read(const J& j, T& out, const std::string& path) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, bool>) {
        if (!j.is_boolean()) Fail(path, std::string("expected a boolean, found ") + j.type_name());
        out = j.template get<bool>();
    } else if constexpr (std::is_enum_v<V>) {
        out = static_cast<V>(ReadInteger<std::underlying_type_t<V>>(j, path));
    } else if constexpr (std::is_integral_v<V>) {
        out = ReadInteger<V>(j, path);
    } else if constexpr (std::is_floating_point_v<V>) {
        if (j.is_null()) return;  // a NaN or infinity is written as null: keep the default
        if (!j.is_number()) Fail(path, std::string("expected a number, found ") + j.type_name());
        const double v = j.template get<double>();
        if (std::is_same_v<V, float> && std::isfinite(v) &&
            std::fabs(v) > std::numeric_limits<float>::max()) {
            Fail(path, "number " + j.dump() + " out of range for a float");
        }
        out = static_cast<V>(v);
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!j.is_string()) Fail(path, std::string("expected a string, found ") + j.type_name());
        out = j.template get<std::string>();
    } else if constexpr (IsOptional<V>::value) {
        if (j.is_null()) {
            out.reset();
        } else {
            typename V::value_type value{};
            Read(j, value, path);
            out = std::move(value);
        }
    } else if constexpr (IsSequence<V>::value) {
        if (!j.is_array()) Fail(path, std::string("expected an array, found ") + j.type_name());
        V list;
        list.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename V::value_type item{};
            Read(j[i], item, path + "[" + std::to_string(i) + "]");
            list.push_back(std::move(item));
        }
        out = std::move(list);
    } else if constexpr (IsStringMap<V>::value) {
        if (!j.is_object()) Fail(path, std::string("expected an object, found ") + j.type_name());
        V map;
        for (auto it = j.begin(); it != j.end(); ++it) {
            typename V::mapped_type item{};
            Read(it.value(), item, path + "." + it.key());
            map.emplace(it.key(), std::move(item));
        }
        out = std::move(map);
    } else {
        try {
            j.get_to(out);
        } catch (const JsonError& e) {
            throw e.Within(path);
        } catch (const nlohmann::json::exception& e) {
            Fail(path, e.what());
        }
    }
}

// Reads one member of a record when present; an absent member keeps the record's default.
template <typename J, typename T>
void ReadMember(const J& j, const char* name, T& out) {
    const auto it = j.find(name);
    if (it != j.end()) Read(*it, out, name);
}

template <typename J>
void RequireObject(const J& j, const char* record) {
    if (!j.is_object())
        Fail("", std::string("expected an object for ") + record + ", found " + j.type_name());
}

}  // namespace json_detail
}  // namespace engine

// ---- record macro ----
// ENGINE_JSON_RECORD(Type, a, b, c) beside a plain struct (same namespace) writes and reads its members by
// name, in the order listed, for both engine::Json and nlohmann::json. Absent members keep their defaults;
// a member of the wrong type or out of range throws engine::JsonError naming it. Enums are integers.
#define ENGINE_JSON_PARENS ()
// Each rescan emits one member, so four levels of four allow records of up to 256 members.
#define ENGINE_JSON_EXPAND(...) \
    ENGINE_JSON_EXPAND3(ENGINE_JSON_EXPAND3(ENGINE_JSON_EXPAND3(ENGINE_JSON_EXPAND3(__VA_ARGS__))))
#define ENGINE_JSON_EXPAND3(...) \
    ENGINE_JSON_EXPAND2(ENGINE_JSON_EXPAND2(ENGINE_JSON_EXPAND2(ENGINE_JSON_EXPAND2(__VA_ARGS__))))
#define ENGINE_JSON_EXPAND2(...) \
    ENGINE_JSON_EXPAND1(ENGINE_JSON_EXPAND1(ENGINE_JSON_EXPAND1(ENGINE_JSON_EXPAND1(__VA_ARGS__))))
#define ENGINE_JSON_EXPAND1(...) __VA_ARGS__
#define ENGINE_JSON_FOR_EACH(macro, ...) \
    __VA_OPT__(ENGINE_JSON_EXPAND(ENGINE_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define ENGINE_JSON_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(ENGINE_JSON_FOR_EACH_AGAIN ENGINE_JSON_PARENS(macro, __VA_ARGS__))
#define ENGINE_JSON_FOR_EACH_AGAIN() ENGINE_JSON_FOR_EACH_STEP

#define ENGINE_JSON_WRITE_MEMBER(member) engine_json_j[#member] = engine_json_v.member;
#define ENGINE_JSON_READ_MEMBER(member) \
    ::engine::json_detail::ReadMember(engine_json_j, #member, engine_json_v.member);

#define ENGINE_JSON_RECORD_FOR(JsonType, Type, ...)                             \
    inline void to_json(JsonType& engine_json_j, const Type& engine_json_v) {   \
        engine_json_j = JsonType::object();                                     \
        ENGINE_JSON_FOR_EACH(ENGINE_JSON_WRITE_MEMBER, __VA_ARGS__)             \
    }                                                                           \
    inline void from_json(const JsonType& engine_json_j, Type& engine_json_v) { \
        ::engine::json_detail::RequireObject(engine_json_j, #Type);             \
        ENGINE_JSON_FOR_EACH(ENGINE_JSON_READ_MEMBER, __VA_ARGS__)              \
    }

#define ENGINE_JSON_RECORD(Type, ...)                                   \
    ENGINE_JSON_RECORD_FOR(::nlohmann::ordered_json, Type, __VA_ARGS__) \
    ENGINE_JSON_RECORD_FOR(::nlohmann::json, Type, __VA_ARGS__)

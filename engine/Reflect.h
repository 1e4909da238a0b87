#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// Editor fields declared once beside a class, read from template data without a parser per class.
//
//   class Image : public Graphic {
//       ...
//       TAPCAST_FIELDS(Image, Graphic, sprite, fillAmount, fillMethod)
//       TAPCAST_METHODS(Image, Graphic, Refresh)
//   };
//
// The base's fields are found through it when it declares its own; a base without declared fields
// (engine::Component) ends the chain. Both macros leave the class in public access. A class with
// Ref<T> or BoundEvent fields includes engine/ReflectComponent.h, which also registers classes by name.

namespace engine {
class GameObject;

namespace reflect {

using Json = nlohmann::ordered_json;

struct ComponentType;

// A reference read while a template is built, set once every object exists: the field, the path below
// the template root (pointing into the template's own value) and how to set the field from the object.
struct PendingRef {
    void* field = nullptr;
    std::string_view path;
    bool (*set)(void* field, GameObject* target, std::string_view path, std::string& error) = nullptr;
    // How many deferred calls were read before it, so references and calls run in the order read.
    std::size_t deferredBefore = 0;
};

// The bound calls of a template's values, read once and kept by the template for every later build.
struct BoundCallPlans {
    struct Call {
        std::string path;
        const ComponentType* type = nullptr;
        std::string method;
        std::shared_ptr<const Json> argument;
    };
    std::unordered_map<const Json*, std::vector<Call>> byValue;
};

// What reading a value may need beyond the value: the template's objects for "@Path" references.
struct ReadContext {
    // Finds an object of the template being built by its path below the template root ("" is the root).
    // Unset while a template is only being checked.
    std::function<GameObject*(std::string_view path)> findObject;
    // While checking: whether the path exists and its object holds a component of the wanted type
    // (std::type_index of GameObject itself asks for the object only). Sets the reason when not.
    std::function<bool(std::string_view path, std::type_index wanted, std::string& error)> checkRef;
    // References whose targets exist only once every object is built; run after the whole tree.
    std::vector<std::function<bool(std::string& error)>>* deferred = nullptr;
    // While building, when set: references go here instead of into deferred calls of their own.
    std::vector<PendingRef>* references = nullptr;
    // While building, when set: the bound calls already read from the values of the template being built.
    BoundCallPlans* boundCalls = nullptr;
};

// ---- value readers ----

// Reads one JSON value into a T; false with the reason in error when the value does not fit.
template <typename T, typename Enable = void>
struct Codec;

// Names for an enumeration's values, so data can say "Horizontal" as well as 1. Specialise with
// `static constexpr std::string_view names[] = {...};` listing the values from 0 upwards.
template <typename E>
struct EnumNames;

// Whether a T is a plain value whose reading depends on the data alone (value), and whether a given
// value sets all of it rather than only some members of what the object holds (Whole).
template <typename T, typename Enable = void>
struct Plain {
    static constexpr bool value = false;
    static bool Whole(const Json&) { return false; }
};

struct NoBase {};

// Sets a value decoded ahead of time into the field of an object.
using Assign = std::function<void(void* owner)>;

struct FieldInfo {
    std::string_view name;
    // Decodes a plain value (number, flag, text, colour, vector, enumeration...) once, for setting on
    // every object built later; empty when the value needs the object or the tree (references, partial
    // vectors, nested objects) or does not fit, and is then read as each object is built.
    std::function<Assign(const Json& value)> decode;
    // Reads the value into the field of the object (the object is of the class that declared it).
    std::function<bool(void* owner, const Json& value, ReadContext& ctx, std::string& error)> read;
    // Checks the value without an object: into a scratch value of the field's type.
    std::function<bool(const Json& value, ReadContext& ctx, std::string& error)> check;
};

struct MethodInfo {
    std::string_view name;
    // Whether the method takes one argument (given in data beside the binding).
    bool takesArgument = false;
    // Checks a bound argument (or its absence); sets the reason when it does not fit.
    std::function<bool(const Json* argument, std::string& error)> check;
    // Calls the method on the object with the bound argument (decoded when the binding is made).
    std::function<std::function<void()>(void* owner, const Json* argument)> bind;
};

struct TypeInfo {
    std::string_view name;
    std::type_index type;
    const TypeInfo* base = nullptr;
    // Turns a pointer to this class into a pointer to its base.
    void* (*toBase)(void*) = nullptr;
    std::vector<FieldInfo> fields;

    // The field and the pointer to pass it, looking through the bases; nullptr when there is none.
    const FieldInfo* Find(std::string_view field, void*& owner) const;
    const FieldInfo* Find(std::string_view field) const;
    // Whether this class is `other` or derives from it.
    [[nodiscard]] bool IsA(std::type_index other) const;
};

struct MethodTable {
    std::type_index type;
    const MethodTable* base = nullptr;
    void* (*toBase)(void*) = nullptr;
    std::vector<MethodInfo> methods;
    const MethodInfo* Find(std::string_view method, void*& owner) const;
};

template <typename T>
concept Reflected = requires {
    T::StaticTypeInfo();
};
template <typename T>
concept HasMethods = requires {
    T::StaticMethods();
};

// Reads every member of an object value into a reflected object; unknown members are errors.
[[nodiscard]] bool ReadObject(const TypeInfo& type, void* owner, const Json& value, ReadContext& ctx,
                              std::string& error);
[[nodiscard]] bool CheckObject(const TypeInfo& type, const Json& value, ReadContext& ctx, std::string& error);

// Short description of a JSON value's kind, for messages ("a string", "an array").
std::string_view KindName(const Json& value);

template <typename T>
bool ReadValue(const Json& value, T& out, ReadContext& ctx, std::string& error) {
    return Codec<T>::Read(value, out, ctx, error);
}

// ---- building the tables (used by the macros) ----

template <typename M>
struct MemberTraits;
template <typename C, typename F>
struct MemberTraits<F C::*> {
    using Class = C;
    using Field = F;
};

template <auto Member>
FieldInfo MakeField(std::string_view name) {
    using Traits = MemberTraits<decltype(Member)>;
    using C = typename Traits::Class;
    using F = typename Traits::Field;
    FieldInfo info;
    info.name = name;
    info.read = [](void* owner, const Json& value, ReadContext& ctx, std::string& error) {
        return Codec<F>::Read(value, static_cast<C*>(owner)->*Member, ctx, error);
    };
    info.check = [](const Json& value, ReadContext& ctx, std::string& error) {
        F scratch{};
        return Codec<F>::Read(value, scratch, ctx, error);
    };
    info.decode = [](const Json& value) -> Assign {
        if constexpr (Plain<F>::value) {
            if (!Plain<F>::Whole(value)) return {};
            F decoded{};
            ReadContext ctx;
            std::string error;
            if (!Codec<F>::Read(value, decoded, ctx, error)) return {};
            return [decoded = std::move(decoded)](void* owner) { static_cast<C*>(owner)->*Member = decoded; };
        } else {
            return {};
        }
    };
    return info;
}

template <typename C, typename Base>
TypeInfo MakeTypeInfo(std::string_view name, std::vector<FieldInfo> fields) {
    TypeInfo info{name, std::type_index(typeid(C)), nullptr, nullptr, std::move(fields)};
    if constexpr (Reflected<Base>) {
        info.base = &Base::StaticTypeInfo();
        info.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<C*>(p)); };
    }
    return info;
}

template <typename M>
struct MethodTraits;
template <typename C>
struct MethodTraits<void (C::*)()> {
    using Class = C;
    using Arg = void;
};
template <typename C, typename A>
struct MethodTraits<void (C::*)(A)> {
    using Class = C;
    using Arg = std::remove_cvref_t<A>;
};

template <auto Method>
MethodInfo MakeMethod(std::string_view name) {
    using Traits = MethodTraits<decltype(Method)>;
    using C = typename Traits::Class;
    using A = typename Traits::Arg;
    MethodInfo info;
    info.name = name;
    if constexpr (std::is_void_v<A>) {
        info.check = [](const Json* argument, std::string& error) {
            if (argument == nullptr || argument->is_null()) return true;
            error = "takes no argument";
            return false;
        };
        info.bind = [](void* owner, const Json*) -> std::function<void()> {
            C* self = static_cast<C*>(owner);
            return [self] { (self->*Method)(); };
        };
    } else {
        info.takesArgument = true;
        info.check = [](const Json* argument, std::string& error) {
            A scratch{};
            ReadContext ctx;
            if (argument == nullptr) {
                error = "needs an argument";
                return false;
            }
            return Codec<A>::Read(*argument, scratch, ctx, error);
        };
        info.bind = [](void* owner, const Json* argument) -> std::function<void()> {
            C* self = static_cast<C*>(owner);
            A value{};
            ReadContext ctx;
            std::string ignored;
            if (argument != nullptr) (void)Codec<A>::Read(*argument, value, ctx, ignored);
            return [self, value] { (self->*Method)(value); };
        };
    }
    return info;
}

template <typename C, typename Base>
MethodTable MakeMethodTable(std::vector<MethodInfo> methods) {
    MethodTable table{std::type_index(typeid(C)), nullptr, nullptr, std::move(methods)};
    if constexpr (HasMethods<Base>) {
        table.base = &Base::StaticMethods();
        table.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<C*>(p)); };
    }
    return table;
}

// ---- codecs for plain values ----

template <>
struct Codec<bool> {
    static bool Read(const Json& v, bool& out, ReadContext&, std::string& error) {
        if (v.is_boolean()) {
            out = v.get<bool>();
            return true;
        }
        error = "expected true or false, got " + std::string(KindName(v));
        return false;
    }
};

template <typename T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const Json& v, T& out, ReadContext&, std::string& error) {
        if (v.is_number_integer() || v.is_number_unsigned()) {
            if (v.is_number_unsigned()) {
                const auto u = v.get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                    error = "number " + v.dump() + " is out of range";
                    return false;
                }
                out = static_cast<T>(u);
                return true;
            }
            const auto i = v.get<std::int64_t>();
            if constexpr (std::is_signed_v<T>) {
                if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                    i > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
                    error = "number " + v.dump() + " is out of range";
                    return false;
                }
            } else if (i < 0) {
                error = "number " + v.dump() + " is out of range";
                return false;
            }
            out = static_cast<T>(i);
            return true;
        }
        error = "expected a whole number, got " + std::string(KindName(v));
        return false;
    }
};

template <typename T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const Json& v, T& out, ReadContext&, std::string& error) {
        if (v.is_number()) {
            const double d = v.get<double>();
            if (!std::isfinite(d) ||
                (std::is_same_v<T, float> && std::fabs(d) > std::numeric_limits<float>::max())) {
                error = "number " + v.dump() + " is out of range";
                return false;
            }
            out = static_cast<T>(d);
            return true;
        }
        error = "expected a number, got " + std::string(KindName(v));
        return false;
    }
};

template <>
struct Codec<std::string> {
    static bool Read(const Json& v, std::string& out, ReadContext&, std::string& error) {
        if (v.is_string()) {
            out = v.get<std::string>();
            return true;
        }
        error = "expected a string, got " + std::string(KindName(v));
        return false;
    }
};

template <typename E>
concept NamedEnum = requires {
    EnumNames<E>::names;
};

template <typename E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const Json& v, E& out, ReadContext& ctx, std::string& error) {
        if constexpr (NamedEnum<E>) {
            if (v.is_string()) {
                const auto text = v.get<std::string>();
                std::size_t i = 0;
                for (std::string_view n : EnumNames<E>::names) {
                    if (n == text) {
                        out = static_cast<E>(i);
                        return true;
                    }
                    ++i;
                }
                error = "unknown value \"" + text + "\"";
                return false;
            }
        }
        using U = std::underlying_type_t<E>;
        U raw{};
        if (!Codec<U>::Read(v, raw, ctx, error)) {
            if (v.is_string()) error = "unknown value " + v.dump();
            return false;
        }
        if constexpr (NamedEnum<E>) {
            if (raw < 0 || static_cast<std::size_t>(raw) >= std::size(EnumNames<E>::names)) {
                error = "value " + v.dump() + " is out of range";
                return false;
            }
        }
        out = static_cast<E>(raw);
        return true;
    }
};

// Vectors: [x, y(, z(, w))] or {"x":…, "y":…}; a 3-vector may leave out z.
template <typename T>
concept Vec2Like = requires(T t) {
    t.x;
    t.y;
}
&&std::is_floating_point_v<decltype(T::x)> && !requires(T t) {
    t.r;
};
template <typename T>
concept Vec3Like = Vec2Like<T> && requires(T t) {
    t.z;
};
template <typename T>
concept Vec4Like = Vec3Like<T> && requires(T t) {
    t.w;
};
// Colours: [r, g, b(, a)], {"r":…} or "#RRGGBB" / "#RRGGBBAA".
template <typename T>
concept ColorLike = requires(T t) {
    t.r;
    t.g;
    t.b;
    t.a;
};

bool ReadFloats(const Json& v, float* out, int count, int minimum, const char* const* names,
                std::string& error);
// Parses "#RRGGBB" or "#RRGGBBAA" into 0..1 floats; false when malformed.
bool ParseHtmlColor(std::string_view text, float rgba[4]);

template <typename T>
struct Codec<T, std::enable_if_t<Vec2Like<T> && !std::is_enum_v<T>>> {
    static constexpr int N = Vec4Like<T> ? 4 : Vec3Like<T> ? 3 : 2;
    static bool Read(const Json& v, T& out, ReadContext&, std::string& error) {
        static const char* const names[] = {"x", "y", "z", "w"};
        float f[4] = {out.x, out.y, 0, 0};
        if constexpr (N >= 3) f[2] = out.z;
        if constexpr (N >= 4) f[3] = out.w;
        if (!ReadFloats(v, f, N, N == 3 ? 2 : N, names, error)) return false;
        out.x = f[0];
        out.y = f[1];
        if constexpr (N >= 3) out.z = f[2];
        if constexpr (N >= 4) out.w = f[3];
        return true;
    }
};

template <typename T>
struct Codec<T, std::enable_if_t<ColorLike<T>>> {
    static bool Read(const Json& v, T& out, ReadContext&, std::string& error) {
        static const char* const names[] = {"r", "g", "b", "a"};
        float f[4] = {out.r, out.g, out.b, 1.0f};
        if (v.is_string()) {
            if (!ParseHtmlColor(v.get_ref<const std::string&>(), f)) {
                error = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + v.dump();
                return false;
            }
        } else if (!ReadFloats(v, f, 4, 3, names, error)) {
            return false;
        }
        out.r = f[0];
        out.g = f[1];
        out.b = f[2];
        out.a = f[3];
        return true;
    }
};

template <typename T>
struct Codec<std::vector<T>> {
    static bool Read(const Json& v, std::vector<T>& out, ReadContext& ctx, std::string& error) {
        if (!v.is_array()) {
            error = "expected an array, got " + std::string(KindName(v));
            return false;
        }
        std::vector<T> items(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!Codec<T>::Read(v[i], items[i], ctx, error)) {
                error = "[" + std::to_string(i) + "]: " + error;
                return false;
            }
        }
        out = std::move(items);
        return true;
    }
};

template <typename T>
struct Plain<
    T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>>> {
    static constexpr bool value = true;
    static bool Whole(const Json&) { return true; }
};

// An array sets every member of a vector when it gives them all; the object form sets only those named.
template <typename T>
struct Plain<T, std::enable_if_t<Vec2Like<T> && !std::is_enum_v<T>>> {
    static constexpr bool value = std::is_copy_assignable_v<T>;
    static bool Whole(const Json& v) {
        return v.is_array() && v.size() == static_cast<std::size_t>(Codec<T>::N);
    }
};

// A colour given as text or as an array sets all four channels (alpha defaults to opaque).
template <typename T>
struct Plain<T, std::enable_if_t<ColorLike<T>>> {
    static constexpr bool value = std::is_copy_assignable_v<T>;
    static bool Whole(const Json& v) { return v.is_string() || v.is_array(); }
};

template <typename T>
struct Plain<std::vector<T>> {
    static constexpr bool value = Plain<T>::value;
    static bool Whole(const Json& v) {
        if (!v.is_array()) return false;
        for (const Json& item : v) {
            if (!Plain<T>::Whole(item)) return false;
        }
        return true;
    }
};

template <typename T>
struct Codec<T, std::enable_if_t<Reflected<T> && !Vec2Like<T> && !ColorLike<T>>> {
    static bool Read(const Json& v, T& out, ReadContext& ctx, std::string& error) {
        return ReadObject(T::StaticTypeInfo(), &out, v, ctx, error);
    }
};

}  // namespace reflect
}  // namespace engine

// ---- the declaration macros ----

#define TAPCAST_REFLECT_PARENS ()
#define TAPCAST_REFLECT_EXPAND(...) \
    TAPCAST_REFLECT_EXPAND3(        \
        TAPCAST_REFLECT_EXPAND3(TAPCAST_REFLECT_EXPAND3(TAPCAST_REFLECT_EXPAND3(__VA_ARGS__))))
#define TAPCAST_REFLECT_EXPAND3(...) \
    TAPCAST_REFLECT_EXPAND2(         \
        TAPCAST_REFLECT_EXPAND2(TAPCAST_REFLECT_EXPAND2(TAPCAST_REFLECT_EXPAND2(__VA_ARGS__))))
#define TAPCAST_REFLECT_EXPAND2(...) \
    TAPCAST_REFLECT_EXPAND1(         \
        TAPCAST_REFLECT_EXPAND1(TAPCAST_REFLECT_EXPAND1(TAPCAST_REFLECT_EXPAND1(__VA_ARGS__))))
#define TAPCAST_REFLECT_EXPAND1(...) __VA_ARGS__
#define TAPCAST_REFLECT_FOR_EACH(macro, C, ...) \
    __VA_OPT__(TAPCAST_REFLECT_EXPAND(TAPCAST_REFLECT_FOR_EACH_HELPER(macro, C, __VA_ARGS__)))
#define TAPCAST_REFLECT_FOR_EACH_HELPER(macro, C, a1, ...) \
    macro(C, a1) __VA_OPT__(TAPCAST_REFLECT_FOR_EACH_AGAIN TAPCAST_REFLECT_PARENS(macro, C, __VA_ARGS__))
#define TAPCAST_REFLECT_FOR_EACH_AGAIN() TAPCAST_REFLECT_FOR_EACH_HELPER

#define TAPCAST_REFLECT_FIELD(C, f) ::engine::reflect::MakeField<&C::f>(#f),
#define TAPCAST_REFLECT_METHOD(C, m) ::engine::reflect::MakeMethod<&C::m>(#m),

// Declares the editor fields of Class (derived from Base) inside the class body.
#define TAPCAST_FIELDS(Class, Base, ...)                                                              \
  public:                                                                                             \
    using TapcastFieldsClass = Class;                                                                 \
    static const ::engine::reflect::TypeInfo& StaticTypeInfo() {                                      \
        static const ::engine::reflect::TypeInfo info = ::engine::reflect::MakeTypeInfo<Class, Base>( \
            #Class, {TAPCAST_REFLECT_FOR_EACH(TAPCAST_REFLECT_FIELD, Class, __VA_ARGS__)});           \
        return info;                                                                                  \
    }

// Declares the methods data may bind events to (no argument, or one argument read from the data).
#define TAPCAST_METHODS(Class, Base, ...)                                                                    \
  public:                                                                                                    \
    using TapcastMethodsClass = Class;                                                                       \
    static const ::engine::reflect::MethodTable& StaticMethods() {                                           \
        static const ::engine::reflect::MethodTable table = ::engine::reflect::MakeMethodTable<Class, Base>( \
            {TAPCAST_REFLECT_FOR_EACH(TAPCAST_REFLECT_METHOD, Class, __VA_ARGS__)});                         \
        return table;                                                                                        \
    }

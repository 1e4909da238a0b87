/*
 * Matches the members of JSON objects to the declared fields of a class, then reads or checks each
 * one. ReadObject and CheckObject walk the members, TypeInfo::Find picks the field along the chain
 * of bases, and the field's codec converts the value, coming back here for vectors, colours and
 * nested objects. A failure returns false with its reason in error, and each level puts its own
 * key in front as the call unwinds. Reading stops at the first failure, and members set before it
 * stay set.
 */
#include "engine/Reflect.h"

namespace engine::reflect {

// The class itself is searched before its bases, so a derived field hides a base field of the same
// name. On a hit, owner points to the part of the object that declared the field, which is what
// the field's read casts it to. On a miss it may already have moved to a base and should not be
// used.
const FieldInfo* TypeInfo::Find(std::string_view field, void*& owner) const {
    const TypeInfo* type = this;
    while (type != nullptr) {
        for (const FieldInfo& f : type->fields) {
            if (f.name == field) return &f;
        }
        if (type->base == nullptr) break;
        // Must run before type moves on, as toBase expects a pointer to the current class. A base
        // can sit at another address within the object, so the pointer cannot simply be reused.
        if (owner != nullptr) owner = type->toBase(owner);
        type = type->base;
    }
    return nullptr;
}

const FieldInfo* TypeInfo::Find(std::string_view field) const {
    // A null owner skips the pointer conversions, leaving a lookup by name alone.
    void* none = nullptr;
    return Find(field, none);
}

// Only bases that declare fields are in the chain, so asking for one without a table gives false.
bool TypeInfo::IsA(std::type_index other) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base) {
        if (t->type == other) return true;
    }
    return false;
}

// Walks like the field lookup; bind needs the adjusted owner, because it casts to the class that
// declared the method.
const MethodInfo* MethodTable::Find(std::string_view method, void*& owner) const {
    const MethodTable* table = this;
    while (table != nullptr) {
        for (const MethodInfo& m : table->methods) {
            if (m.name == method) return &m;
        }
        if (table->base == nullptr) break;
        if (owner != nullptr) owner = table->toBase(owner);
        table = table->base;
    }
    return nullptr;
}

std::string_view KindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        default:
            return "an unreadable value";
    }
}

namespace {

template <typename Visit>
bool ForEachMember(const TypeInfo& type, const Json& value, std::string& error, Visit&& visit) {
    // A JSON null is refused here as well, while an empty object passes without a visit.
    if (!value.is_object()) {
        error = "expected an object, got " + std::string(KindName(value));
        return false;
    }
    for (const auto& [key, member] : value.items()) {
        if (!visit(key, member)) return false;
    }
    (void)type;
    return true;
}

}  // namespace

bool ReadObject(const TypeInfo& type, void* owner, const Json& value, ReadContext& ctx, std::string& error) {
    return ForEachMember(type, value, error, [&](const std::string& key, const Json& member) {
        // Copied afresh for each member because Find moves it towards the bases; a shared pointer
        // would start the next lookup from the wrong part.
        void* target = owner;
        const FieldInfo* field = type.Find(key, target);
        if (field == nullptr) {
            error = key + ": " + std::string(type.name) + " has no such field";
            return false;
        }
        if (!field->read(target, member, ctx, error)) {
            // Nested failures build a path: text for a number b inside a gives "a: b: expected a
            // number, got a string".
            error = key + ": " + error;
            return false;
        }
        return true;
    });
}

bool CheckObject(const TypeInfo& type, const Json& value, ReadContext& ctx, std::string& error) {
    return ForEachMember(type, value, error, [&](const std::string& key, const Json& member) {
        const FieldInfo* field = type.Find(key);
        if (field == nullptr) {
            error = key + ": " + std::string(type.name) + " has no such field";
            return false;
        }
        if (!field->check(member, ctx, error)) {
            error = key + ": " + error;
            return false;
        }
        return true;
    });
}

// Components the value leaves out keep what out held on entry, so callers fill it first. A
// 3-vector has minimum 2, so [1, 2] sets x and y and leaves z. A failure can leave out partly
// written.
bool ReadFloats(const Json& v, float* out, int count, int minimum, const char* const* names,
                std::string& error) {
    if (v.is_array()) {
        const int n = static_cast<int>(v.size());
        if (n < minimum || n > count) {
            error = "expected " + std::to_string(minimum) +
                    (minimum == count ? "" : " to " + std::to_string(count)) + " numbers, got " +
                    std::to_string(n);
            return false;
        }
        for (int i = 0; i < n; ++i) {
            const Json& item = v[static_cast<std::size_t>(i)];
            // The kind is tested first because get<double> throws on text, and the size is
            // compared as a double before narrowing to float.
            if (!item.is_number() || !std::isfinite(item.get<double>()) ||
                std::fabs(item.get<double>()) > std::numeric_limits<float>::max()) {
                error = "[" + std::to_string(i) + "]: expected a number, got " + std::string(KindName(item));
                return false;
            }
            out[i] = item.get<float>();
        }
        return true;
    }
    if (v.is_object()) {
        for (const auto& [key, item] : v.items()) {
            int index = -1;
            for (int i = 0; i < count; ++i) {
                // Only the first count names are tried, so "z" is refused for a 2-vector.
                if (key == names[i]) index = i;
            }
            if (index < 0) {
                error = key + ": no such component";
                return false;
            }
            if (!item.is_number() || std::fabs(item.get<double>()) > std::numeric_limits<float>::max()) {
                error = key + ": expected a number, got " + std::string(KindName(item));
                return false;
            }
            out[index] = item.get<float>();
        }
        return true;
    }
    error = "expected an array of numbers, got " + std::string(KindName(v));
    return false;
}

bool ParseHtmlColor(std::string_view text, float rgba[4]) {
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return false;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    const int channels = text.size() == 9 ? 4 : 3;
    // Alpha starts opaque for the six-digit form. In "#FF8000" the green pair 80 gives 8 * 16 + 0
    // = 128, or about 0.502.
    float values[4] = {0, 0, 0, 1};
    for (int i = 0; i < channels; ++i) {
        const int hi = hex(text[1 + 2 * i]);
        const int lo = hex(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        values[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Copied only once every digit has parsed, so malformed text leaves rgba untouched.
    for (int i = 0; i < 4; ++i) rgba[i] = values[i];
    return true;
}

}  // namespace engine::reflect

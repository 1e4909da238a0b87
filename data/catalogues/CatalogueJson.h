#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Debug.h"
#include "engine/Json.h"
#include "engine/Math.h"

// Reading the catalogue assets: small editor-made JSON files under assets/Catalogues/.
namespace Data::CatalogueJson {

// [r, g, b] or [r, g, b, a] in 0..1; anything else keeps the fallback.
inline engine::Color ReadColor(const engine::Json& j, engine::Color fallback = {}) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return fallback;
    for (const auto& c : j)
        if (!c.is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
            j.size() == 4 ? j[3].get<float>() : 1.0f};
}

namespace detail {
template <typename T>
bool Holds(const engine::Json& j) {
    if constexpr (std::is_same_v<T, bool>) {
        return j.is_boolean();
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) return false;
        if (j.is_number_unsigned())
            return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        const auto v = j.get<std::int64_t>();
        return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
    } else if constexpr (std::is_floating_point_v<T>) {
        return j.is_number();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return j.is_string();
    } else {
        static_assert(std::is_same_v<T, std::vector<typename T::value_type>>, "unsupported field type");
        if (!j.is_array()) return false;
        for (const auto& e : j)
            if (!Holds<typename T::value_type>(e)) return false;
        return true;
    }
}
}  // namespace detail

// The member `key` of an asset object when it holds the expected type. A missing member keeps the
// fallback quietly; one of the wrong type (a string timeout, an id past 32 bits) keeps it with a
// warning naming the asset and the member, so one bad field never throws away the whole asset.
template <typename T>
T Read(const engine::Json& object, const char* key, T fallback, std::string_view owner) {
    if (!object.is_object()) return fallback;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    if (!detail::Holds<T>(*it)) {
        engine::Debug::LogWarning(std::string(owner) + ": \"" + key +
                                  "\" has the wrong type; its default is kept");
        return fallback;
    }
    return it->template get<T>();
}
inline std::string Read(const engine::Json& object, const char* key, const char* fallback,
                        std::string_view owner) {
    return Read<std::string>(object, key, std::string(fallback), owner);
}

// The catalogue's text parsed, or nothing (logged with the catalogue's name).
std::optional<engine::Json> Load(const char* typeName, const std::string& text);
std::optional<std::string> ReadAsset(const char* typeName);

}  // namespace Data::CatalogueJson

#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Component;

namespace detail {

// The number of the component's own (most derived) class, handed out the first time a class is asked
// about. Its place in memory relative to any base is fixed by that class, so one cast per class and
// target type is enough. Read on every look-up by type, so it is inline (defined in Component.h): a
// component added to an object already has its number, and reading it is one load.
inline int32_t ComponentClassIndex(const Component& component);
// Gives the component its class's number, numbering the class when it is new.
int32_t NumberComponentClass(const Component& component);

// What a cast from one component class to T gives: not worked out yet, no T, or the distance to the T.
template <typename T>
struct CastTable {
    static constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN;
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MAX;
    static inline std::vector<std::ptrdiff_t> offsets;
};

// dynamic_cast<T*>(component) with the answer kept per class: after the first object of a class it is an
// index and an addition, with no walk through the type information.
template <typename T>
T* ComponentCast(Component* component) {
    using Plain = std::remove_cv_t<T>;
    if (component == nullptr) return nullptr;
    if constexpr (std::is_same_v<Plain, Component>) {
        return component;
    } else {
        auto& offsets = CastTable<Plain>::offsets;
        const auto index = static_cast<std::size_t>(ComponentClassIndex(*component));
        if (index >= offsets.size()) offsets.resize(index + 1, CastTable<Plain>::kUnknown);
        std::ptrdiff_t& offset = offsets[index];
        if (offset == CastTable<Plain>::kUnknown) {
            Plain* cast = dynamic_cast<Plain*>(component);
            offset = cast == nullptr ? CastTable<Plain>::kNone
                                     : reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component);
            return cast;
        }
        if (offset == CastTable<Plain>::kNone) return nullptr;
        return reinterpret_cast<Plain*>(reinterpret_cast<char*>(component) + offset);
    }
}

template <typename T>
const T* ComponentCast(const Component* component) {
    return ComponentCast<T>(const_cast<Component*>(component));
}

}  // namespace detail
}  // namespace engine

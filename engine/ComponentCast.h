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

// Works out with dynamic_cast what a cast of the component's class to T gives and keeps it in the table.
// Runs once per class and target type, so it stays out of line and the look-ups that call it stay small.
template <typename T>
[[gnu::noinline]] T* FillComponentCast(Component* component, std::size_t index) {
    auto& offsets = CastTable<T>::offsets;
    if (index >= offsets.size()) offsets.resize(index + 1, CastTable<T>::kUnknown);
    T* cast = dynamic_cast<T*>(component);
    offsets[index] = cast == nullptr ? CastTable<T>::kNone
                                     : reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component);
    return cast;
}

// dynamic_cast<T*>(component) with the answer kept per class: after the first object of a class it is an
// index, a load and an addition, with no walk through the type information.
template <typename T>
[[gnu::always_inline]] inline T* ComponentCast(Component* component) {
    using Plain = std::remove_cv_t<T>;
    if (component == nullptr) return nullptr;
    if constexpr (std::is_same_v<Plain, Component>) {
        return component;
    } else {
        const auto& offsets = CastTable<Plain>::offsets;
        const auto index = static_cast<std::size_t>(ComponentClassIndex(*component));
        if (index < offsets.size()) {
            const std::ptrdiff_t offset = offsets[index];
            if (offset == CastTable<Plain>::kNone) return nullptr;
            if (offset != CastTable<Plain>::kUnknown) {
                return reinterpret_cast<Plain*>(reinterpret_cast<char*>(component) + offset);
            }
        }
        return FillComponentCast<Plain>(component, index);
    }
}

template <typename T>
[[gnu::always_inline]] inline const T* ComponentCast(const Component* component) {
    return ComponentCast<T>(const_cast<Component*>(component));
}

}  // namespace detail
}  // namespace engine

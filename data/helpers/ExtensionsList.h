#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/Random.h"

namespace Kestrova::Helpers::Extensions {

struct ExtensionsList {
    // An element at a uniform index; none for an empty list.
    template <typename T>
    static std::optional<T> GetRandom(const std::vector<T>& list) {
        if (list.empty()) return std::nullopt;
        return list[static_cast<std::size_t>(engine::Random::Index(static_cast<int>(list.size())))];
    }

    // Shuffles in place. Each element swaps with one at or after it (Fisher-Yates), so every order
    // is equally likely; swapping with any index would favour some orders.
    template <typename T>
    static void Shuffle(std::vector<T>& list) {
        const int count = static_cast<int>(list.size());
        for (int i = 0; i + 1 < count; ++i) {
            const int j = i + engine::Random::Index(count - i);
            if (j != i) std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        }
    }
};

}  // namespace Kestrova::Helpers::Extensions

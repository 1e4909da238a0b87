#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "data/tables/BalanceTables.h"
#include "engine/Debug.h"

// Reads of the balance tables by the save's wrappers, and the saturating conversions of what they compute.
namespace PlayerSaveData::ProgressTables {

// The table of that name; null (logged) while the registry asset is missing.
inline Data::BalanceTables::BalanceTable* Table(std::string_view name) {
    auto* registry = Data::BalanceTables::BalanceTables::Instance();
    if (!registry) {
        engine::Debug::LogError("ProgressDataWrapper: the balance tables are not available");
        return nullptr;
    }
    return (*registry)[name];
}

// Toward zero, limited to the 32-bit range; not-a-number gives 0.
inline int ToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Toward zero, limited to the 64-bit range; not-a-number gives 0.
inline int64_t ToLong(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

// A whole number toward zero kept as a double, so growing sums never wrap; infinities become the
// largest finite value and not-a-number 0.
inline double TruncSaturated(double value) {
    if (std::isnan(value)) return 0;
    if (std::isinf(value))
        return value > 0 ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest();
    return std::trunc(value);
}

}  // namespace PlayerSaveData::ProgressTables

#pragma once

#include <cstdint>
#include <string_view>

namespace Kestrova {

// The analytics targets an event or a property is addressed to.
enum class AnalyticsNetwork : int32_t {
    Amplitude = 0,
    AppsFlyer = 1,
    Facebook = 2,
    Kochava = 3,
    CorvelAnalytics = 4,
    Kestrova = 5,
    Tenjin = 6,
    Dummy = 7,
    Firebase = 8,
    AppMetrica = 9,
    Vellitune = 10,
    Adjust = 11,
};

std::string_view ToString(AnalyticsNetwork network);

}  // namespace Kestrova

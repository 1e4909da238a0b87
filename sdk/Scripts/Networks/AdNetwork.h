#pragma once

#include <cstdint>

namespace Kestrova {

// The ad networks an ad queue may name.
enum class AdNetwork : int32_t {
    KestrovaAds = 0,
    Admob = 1,
    CorvelAds = 2,
    Vungle = 3,
    Adcolony = 4,
    Tapjoy = 5,
    Facebook = 6,
    Applovin = 7,
    Chartboost = 8,
    None = 9,
    IronSource = 10,
    AppNext = 11,
    Mopub = 12,
    Dummy = 13,
    Yandex = 14,
};

}  // namespace Kestrova

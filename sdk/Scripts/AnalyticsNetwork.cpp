/*
 * Turns an analytics target into its fixed text name by a plain switch.
 */
#include "sdk/Scripts/AnalyticsNetwork.h"

namespace Kestrova {

// The views point at string literals, so they stay valid for the whole run and the caller need not
// copy them.
std::string_view ToString(AnalyticsNetwork network) {
    switch (network) {
        case AnalyticsNetwork::Amplitude:
            return "Amplitude";
        case AnalyticsNetwork::AppsFlyer:
            return "AppsFlyer";
        case AnalyticsNetwork::Facebook:
            return "Facebook";
        case AnalyticsNetwork::Kochava:
            return "Kochava";
        case AnalyticsNetwork::CorvelAnalytics:
            return "CorvelAnalytics";
        case AnalyticsNetwork::Kestrova:
            return "Kestrova";
        case AnalyticsNetwork::Tenjin:
            return "Tenjin";
        case AnalyticsNetwork::Dummy:
            return "Dummy";
        case AnalyticsNetwork::Firebase:
            return "Firebase";
        case AnalyticsNetwork::AppMetrica:
            return "AppMetrica";
        case AnalyticsNetwork::Vellitune:
            return "Vellitune";
        case AnalyticsNetwork::Adjust:
            return "Adjust";
    }
    // Reached only by a number cast to the enum that matches no enumerator, such as 12.
    return "Unknown";
}

}  // namespace Kestrova

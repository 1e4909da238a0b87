#include "sdk/Analytics/AnalyticsManager.h"

#include <algorithm>

#include "engine/Debug.h"
#include "sdk/Scripts/KestrovaNative.h"
#include "sdk/Scripts/SettingsSDK.h"

namespace Kestrova::Analytics {

void AnalyticsManager::SetValues(bool allowPersonalized) {
    if (started_) return;
    started_ = true;
    allowPersonalized_ = allowPersonalized;
    for (AnalyticsNetwork network : SettingsSDK::GetAnalyticsNetworksQueue()) {
        const bool withoutConsent = network == AnalyticsNetwork::Kestrova || network == AnalyticsNetwork::Vellitune ||
                                    network == AnalyticsNetwork::Adjust;
        if (!allowPersonalized && !withoutConsent) continue;
        startedNetworks_.push_back(network);
        engine::Debug::Log("Init analytic: " + std::string(ToString(network)));
        if (network == AnalyticsNetwork::Firebase) {
            firebase_ = std::make_unique<FirebaseAnalytics>();
            firebase_->Init(allowPersonalized, false);
        }
    }
}

bool AnalyticsManager::IsStarted(AnalyticsNetwork network) const {
    return std::find(startedNetworks_.begin(), startedNetworks_.end(), network) != startedNetworks_.end();
}

void AnalyticsManager::SendEvent(const std::string& name, const AnalyticsDictionary* dict,
                                 const std::vector<AnalyticsNetwork>& networks, bool /*forced*/) {
    for (AnalyticsNetwork network : networks) {
        if (!IsStarted(network)) continue;
        engine::Debug::Log("Send " + name + " to " + std::string(ToString(network)));
        if (network == AnalyticsNetwork::Kestrova) {
            // The native back end takes the name and the properties as one "k: v; " text.
            std::string properties;
            if (dict && dict->is_object()) {
                for (const auto& [key, value] : dict->items()) {
                    properties += key + ": " + (value.is_string() ? value.get<std::string>() : value.dump()) + "; ";
                }
            }
            try {
                if (properties.empty()) {
                    Native::LogEvent({name});
                } else {
                    Native::LogEvent({name, properties});
                }
            } catch (const std::exception& e) {
                engine::Debug::LogWarning(std::string("Native event not sent: ") + e.what());
            }
        }
    }
}

void AnalyticsManager::SetUserProperties(const AnalyticsDictionary&, AnalyticsNetwork) {}
void AnalyticsManager::SetUserProperty(const std::string&, const nlohmann::ordered_json&, AnalyticsNetwork) {}
void AnalyticsManager::SetCustomerUserID(const std::string&, AnalyticsNetwork) {}
void AnalyticsManager::IncreaseSessionId() {}
void AnalyticsManager::ImpressionLevelTrackRevenue(const std::string&, double, const std::string&, const std::string&,
                                                   const std::string&) {}

}  // namespace Kestrova::Analytics

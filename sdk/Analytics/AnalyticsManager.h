#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "sdk/Analytics/FirebaseAnalytics.h"
#include "sdk/Scripts/IKestrova.h"

namespace Kestrova::Analytics {

// Starts the analytics back ends and fans events out to them. Without personalised consent only the
// Kestrova, Vellitune and Adjust back ends start.
class AnalyticsManager : public engine::Component {
public:
    // Starts the configured back ends once.
    void SetValues(bool allowPersonalized);
    [[nodiscard]] bool started() const { return started_; }
    [[nodiscard]] const std::vector<AnalyticsNetwork>& startedNetworks() const { return startedNetworks_; }

    void SendEvent(const std::string& name, const AnalyticsDictionary* dict,
                   const std::vector<AnalyticsNetwork>& networks, bool forced);
    void SetUserProperties(const AnalyticsDictionary& dict, AnalyticsNetwork network);
    void SetUserProperty(const std::string& title, const nlohmann::ordered_json& value, AnalyticsNetwork network);
    void SetCustomerUserID(const std::string& id, AnalyticsNetwork network);
    void IncreaseSessionId();
    void ImpressionLevelTrackRevenue(const std::string& item, double revenue, const std::string& currency,
                                     const std::string& title, const std::string& category);

private:
    bool IsStarted(AnalyticsNetwork network) const;

    bool started_ = false;
    bool allowPersonalized_ = false;
    std::vector<AnalyticsNetwork> startedNetworks_;
    std::unique_ptr<FirebaseAnalytics> firebase_;
};

}  // namespace Kestrova::Analytics

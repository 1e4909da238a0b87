#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "sdk/Analytics/AbstractAnalytics.h"
#include "sdk/Scripts/IKestrova.h"

namespace Kestrova::Analytics {

// One back end per network for the whole process; the shared placeholder for networks without one.
class AnalyticsFactory {
  public:
    static AbstractAnalytics* GetWrapperFor(AnalyticsNetwork network);
    static AbstractAnalyticsWithImpressionLevel* GetWrapperForImpressionLevel(AnalyticsNetwork network);
    static AbstractAnalytics* GetDummy();
    // Drops every back end (tests).
    static void Reset();
};

// Starts the analytics back ends once consent is settled and fans every call out to the back ends of the
// addressed network. Without personalised consent only the Kestrova, Vellitune and Adjust back ends start.
// A back end that fails never disturbs the caller or the other back ends.
class AnalyticsManager : public engine::Component {
  public:
    // Starts the configured back ends once.
    void SetValues(bool allowPersonalized);
    [[nodiscard]] bool started() const { return started_; }
    [[nodiscard]] const std::vector<AbstractAnalytics*>& analyticsNetworksWrappers() const {
        return wrappers_;
    }
    // The configured networks that were started, in start order.
    [[nodiscard]] const std::vector<AnalyticsNetwork>& startedNetworks() const { return startedNetworks_; }

    // dict is null for the forms without properties; forced and plain sends do the same.
    void SendEvent(const std::string& name, const AnalyticsDictionary* dict,
                   const std::vector<AnalyticsNetwork>& networks, bool forced);
    void SetUserProperties(const AnalyticsDictionary& dict, AnalyticsNetwork network);
    void SetUserProperty(const std::string& title, const nlohmann::ordered_json& value,
                         AnalyticsNetwork network);
    void SetCustomerUserID(const std::string& id, AnalyticsNetwork network);
    void IncreaseSessionId();
    void ImpressionLevelTrackRevenue(const std::string& item, double revenue, const std::string& currency,
                                     const std::string& title, const std::string& category);
    void SetOptOut(bool allowCollectData);

    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    // What the vendors' stand-ins still hold is written out before the game ends.
    void OnApplicationQuit() override;

    // The device's Android SDK level; 21 when it cannot be read.
    static int GetAndroidSdkVersion() { return GetAndroidSdkVersionOr(21); }
    static int GetAndroidSdkVersionOr(int fallback);

  private:
    void PauseAll();

    bool started_ = false;
    std::vector<AbstractAnalytics*> wrappers_;
    std::vector<AnalyticsNetwork> startedNetworks_;
};

}  // namespace Kestrova::Analytics

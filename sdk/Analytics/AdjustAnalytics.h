#pragma once

#include <map>
#include <string>

#include "sdk/Analytics/AbstractAnalytics.h"

namespace platform {
class AnalyticsClientStandIn;
}

namespace Kestrova::Analytics {

// The Adjust back end: events are known by tokens from the SDK settings, so an event without a token is
// dropped. Started with and without consent; without it the client is disabled and sends nothing.
class AdjustAnalytics : public AbstractAnalyticsWithImpressionLevel {
  public:
    static constexpr const char* _afFirstOpenPrefs = "f34f43gh565hg2g234g43h_ajst_first_open_sent";
    static constexpr const char* _afRetention1Prefs = "f34f43gh565hg2g234g43h_ajst_retention1_sent";
    static constexpr const char* _afRewardedPrefs = "f34f43gh565hg2g234g43h_ajst_rewarded_counter";
    static constexpr const std::array<int, 6>& _tiers = Routines::kRewardedTiers;
    static constexpr const char* _af5MinGameplay = "f34f43gh565hg2g234g43h_ajst_play_time_sent";
    static constexpr const char* _afPlayTime = "f34f43gh565hg2g234g43h_ajst_play_time";

    AnalyticsNetwork GetType() override { return AnalyticsNetwork::Adjust; }
    void Init(bool allowPersonalized, bool isNewUser) override;
    void SetCollectDataAvailable(bool isAvailable) override;
    void SetUserProperties(const AnalyticsDictionary&) override {}
    void SetUserProperty(const std::string&, const nlohmann::ordered_json&) override {}
    void SetCustomerUserID(const std::string&) override {}
    void IncreaseSessionId() override {}
    void SendEvent(const std::string& name) override;
    void SendEvent(const std::string& name, const AnalyticsDictionary& properties) override;
    void OnPause() override { SaveGameplayTime(); }
    void TrackRevenue(const std::string& item, double revenue, const std::string& currency,
                      const std::string& title, const std::string& category) override;

    [[nodiscard]] std::string GetTokenByEventName(const std::string& name) const;
    // The client's device id; empty while the client is off (no consent).
    std::string GetDeviceId();
    // The revenue source named after the ad network that earned it.
    static std::string RevenueSource(const std::string& item);

  private:
    void SendCustomEvents();
    void SaveAndCheckGameplayTime();
    void SaveGameplayTime();

    std::map<std::string, std::string> adjustEventTokens;
    // The Adjust client, once started; every call after the start goes to it.
    platform::AnalyticsClientStandIn* adjustComponent = nullptr;
    double lastInGameSavedGameTime = 0.0;
    bool enabled_ = false;
};

}  // namespace Kestrova::Analytics

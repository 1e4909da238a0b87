/*
 * Declares a back end that keeps its progress in saved preferences rather than in fields, so first
 * open, retention and rewarded views carry over between launches. Init leads to WaitForClient and
 * from there to SendCustomEvents; TrackRevenue works on its own with the rewarded counter.
 */
#pragma once

#include <string>

#include "sdk/Analytics/AbstractAnalytics.h"

namespace Kestrova::Analytics {

// The Facebook back end: app events, and first open, day-1 retention and rewarded views turned into the
// client's standard mobile events. With personalised consent only.
class FacebookAnalytics : public AbstractAnalyticsWithImpressionLevel {
  public:
    // These keys name values already saved on players' devices; changing one starts its record
    // afresh, and milestones could be sent again.
    static constexpr const char* _fbFirstOpenPrefs = "f34f43gh565hg2g234g43h_fb_first_open_sent";
    static constexpr const char* _fbRetention1Prefs = "f34f43gh565hg2g234g43h_fb_retention1_sent";
    static constexpr const char* _fbRewardedPrefs = "f34f43gh565hg2g234g43h_fb_rewarded_counter";

    AnalyticsNetwork GetType() override { return AnalyticsNetwork::Facebook; }
    void Init(bool allowPersonalized, bool isNewUser) override;
    void SetCollectDataAvailable(bool) override {}
    void SetUserProperties(const AnalyticsDictionary&) override {}
    void SetUserProperty(const std::string&, const nlohmann::ordered_json&) override {}
    void SetCustomerUserID(const std::string&) override {}
    void IncreaseSessionId() override {}
    void SendEvent(const std::string& name) override;
    void SendEvent(const std::string& name, const AnalyticsDictionary& properties) override;
    // Nothing is held back for a pause: TrackRevenue saves the counter at each rewarded view.
    void OnPause() override {}
    void TrackRevenue(const std::string& item, double revenue, const std::string& currency,
                      const std::string& title, const std::string& category) override;

  private:
    void WaitForClient(int triesLeft);
    void SendCustomEvents();

    bool allowPers = false;
};

}  // namespace Kestrova::Analytics

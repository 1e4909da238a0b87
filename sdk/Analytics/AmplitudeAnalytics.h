#pragma once

#include <optional>
#include <string>

#include "sdk/Analytics/AbstractAnalytics.h"

namespace Kestrova::Analytics {

// The Amplitude back end: with personalised consent only, behind an optional country list; every event
// carries the user property "playing_days"; ad revenue is logged as revenue of type "ads".
class AmplitudeAnalytics : public AbstractAnalyticsWithImpressionLevel {
  public:
    // The properties of the next revenue record, set by the game before an ad shows. The back end keeps its
    // own copy, so other back ends and later game events never change it.
    static inline std::optional<AnalyticsDictionary> impressionEventDataParameters;
    static void SetImpressionEventData(const AnalyticsDictionary& dict) {
        impressionEventDataParameters = dict;
    }
    static void SetImpressionEventDataParam(const std::string& key, const nlohmann::ordered_json& value);

    static constexpr const char* _amFirstOpenPrefs = "f34f43gh565hg2g234g43h_open_sent";
    static constexpr const char* _amSessionCounter = "f34f43gh565hg2g234g43h_session_id";
    static constexpr const char* _amAllowedPrefs = "f34f43gh565hg2g234g43h_allowed_am";

    AnalyticsNetwork GetType() override { return AnalyticsNetwork::Amplitude; }
    void Init(bool allowPersonalized, bool isNewUser) override;
    void SetCollectDataAvailable(bool isAvailable) override;
    void SetUserProperties(const AnalyticsDictionary& dict) override;
    void SetUserProperty(const std::string& title, const nlohmann::ordered_json& value) override;
    void SetCustomerUserID(const std::string&) override {}
    void IncreaseSessionId() override;
    void SendEvent(const std::string& name) override;
    void SendEvent(const std::string& name, const AnalyticsDictionary& properties) override;
    void OnPause() override {}
    void TrackRevenue(const std::string& item, double revenue, const std::string& currency,
                      const std::string& title, const std::string& category) override;

    // The client's device id (empty until started).
    std::string GetDeviceId();
    int daysOfPlaying();

  private:
    void InitAllowed(bool allowPersonalized);

    int initCounter = 0;
    int _daysOfPlaying = -1;
    bool optOut_ = false;
};

}  // namespace Kestrova::Analytics

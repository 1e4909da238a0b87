#pragma once

#include <string>

#include "engine/Event.h"
#include "sdk/Analytics/AbstractAnalytics.h"

namespace Kestrova::Analytics {

// The SDK's Firebase back end; it is also the one place that fetches the remote configuration, and
// publishes the outcome for the game's remote configuration. All of it lives on the main thread.
class FirebaseAnalytics : public AbstractAnalyticsWithImpressionLevel {
  public:
    // The fetch has ended, successfully or not.
    static inline bool RemoteConfigFetched = false;
    // The fetch ended with the configuration fetched and activated.
    static inline bool RemoteConfigFetchStatus = false;
    // Raised once when the fetch ends, with the status. Read RemoteConfigFetched first: a handler added
    // after the fetch ended is never called.
    static inline engine::Event<bool> OnRemoteConfigFetched;

    static constexpr const char* _fibFirstOpenPrefs = "f34f43gh565hg2g234g4_fib_first_open_sent";
    static constexpr const char* _fibRetention1Prefs = "f34f43gh565hg2g234g4_fib_retention1_sent";
    static constexpr const char* _fibRewardedPrefs = "f34f43gh565hg2g234g4_fib_rewarded_counter";
    static constexpr const std::array<int, 6>& _tiers = Routines::kRewardedTiers;

    AnalyticsNetwork GetType() override { return AnalyticsNetwork::Firebase; }
    // Starts the back end with personalised consent only; without it nothing is ever fetched.
    void Init(bool allowPersonalized, bool isNewUser) override;
    void SetCollectDataAvailable(bool isAvailable) override;
    void SetUserProperties(const AnalyticsDictionary& dict) override;
    void SetUserProperty(const std::string& title, const nlohmann::ordered_json& value) override;
    void SetCustomerUserID(const std::string& id) override;
    void IncreaseSessionId() override {}
    void SendEvent(const std::string& name) override;
    void SendEvent(const std::string& name, const AnalyticsDictionary& properties) override;
    void OnPause() override {}
    void TrackRevenue(const std::string& item, double revenue, const std::string& currency,
                      const std::string& title, const std::string& category) override;

    static std::string NormalizeLength(const std::string& value, std::size_t maxLength);

    // Ends the fetch: sets both flags, then tells the handlers present at that moment.
    static void CompleteRemoteConfigFetch(bool result);

  private:
    static void FetchRemoteConfig();
    void SendCustomEvents();
    bool app_ = false;
};

}  // namespace Kestrova::Analytics

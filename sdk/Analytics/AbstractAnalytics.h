#pragma once

#include <array>
#include <span>
#include <cstdint>
#include <string>

#include "sdk/Scripts/IKestrova.h"

namespace Kestrova::Analytics {

// The interface of every analytics back end. Parameters arrive by reference and belong to the caller:
// a back end copies what it keeps before the call returns.
class AbstractAnalytics {
  public:
    virtual ~AbstractAnalytics() = default;
    virtual AnalyticsNetwork GetType() = 0;
    virtual void Init(bool allowPersonalized, bool isNewUser) = 0;
    virtual void SetCollectDataAvailable(bool isAvailable) = 0;
    virtual void SetUserProperties(const AnalyticsDictionary& dict) = 0;
    virtual void SetUserProperty(const std::string& title, const nlohmann::ordered_json& value) = 0;
    virtual void SetCustomerUserID(const std::string& id) = 0;
    virtual void IncreaseSessionId() = 0;
    virtual void SendEvent(const std::string& name) = 0;
    virtual void SendEvent(const std::string& name, const AnalyticsDictionary& properties) = 0;
    virtual void OnPause() = 0;

    bool isInited = false;
};

// A back end that also takes paid ad impressions.
class AbstractAnalyticsWithImpressionLevel : public AbstractAnalytics {
  public:
    // item: the ad network; title: the ad kind ("af_interstitial", "af_rewarded", "af_banner").
    virtual void TrackRevenue(const std::string& item, double revenue, const std::string& currency,
                              const std::string& title, const std::string& category) = 0;
};

// The shared placeholder of every network without a back end.
class DummyAnalytics : public AbstractAnalytics {
  public:
    AnalyticsNetwork GetType() override { return AnalyticsNetwork::Dummy; }
    void Init(bool, bool) override { isInited = true; }
    void SetCollectDataAvailable(bool) override {}
    void SetUserProperties(const AnalyticsDictionary&) override;
    void SetUserProperty(const std::string&, const nlohmann::ordered_json&) override;
    void SetCustomerUserID(const std::string&) override;
    void IncreaseSessionId() override {}
    void SendEvent(const std::string& name) override;
    void SendEvent(const std::string& name, const AnalyticsDictionary&) override;
    void OnPause() override {}
};

// Routines several back ends repeat with their own keys. Times are whole seconds since
// 2010-01-01 00:00:00 UTC, kept as decimal text.
namespace Routines {
int32_t SecondsSince2010();
// Stores the first-open stamp under key unless one is there.
void StampFirstOpen(const std::string& firstOpenKey);
// True (and the flag set) when the player is back on the day after the first open.
bool CheckRetentionDay1(const std::string& firstOpenKey, const std::string& retentionFlagKey);
// Adds one rewarded view for a rewarded revenue report; answers the new count (0 for other kinds).
int CountRewardedView(const std::string& counterKey, const std::string& title);
// The rewarded-view counts that send a tier event ("rew_1", "rew_3", ...).
inline constexpr std::array<int, 6> kRewardedTiers = {1, 3, 10, 20, 100, 300};
bool IsTier(int count, std::span<const int> tiers);
}  // namespace Routines

}  // namespace Kestrova::Analytics

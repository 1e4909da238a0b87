/*
 * Declares a back end that takes events as a name with a dictionary or as up to five plain
 * strings, and passes them on through one cached bridge object. Init has to run first, as the
 * sends do nothing before it.
 */
#pragma once

#include <string>

#include "engine/Ref.h"
#include "sdk/Analytics/AbstractAnalytics.h"

namespace Kestrova {
class KestrovaAds;
}

namespace Kestrova::Analytics {

// The back end of the publisher's native SDK: events go to the native bridge, properties as one text.
class KestrovaAnalytics : public AbstractAnalytics {
  public:
    AnalyticsNetwork GetType() override { return AnalyticsNetwork::Kestrova; }
    void Init(bool allowPersonalized, bool isNewUser) override;
    // User properties, the customer id and later changes of data collection are ignored here;
    // consent reaches the bridge through Init alone.
    void SetCollectDataAvailable(bool) override {}
    void SetUserProperties(const AnalyticsDictionary&) override {}
    void SetUserProperty(const std::string&, const nlohmann::ordered_json&) override {}
    void SetCustomerUserID(const std::string&) override {}
    void IncreaseSessionId() override {}
    void SendEvent(const std::string& name) override;
    void SendEvent(const std::string& name, const AnalyticsDictionary& properties) override;
    void OnPause() override {}

    // These overloads add to the inherited ones: their strings reach the bridge unchanged and in
    // the same order.
    void SendEvent(const std::string& name, const std::string& text);
    void SendEvent(const std::string& p1, const std::string& p2, const std::string& p3);
    void SendEvent(const std::string& p1, const std::string& p2, const std::string& p3,
                   const std::string& p4);
    void SendEvent(const std::string& p1, const std::string& p2, const std::string& p3, const std::string& p4,
                   const std::string& p5);

    // "key: value; " for every entry, in order.
    static std::string PropertiesText(const AnalyticsDictionary& properties);

  private:
    // May return null.
    KestrovaAds* Bridge();
    engine::Ref<KestrovaAds> kestrovaAdsObject;
};

}  // namespace Kestrova::Analytics

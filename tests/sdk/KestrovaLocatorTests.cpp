#include "sdk/Scripts/KestrovaLocator.h"

#include <gtest/gtest.h>

#include "SdkTestEnvironment.h"
#include "engine/Runtime.h"
#include "sdk/Scripts/DummyPlugin.h"

using Kestrova::AnalyticsNetwork;
using Kestrova::AnalyticsPair;
using Kestrova::KestrovaLocator;

TEST(KestrovaLocator, SceneWithoutTheSdkGetsAQuietFacadeAndOneWarning) {
    sdktest::SdkTestEnvironment env;
    Kestrova::IKestrova* sdk = KestrovaLocator::getPlugin();
    ASSERT_NE(sdk, nullptr);
    EXPECT_EQ(KestrovaLocator::getPlugin(), sdk);
    EXPECT_NE(dynamic_cast<Kestrova::DummyPlugin*>(sdk), nullptr);
    // Still one after the second getPlugin call, because the dummy is kept and handed out again.
    EXPECT_EQ(env.CountLogged("Kestrova SDK not configured properly at this scene. Create dummy."), 1);

    EXPECT_FALSE(sdk->IsInterstitialLoaded());
    EXPECT_FALSE(sdk->IsRewardedVideoLoaded());
    EXPECT_FALSE(sdk->IsRewardedVideoShowing());
    // Ads never start without the SDK object, so the ad policy never counts a banner as shown.
    EXPECT_FALSE(sdk->IsAdsInited());
    EXPECT_EQ(sdk->GetBannerHeightInPixels(), 0.0f);
    EXPECT_EQ(sdk->GetSceneObject(), nullptr);
    EXPECT_EQ(sdk->GetUserIds(), "");
    EXPECT_EQ(sdk->GetReferrerInstallTime(), 0);
    int callbacks = 0;
    sdk->ShowBanner(true);
    sdk->ShowInterstitial([&] { ++callbacks; });
    sdk->ShowRewardedVideoAd([&] { ++callbacks; }, [&] { ++callbacks; });
    sdk->ExecuteWithDelay(0.0f, [&] { ++callbacks; });
    // Runs three seconds, far beyond the zero delay asked for, so a callback that was merely late
    // would be counted.
    for (int i = 0; i < 30; ++i) engine::Runtime::Step(0.1);
    EXPECT_EQ(callbacks, 0);
}

namespace {

// Records what reaches the analytics side of a facade.
class RecordingFacade : public Kestrova::DummyPlugin {
  public:
    struct Sent {
        std::string name;
        // Kept apart from the text, since a missing dictionary and its empty text would otherwise
        // look alike.
        bool hasDict;
        std::string dict;
        std::vector<AnalyticsNetwork> networks;
        bool forced;
    };
    std::vector<Sent> sent;

  protected:
    void DeliverEvent(const std::string& name, const Kestrova::AnalyticsDictionary* dict,
                      const std::vector<AnalyticsNetwork>& networks, bool, bool forced) override {
        // Turned into text at once, so the record does not depend on how long the dictionary
        // lives.
        sent.push_back({name, dict != nullptr, dict ? dict->dump() : "", networks, forced});
    }
};

}  // namespace

TEST(KestrovaLocator, EventFormsBuildOneDictionaryAndDefaultToAmplitude) {
    RecordingFacade f;
    const std::vector<AnalyticsPair> none;
    // The key level appears twice and the first value wins: the result below holds 5, not 6.
    const std::vector<AnalyticsPair> pairs = {{"level", 5}, {"place", "shop"}, {"level", 6}};
    // An explicit but empty list of pairs drops the event, whereas leaving the pairs out, as for
    // "e", sends it without a dictionary.
    f.SendEvent("a", AnalyticsNetwork::Firebase, none);       // nothing
    f.SendEvent("b", std::vector<AnalyticsNetwork>{}, none);  // nothing
    f.SendEvent("c", AnalyticsNetwork::Adjust, pairs);
    f.SendEvent("d", std::vector<AnalyticsNetwork>{}, pairs);  // Amplitude only
    f.SendEvent("e", std::vector<AnalyticsNetwork>{});         // Amplitude only
    f.SendEventForced("f", {AnalyticsNetwork::Kestrova, AnalyticsNetwork::Firebase});
    f.SendEvent("g", Kestrova::AnalyticsDictionary{{"x", 1.5}}, AnalyticsNetwork::Facebook);
    // Of the seven calls, "a" and "b" are dropped, so index 0 is "c" and index 4 is "g".
    ASSERT_EQ(f.sent.size(), 5u);
    EXPECT_EQ(f.sent[0].name, "c");
    EXPECT_EQ(f.sent[0].dict, R"({"level":5,"place":"shop"})");
    EXPECT_EQ(f.sent[0].networks, std::vector<AnalyticsNetwork>{AnalyticsNetwork::Adjust});
    EXPECT_EQ(f.sent[1].networks, std::vector<AnalyticsNetwork>{AnalyticsNetwork::Amplitude});
    EXPECT_EQ(f.sent[2].name, "e");
    EXPECT_FALSE(f.sent[2].hasDict);
    EXPECT_EQ(f.sent[2].networks, std::vector<AnalyticsNetwork>{AnalyticsNetwork::Amplitude});
    EXPECT_TRUE(f.sent[3].forced);
    EXPECT_EQ(f.sent[3].networks.size(), 2u);
    EXPECT_EQ(f.sent[4].dict, R"({"x":1.5})");
}

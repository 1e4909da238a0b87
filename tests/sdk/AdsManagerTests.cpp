#include "sdk/Scripts/AdsManager.h"

#include <gtest/gtest.h>

#include "SdkSceneFixture.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "platform/AdNetworkStandIn.h"
#include "platform/NativeSdk.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/KestrovaPlugin.h"
#include "sdk/Scripts/Networks/AdmobNetwork.h"
#include "sdk/Scripts/Networks/YandexNetwork.h"

using platform::AdBehaviour;
using platform::AdFormat;
using platform::AdNetworkStandIn;

// The real SDK with the ad networks' stand-ins; each case sets the networks' behaviour before the ads start.
class AdMediation : public sdktest::SdkSceneFixture {
  protected:
    // Behaviours must be set before this call, because loading begins here. A plugin with its ads
    // already initialised is only restarted; otherwise the consent decision is set, the locator's
    // plugin is forgotten and the scene is started.
    void StartAds() {
        if (Kestrova::KestrovaPlugin* plugin = Kestrova::KestrovaPlugin::Instance();
            plugin && plugin->IsAdsInited()) {
            plugin->RestartAds();
        } else {
            platform::NativeSdk::SetConsentDecision(false, true);
            Kestrova::KestrovaLocator::Forget(Kestrova::KestrovaLocator::getPlugin());
            StartSdkScene();
        }
        // A failed ASSERT in a helper returns from the helper alone, so the calling test would
        // still go on to its next line.
        ASSERT_TRUE(RunUntil([] { return Kestrova::KestrovaLocator::getPlugin()->IsAdsInited(); }, 12.0));
        // The predicate never holds, so this simply lets 0.2 seconds pass. The tests below use the
        // same form as a plain wait.
        RunUntil([] { return false; }, 0.2);
    }
    // Looked up on each use instead of stored, since StartAds may make the locator forget the
    // plugin it held.
    Kestrova::IKestrova* sdk() { return Kestrova::KestrovaLocator::getPlugin(); }
    AdNetworkStandIn& admob() { return AdNetworkStandIn::Get("admob"); }
};

TEST_F(AdMediation, AFullScreenAdHoldsBackTheNextInterstitialForMoreThanThirtyGameSeconds) {
    StartAds();
    ASSERT_TRUE(sdk()->IsInterstitialLoaded());  // the first of the process waits for nothing
    int closes = 0;
    sdk()->ShowRewardedVideoAd(nullptr, [&] { ++closes; });
    ASSERT_TRUE(RunUntil([&] { return closes == 1; }, 3.0));
    // Taken after the close callback, so the 30 seconds are measured from the end of the ad.
    const double shownAt = engine::Time::time();
    // Probes both sides of the limit: still held back at 29.5 seconds, available just past 30.1.
    // The last argument only bounds the wait.
    RunUntil([&] { return engine::Time::time() >= shownAt + 29.5; }, 40.0);
    EXPECT_FALSE(sdk()->IsInterstitialLoaded());
    RunUntil([&] { return engine::Time::time() > shownAt + 30.1; }, 5.0);
    EXPECT_TRUE(sdk()->IsInterstitialLoaded());
}

TEST_F(AdMediation, RewardThenCloseEachOnceAndASecondShowMeanwhileIsIgnored) {
    AdBehaviour slow;
    // Keeps the first ad open for a second, so the second show call falls while it is still
    // running.
    slow.showSeconds = 1.0;
    admob().SetBehaviour(AdFormat::Rewarded, slow);
    StartAds();
    std::vector<std::string> calls;
    sdk()->ShowRewardedVideoAd([&] { calls.push_back("reward"); }, [&] { calls.push_back("close"); });
    // Must already be true right after the call, with no frame in between, because this state is
    // what turns the second call away.
    ASSERT_TRUE(sdk()->IsRewardedVideoShowing());
    sdk()->ShowRewardedVideoAd([&] { calls.push_back("second reward"); },
                               [&] { calls.push_back("second close"); });
    ASSERT_TRUE(RunUntil([&] { return calls.size() >= 2; }, 3.0));
    // Gives a late callback of the ignored show time to arrive; without the wait the exact
    // comparison below could pass too early.
    RunUntil([] { return false; }, 2.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"reward", "close"}));
    EXPECT_FALSE(sdk()->IsRewardedVideoShowing());
}

TEST_F(AdMediation, PaidImpressionsReachTheFacadeWithTheAdaptersName) {
    AdBehaviour colony;
    // This class name maps to "adcolony", which the facade reports joined to the network as
    // "admob-adcolony".
    colony.adapterClass = "com.google.ads.mediation.adcolony.AdColonyMediationAdapter";
    // Millionths of the currency unit: 1500 / 1,000,000 = 0.0015.
    colony.revenueMicros = 1500;
    admob().SetBehaviour(AdFormat::Interstitial, colony);
    StartAds();
    std::vector<std::tuple<std::string, std::string, double, std::string>> paid;
    const auto token = sdk()->OnImpressionTrackedEvent.Add(
        [&](const std::string& format, const std::string& network, double revenue,
            const std::string& currency, const std::string&,
            const std::string&) { paid.emplace_back(format, network, revenue, currency); });
    sdk()->ShowInterstitial(nullptr);
    ASSERT_TRUE(RunUntil([&] { return !paid.empty(); }, 3.0));
    EXPECT_EQ(std::get<0>(paid[0]), "af_interstitial");
    EXPECT_EQ(std::get<1>(paid[0]), "admob-adcolony");
    EXPECT_DOUBLE_EQ(std::get<2>(paid[0]), 0.0015);
    EXPECT_EQ(std::get<3>(paid[0]), "USD");
    EXPECT_TRUE(Kestrova::YandexNetwork::Disabled);  // the first fill of the first network
    // The listener holds a reference to the local list, so it has to be removed before the test
    // returns; the plugin may live on into the next case.
    sdk()->OnImpressionTrackedEvent.Remove(token);
}

TEST_F(AdMediation, AFailedBannerIsTriedAgainAndABannerHiddenBeforeItLoadedStaysHidden) {
    AdBehaviour failing;
    failing.failLoad = true;
    admob().SetBehaviour(AdFormat::Banner, failing);
    StartAds();
    sdk()->ShowBanner(true);
    RunUntil([] { return false; }, 1.0);
    // One second in, the first retry is still far off, as its delay is 30 seconds. That also
    // explains the limit of 35 seconds below.
    EXPECT_EQ(admob().loadRequests(AdFormat::Banner), 1);
    EXPECT_EQ(sdk()->GetBannerHeightInPixels(), 0.0f);
    AdBehaviour late;
    late.loadDelay = 1.0;
    // Set before the retry comes, so the second request succeeds, but takes a second. HideBanner
    // then lands while the banner is loading.
    admob().SetBehaviour(AdFormat::Banner, late);
    ASSERT_TRUE(RunUntil([&] { return admob().loadRequests(AdFormat::Banner) == 2; }, 35.0));
    sdk()->HideBanner();
    // The height turns positive although the banner is hidden: it reports that a banner has
    // loaded, not that one is visible.
    ASSERT_TRUE(RunUntil([&] { return sdk()->GetBannerHeightInPixels() > 0.0f; }, 3.0));
    sdk()->ShowBanner(true);
    sdk()->HideBanner();
    EXPECT_GT(sdk()->GetBannerHeightInPixels(), 0.0f);
}

TEST_F(AdMediation, DisablingAdsDropsInterstitialsForGood) {
    StartAds();
    ASSERT_TRUE(sdk()->IsInterstitialLoaded());
    int closes = 0;
    sdk()->DisableAds();
    sdk()->ShowInterstitial([&] { ++closes; });
    RunUntil([] { return false; }, 1.0);
    EXPECT_FALSE(sdk()->IsInterstitialLoaded());
    // The show request is dropped whole, so callers must not wait for the close callback once ads
    // are disabled.
    EXPECT_EQ(closes, 0);
}

// An empty or unknown adapter class falls back to "admob". The retry delay is 30 for attempt 0, 60
// for attempt 1 and 600 for attempt 9, far below the 15360 that nine doublings of 30 would give.
TEST(AdmobNetwork, AdapterNamesAndBannerBackOff) {
    const std::vector<std::pair<std::string, std::string>> names = {
        {"", "admob"},
        {"com.google.ads.mediation.adcolony.AdColonyMediationAdapter", "adcolony"},
        {"com.vungle.mediation.VungleAdapter", "vungle"},
        {"com.google.ads.mediation.ironsource.IronSourceAdapter", "ironsource"},
        {"com.google.ads.mediation.facebook.FacebookAdapter", "facebook"},
        {"com.google.ads.mediation.applovin.AppLovinMediationAdapter", "applovin"},
        {"com.google.ads.mediation.pangle.PangleMediationAdapter", "pangle"},
        {"com.mbrg.adapter.custom.MintegralAdapter", "mintegral"},
        {"com.google.android.gms.ads.mediation.SomethingElse", "admob"},
    };
    for (const auto& [adapter, name] : names)
        EXPECT_EQ(Kestrova::AdmobNetwork::GetAdapterName(adapter), name) << adapter;
    EXPECT_FLOAT_EQ(Kestrova::AdmobNetwork::BannerRetryDelay(0), 30.0f);
    EXPECT_FLOAT_EQ(Kestrova::AdmobNetwork::BannerRetryDelay(1), 60.0f);
    EXPECT_FLOAT_EQ(Kestrova::AdmobNetwork::BannerRetryDelay(9), 600.0f);
}

TEST(YandexNetwork, RevenueIsReadFromATextOrANumber) {
    struct Case {
        const char* raw;
        std::optional<double> revenue;
    };
    // A number and a text holding a number give the same revenue. A text that is no number, a
    // missing revenueUSD key and broken JSON give no value instead of zero.
    const Case cases[] = {
        {R"({"revenueUSD": "0.0042"})", 0.0042}, {R"({"revenueUSD": 0.0042})", 0.0042},
        {R"({"revenueUSD": "1.5"})", 1.5},       {R"({"revenueUSD": "cheap"})", std::nullopt},
        {R"({"revenue": "0.1"})", std::nullopt}, {"not json", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Kestrova::YandexNetwork::ParseRevenue(c.raw), c.revenue) << c.raw;
}

TEST_F(AdMediation, ThePlayerClosingTheCardEarlyGetsNoReward) {
    AdBehaviour longVideo;
    // Long enough that the video is still running when the card is closed about two seconds in.
    longVideo.showSeconds = 30.0;
    admob().SetBehaviour(AdFormat::Rewarded, longVideo);
    StartAds();
    // PressButton below goes through the current EventSystem, so one is created when the scene has
    // none.
    if (!engine::ui::EventSystem::current()) {
        engine::GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    }
    int rewards = 0;
    int closes = 0;
    sdk()->ShowRewardedVideoAd([&] { ++rewards; }, [&] { ++closes; });
    ASSERT_TRUE(RunUntil([&] { return admob().showing() && admob().showing()->card(); }, 1.0));
    RunUntil([] { return false; }, 2.0);
    ASSERT_TRUE(engine::ui::EventSystem::current()->PressButton("AdCard/CloseButton"));
    // Closing early still reports the close, once; only the reward is withheld.
    ASSERT_TRUE(RunUntil([&] { return closes == 1; }, 2.0));
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(admob().showing(), nullptr);
}

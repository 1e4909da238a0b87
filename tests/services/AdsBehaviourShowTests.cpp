#include <gtest/gtest.h>

#include "core/CustomePlayerSettings.h"
#include "core/TimeSyncer.h"
#include "engine/AudioListener.h"
#include "engine/Preferences.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "platform/AdNetworkStandIn.h"
#include "platform/NativeSdk.h"
#include "sdk/SdkSceneFixture.h"
#include "sdk/Scripts/AdsManager.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/KestrovaPlugin.h"
#include "services/AdsBehaviour.h"
#include "services/FirebaseAnalytics.h"

using platform::AdBehaviour;
using platform::AdFormat;
using platform::AdNetworkStandIn;

namespace {

// How the network treats the show.
enum class Path { Loaded, NotLoaded, FailedToShow, ClosedEarly, NeverAnswered };

// The name becomes the last part of the test's name, so it must be unique in its suite and hold
// only letters, digits and underscores.
struct ShowCase {
    const char* name;
    Path path;
};

// At most one failure flag is set, and Loaded sets none. ClosedEarly and NeverAnswered get a 2.0 s
// show instead of 0.5 s, which still lies below the 3 s limits that SetUp puts in force.
AdBehaviour BehaviourFor(Path path) {
    AdBehaviour b;
    b.failLoad = path == Path::NotLoaded;
    b.failShow = path == Path::FailedToShow;
    b.closeEarly = path == Path::ClosedEarly;
    b.neverAnswer = path == Path::NeverAnswered;
    b.showSeconds = path == Path::ClosedEarly || path == Path::NeverAnswered ? 2.0 : 0.5;
    return b;
}

const AdsPlacement kPlacement{Data::AdsPlacementFirebase::NewLvl, Data::AdsPlacementVellitune::newLevel};

}  // namespace

// The real SDK starts with the ad networks' stand-ins behind it; the player's volumes are not the defaults,
// so a restore to the wrong values shows.
class AdsBehaviourShow : public sdktest::SdkSceneFixture, public ::testing::WithParamInterface<ShowCase> {
  protected:
    void SetUp() override {
        SdkSceneFixture::SetUp();
        platform::NativeSdk::SetConsentDecision(false, true);
        // Both limits are short so that a network which never answers is given up within the 5 s
        // the tests wait for a show to end.
        Kestrova::AdsManager::ShowTimeLimit = 3.0;
        Kestrova::AdsManager::InterstitialSilenceLimit = 3.0;
        // The behaviour has to be in place before the ads are started or restarted below, because
        // loading begins there and NotLoaded must already fail at that point.
        for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
            AdNetworkStandIn::Get("admob").SetBehaviour(format, BehaviourFor(GetParam().path));
        }
        CustomePlayerSettings::SetSoundVolume(0.7f);
        CustomePlayerSettings::SetMusicVolume(0.3f);
        engine::Preferences::SetInt("int_level_start", 0);
        engine::Reachability::SetForTests(
            engine::Reachability::NetworkReachability::ReachableViaLocalAreaNetwork);
        TimeSyncer::HasInternetConnection = true;
        FirebaseAnalytics::EventLogged.Add(
            [this](const std::string& name, const FirebaseAnalytics::Parameters& p) {
                // Index 2 is the third parameter of the event, the state such as "Shown" or
                // "Skipped"; at() and std::get throw if the event's layout ever changes.
                if (name == "Ads_Shown") adsShown.push_back(std::get<std::string>(p.at(2).second));
            });
        // The SDK lives for the process: a later case in the same process restarts only its ads.
        if (Kestrova::KestrovaPlugin* plugin = Kestrova::KestrovaPlugin::Instance();
            plugin && plugin->IsAdsInited()) {
            plugin->RestartAds();
        } else {
            // Earlier cases of this process may have asked for the facade without an SDK object.
            Kestrova::KestrovaLocator::Forget(Kestrova::KestrovaLocator::getPlugin());
            StartSdkScene();
        }
        // A fatal failure here makes GoogleTest skip the test body, so no show is tried on ads
        // that never came up.
        ASSERT_TRUE(RunUntil([] { return Kestrova::KestrovaLocator::getPlugin()->IsAdsInited(); }, 12.0));
        AdsBehaviour::Init();
        // Loads answer at once; a failing network has answered "no fill" by now.
        RunUntil([] { return false; }, 0.2);
    }
    void TearDown() override {
        // The handler added in SetUp captures this fixture, which is destroyed after the case.
        // Clear drops the other listeners of the event as well, not just that one.
        FirebaseAnalytics::EventLogged.Clear();
        engine::Reachability::ClearOverride();
        SdkSceneFixture::TearDown();
    }

    // The state that must hold after a show, however it went: full speed, full listener volume, no
    // mute left over, and the 0.7 and 0.3 that SetUp stored. A mute that leaked into the settings
    // would show up here as a changed volume.
    void ExpectGameAsBefore() {
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume, 1.0f);
        EXPECT_FALSE(AdsBehaviour::IsAdMuted());
        EXPECT_FLOAT_EQ(CustomePlayerSettings::GetSoundVolume(), 0.7f);
        EXPECT_FLOAT_EQ(CustomePlayerSettings::GetMusicVolume(), 0.3f);
        EXPECT_EQ(AdsBehaviour::ShowsRunning(), 0);
    }

    // States of the Ads_Shown events in the order they were logged, for both ad formats.
    std::vector<std::string> adsShown;
};

// Only a missing ad makes ShowInterstitial return false. A show that fails, is closed early or
// never answers still counts as started, and it ends with "Finished" all the same, since an
// interstitial has no reward to withhold.
TEST_P(AdsBehaviourShow, InterstitialEndsWithTheGameAsItWas) {
    const Path path = GetParam().path;
    const bool shown = AdsBehaviour::ShowInterstitial(kPlacement);
    EXPECT_EQ(shown, path != Path::NotLoaded);
    if (shown) {
        // While the ad is up the game crawls and is silent, and the player's settings are untouched.
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.01f);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.0f);
        EXPECT_FLOAT_EQ(CustomePlayerSettings::GetSoundVolume(), 0.7f);
    }
    // The 5 s wait leaves room beyond the 3 s limits, so even the unanswered show has to be over
    // by then.
    ASSERT_TRUE(RunUntil([] { return AdsBehaviour::ShowsRunning() == 0; }, 5.0));
    RunUntil([] { return false; }, 0.1);
    ExpectGameAsBefore();
    if (shown) {
        EXPECT_EQ(adsShown, (std::vector<std::string>{"Shown", "Finished"}));
    }
}

// The close callback must come exactly once on each path, also when no ad was loaded, because the
// caller continues from it. The reward comes only on the Loaded path, and the two logged states
// are expected on all five.
TEST_P(AdsBehaviourShow, RewardedVideoPaysOnlyWhenWatchedAndEndsWithTheGameAsItWas) {
    const Path path = GetParam().path;
    int rewards = 0;
    int closes = 0;
    // Both callbacks hold references to these locals, so the show has to finish before the test
    // returns.
    AdsBehaviour::ShowRewardInterstitial([&] { ++rewards; }, [&] { ++closes; }, kPlacement);
    ASSERT_TRUE(RunUntil([] { return AdsBehaviour::ShowsRunning() == 0; }, 5.0));
    // Late or repeated reports of the network change nothing.
    RunUntil([] { return false; }, 1.5);
    ExpectGameAsBefore();
    EXPECT_EQ(rewards, path == Path::Loaded ? 1 : 0);
    EXPECT_EQ(closes, 1);
    // Stops the test before the index below when the second event is missing.
    ASSERT_EQ(adsShown.size(), 2u);
    EXPECT_EQ(adsShown[1], path == Path::Loaded ? "Finished" : "Skipped");
}

// Two tests over five paths give ten runs, with names such as
// Paths/AdsBehaviourShow.InterstitialEndsWithTheGameAsItWas/loaded.
INSTANTIATE_TEST_SUITE_P(Paths, AdsBehaviourShow,
                         ::testing::Values(ShowCase{"loaded", Path::Loaded},
                                           ShowCase{"not_loaded", Path::NotLoaded},
                                           ShowCase{"failed_to_show", Path::FailedToShow},
                                           ShowCase{"closed_early", Path::ClosedEarly},
                                           ShowCase{"never_answered", Path::NeverAnswered}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ad networks' own limits, as a player has them: an interstitial that says nothing more after it
// went up is closed 10 s later, and the game runs and sounds again.
class AdsBehaviourSilentAd : public AdsBehaviourShow {};

// SetUp has shortened the limits to 3 s, so they are reset first; left short, they would end the
// show inside the 9.5 s wait. The two waits bracket the limit: still up at 9.5 s, gone by 9.5 +
// 1.0 = 10.5 s.
TEST_P(AdsBehaviourSilentAd, AnInterstitialSilentForTenSecondsIsClosedAndTheGameRunsAgain) {
    Kestrova::AdsManager::ResetForTests();
    ASSERT_TRUE(AdsBehaviour::ShowInterstitial(kPlacement));
    EXPECT_FALSE(RunUntil([] { return AdsBehaviour::ShowsRunning() == 0; }, 9.5))
        << "an ad may stay quiet for a while";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.01f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.0f);
    ASSERT_TRUE(RunUntil([] { return AdsBehaviour::ShowsRunning() == 0; }, 1.0));
    RunUntil([] { return false; }, 0.1);
    ExpectGameAsBefore();
    EXPECT_EQ(adsShown, (std::vector<std::string>{"Shown", "Finished"}));
}

INSTANTIATE_TEST_SUITE_P(Silent, AdsBehaviourSilentAd,
                         ::testing::Values(ShowCase{"never_answered", Path::NeverAnswered}),
                         [](const auto& info) { return std::string(info.param.name); });

// Mutes are balanced like a count: two offs make 2, the first on leaves 1 and the game stays
// silent, the second reaches 0 and restores the sound. The third on leaves it at 0 and not below,
// so the next single off mutes again. The music volume was never set after DeleteAll and reads its
// default of 0.5.
TEST(AdsBehaviourMute, NestedMutesLiftOnlyWithTheLastAndNeverTouchTheSettings) {
    engine::Preferences::DeleteAll();
    CustomePlayerSettings::SetSoundVolume(0.6f);
    AdsBehaviour::SetSoundsOff();
    AdsBehaviour::SetSoundsOff();
    EXPECT_FLOAT_EQ(AdsBehaviour::SavedSoundVolume, 0.6f);
    AdsBehaviour::SetSoundsOn();
    EXPECT_TRUE(AdsBehaviour::IsAdMuted());
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.0f);
    AdsBehaviour::SetSoundsOn();
    AdsBehaviour::SetSoundsOn();  // one too many does not unbalance the next ad
    EXPECT_FALSE(AdsBehaviour::IsAdMuted());
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 1.0f);
    EXPECT_FLOAT_EQ(CustomePlayerSettings::GetSoundVolume(), 0.6f);
    EXPECT_FLOAT_EQ(CustomePlayerSettings::GetMusicVolume(), 0.5f);
    AdsBehaviour::SetSoundsOff();
    EXPECT_TRUE(AdsBehaviour::IsAdMuted());
    // Lifts the last mute, as the mute state is static and would carry over into later tests.
    AdsBehaviour::SetSoundsOn();
}

// ShowBanner raises no change event when no banner comes up, while HideBanner raises false on each
// call, even with nothing to hide. That gives exactly two entries for one show and two hides.
TEST(AdsBehaviourBanner, WithoutTheSdkNoBannerCountsAsShownAndHidingAlwaysReports) {
    std::vector<bool> changes;
    AdsBehaviour::BannerActivityChangedEvent.Add([&](bool v) { changes.push_back(v); });
    AdsBehaviour::ShowBanner();
    EXPECT_FALSE(AdsBehaviour::IsBannerActive());
    AdsBehaviour::HideBanner();
    AdsBehaviour::HideBanner();
    EXPECT_EQ(changes, (std::vector<bool>{false, false}));
    EXPECT_EQ(AdsBehaviour::GetBannerHeightInPixels(), 0.0f);
}

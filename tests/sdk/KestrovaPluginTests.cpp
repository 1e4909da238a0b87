/*
 * Runs the real SDK scene from its first frame and checks the order and timing of the start-up:
 * consent, native start, analytics, social wait, next scene and ads. A simulated player answers
 * the consent pages, and a timeline built from log lines records when each step came. The other
 * tests make single parts fail, ask for consent again, load the scene twice or call in from other
 * threads. Settings for the simulated platform and the player are made before the scene starts,
 * because the decision is taken while it runs.
 */
#include "sdk/Scripts/KestrovaPlugin.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "SdkSceneFixture.h"
#include "engine/Preferences.h"
#include "engine/ui/EventSystem.h"
#include "sdk/Analytics/AnalyticsManager.h"
#include "sdk/Analytics/FirebaseAnalytics.h"
#include "sdk/GDPR/KestrovaConsentDialog.h"
#include "sdk/GDPR/KestrovaDialog.h"
#include "sdk/GDPR/UserPrivacy.h"
#include "sdk/Scripts/KestrovaLocator.h"

using Kestrova::AnalyticsNetwork;
using Kestrova::KestrovaConsentDialog;
using Kestrova::KestrovaLocator;
using Kestrova::KestrovaPlugin;
using platform::ConsentService;
using platform::NativeSdk;

namespace {

// When each step of the start-up happened, in unscaled seconds, read from the log and the scene loads.
class StartUpTimeline {
  public:
    // Steps are recognised by a piece of their log line, so rewording one of those messages breaks
    // the timing tests. The first match sets the time and later ones are ignored.
    StartUpTimeline() {
        token_ = engine::Debug::AddHandler([this](std::string_view m, engine::LogType) {
            const double now = engine::Time::unscaledTime();
            for (const auto& [mark, name] : kMarks) {
                if (m.find(mark) != std::string_view::npos && !times_.count(name)) times_[name] = now;
            }
        });
    }
    // The handler holds a pointer to this object and must be removed before the object goes.
    ~StartUpTimeline() { engine::Debug::RemoveHandler(token_); }
    void Mark(const std::string& name) {
        if (!times_.count(name)) times_[name] = engine::Time::unscaledTime();
    }
    bool Has(const std::string& name) const { return times_.count(name) > 0; }
    // A missing step reads as -1, so the comparisons with the native start fail instead of
    // throwing.
    double At(const std::string& name) const { return times_.count(name) ? times_.at(name) : -1.0; }

  private:
    // Pairs of log text and step name; the remaining steps, "next scene" and "sdk inited", are
    // marked by the test itself.
    static inline const std::pair<const char*, const char*> kMarks[] = {
        {"User consent: under GDPR=", "consent"},
        {"KS SDK Init", "native"},
        {"Init analytic: ", "analytics"},
        {"Waiting for the social client", "social wait"},
        {"Init SDK with ADS!", "ads"},
    };
    int token_ = 0;
    std::map<std::string, double> times_;
};

// A player who answers whatever the SDK shows, tapping its buttons as a person would.
std::function<void()> Player(bool allows) {
    // The returned function looks afresh at what is on screen and taps at most one button per
    // call, so it can be called again and again while the start-up runs.
    return [allows] {
        engine::ui::EventSystem* input = engine::ui::EventSystem::current();
        // The service's form goes first and ends the call, so one call does not answer both the
        // form and our own dialog.
        if (ConsentService::IsFormShowing() && input) {
            // The service's form, as the desktop shows it.
            input->PressButton(allows ? "ConsentForm/Shade/Panel/ConsentButton"
                                      : "ConsentForm/Shade/Panel/DoNotConsentButton");
            return;
        }
        KestrovaConsentDialog* dialog = engine::GameObject::FindObjectOfType<KestrovaConsentDialog>();
        if (!dialog || !input) return;
        if (dialog->privacyDialog && dialog->privacyDialog->activeInHierarchy()) {
            // Accept must respond as soon as its page is up, hence the check; the result of the
            // Deny tap is ignored because early taps are expected to miss.
            EXPECT_TRUE(input->PressButton("ConsentDialog/PrivacyDialog/Panel/AcceptButton"));
        } else if (dialog->personalizationDialog && dialog->personalizationDialog->activeInHierarchy()) {
            // Deny is a tap on nothing until it has appeared.
            input->PressButton(allows ? "ConsentDialog/PersonalizationDialog/Panel/AllowButton"
                                      : "ConsentDialog/PersonalizationDialog/Panel/DenyButton");
        }
    };
}

// Empty as long as the plugin or its analytics do not exist, so it can be polled from the first
// frame on.
std::vector<AnalyticsNetwork> StartedNetworks() {
    KestrovaPlugin* plugin = KestrovaPlugin::Instance();
    if (!plugin || !plugin->analyticsManager()) return {};
    return plugin->analyticsManager()->startedNetworks();
}

}  // namespace

class KestrovaPluginTest : public sdktest::SdkSceneFixture {};

struct StartUpCase {
    const char* name;
    const char* sim;  // DE: the consent service's form applies; US: under the law, but our own dialog asks
    bool allows;
};

// Each player runs in a process of its own (the consent decision is taken once per process), so the cases
// are separate tests sharing this body; the thread sanitizer job picks them up by name.
class KestrovaPluginStartUp : public sdktest::SdkSceneFixture {
  protected:
    void ConsentThenNativeAnalyticsSocialNextSceneAndAds(const StartUpCase& c);
};

void KestrovaPluginStartUp::ConsentThenNativeAnalyticsSocialNextSceneAndAds(const StartUpCase& c) {
    NativeSdk::SetSimCountry(c.sim);
    // Set before the scene starts, as consent may be asked in its first frames.
    player = Player(c.allows);
    // Listens before the scene starts, so the consent and native lines cannot be missed.
    StartUpTimeline timeline;
    StartSdkScene();
    ASSERT_NE(KestrovaPlugin::Instance(), nullptr);
    // The plugin exists once the scene has started, which is the earliest point to subscribe; the
    // event follows later in the start-up.
    KestrovaPlugin::Instance()->OnSdkInited.Add([&] { timeline.Mark("sdk inited"); });
    const double start = engine::Time::unscaledTime();

    ASSERT_TRUE(RunUntil([&] { return LoadedScene("Loading"); }, 10.0))
        << "the next scene did not load in 10 s";
    for (const auto& s : loadedScenes) {
        // Takes the current time, which is the frame in which the wait above noticed the scene.
        if (s.first == "Loading") timeline.Mark("next scene");
    }
    // The ads are due 5 seconds after the native start, so 6 more seconds leave a margin.
    ASSERT_TRUE(RunUntil([&] { return timeline.Has("ads"); }, 6.0));

    // One frame plus a little for rounding. Steps happen on whole frames, so two of these, about
    // 0.033 seconds, are allowed where two times are compared.
    const double frame = 1.0 / 60.0 + 1e-6;
    const double native = timeline.At("native");
    EXPECT_LE(timeline.At("consent"), native);
    // With the native start at second 1, analytics come at 2, the social wait at 2.5, the next
    // scene at about 3 or later and the ads at 6.
    EXPECT_NEAR(timeline.At("analytics") - native, 1.0, 2 * frame);
    EXPECT_NEAR(timeline.At("social wait") - native, 1.5, 2 * frame);
    EXPECT_GE(timeline.At("next scene"), timeline.At("social wait") + 0.5 - frame);
    EXPECT_LE(timeline.At("sdk inited"), timeline.At("next scene"));
    EXPECT_LT(timeline.At("next scene"), timeline.At("ads"));
    EXPECT_NEAR(timeline.At("ads") - native, 5.0, 2 * frame);
    EXPECT_LT(timeline.At("next scene") - start, 10.0);

    // The plugin outlives the SDK scene; the decision reached the native start and the analytics.
    ASSERT_NE(KestrovaPlugin::Instance(), nullptr);
    EXPECT_TRUE(KestrovaPlugin::Instance()->IsAdsInited());
    EXPECT_EQ(KestrovaLocator::UserPrivacyData().canShowPersonalizedAds(), c.allows);
    // Holds for both countries used here, DE and US, whatever the player answers.
    EXPECT_TRUE(KestrovaLocator::UserPrivacyData().isEuUser());
    // A second native start would be an error even if it carried the same decision.
    ASSERT_EQ(NativeSdk::InitCalls().size(), 1u);
    EXPECT_EQ(NativeSdk::InitCalls()[0].personalized, c.allows);
    // A first decision taken in our own dialog is reported to the native SDK with the page variant and where
    // the country came from; the service's form keeps its own record.
    const auto events = NativeSdk::LoggedEvents();
    const bool ownDialog = std::string(c.sim) == "US";
    const auto sent = [&](const std::vector<std::string>& e) {
        return std::find(events.begin(), events.end(), e) != events.end();
    };
    // Equality checks both directions: with US the event must be there, and with DE it must be
    // absent.
    EXPECT_EQ(sent({c.allows ? "enable_pers" : "disable_pers", "PersonalizationDialog", "sim"}), ownDialog);
    EXPECT_EQ(sent({"show_pers", "PersonalizationDialog", "sim"}), ownDialog);

    // Compared as a list, so the order in which these networks start counts as well as which ones
    // they are.
    const std::vector<AnalyticsNetwork> refused = {AnalyticsNetwork::Kestrova, AnalyticsNetwork::Vellitune,
                                                   AnalyticsNetwork::Adjust};
    if (c.allows) {
        EXPECT_EQ(StartedNetworks().size(), 7u);
    } else {
        EXPECT_EQ(StartedNetworks(), refused);
    }
    // The remote configuration is fetched by the Firebase back end, which runs with consent only.
    EXPECT_EQ(Kestrova::Analytics::FirebaseAnalytics::RemoteConfigFetched, c.allows);
    EXPECT_EQ(Kestrova::Analytics::FirebaseAnalytics::RemoteConfigFetchStatus, c.allows);
}

TEST_F(KestrovaPluginStartUp, ThreadServiceFormConsents) {
    ConsentThenNativeAnalyticsSocialNextSceneAndAds({"ServiceFormConsents", "DE", true});
}
TEST_F(KestrovaPluginStartUp, ThreadServiceFormRefuses) {
    ConsentThenNativeAnalyticsSocialNextSceneAndAds({"ServiceFormRefuses", "DE", false});
}
TEST_F(KestrovaPluginStartUp, ThreadOwnDialogConsents) {
    ConsentThenNativeAnalyticsSocialNextSceneAndAds({"OwnDialogConsents", "US", true});
}
TEST_F(KestrovaPluginStartUp, ThreadOwnDialogRefuses) {
    ConsentThenNativeAnalyticsSocialNextSceneAndAds({"OwnDialogRefuses", "US", false});
}

struct FailureCase {
    const char* name;
    // Puts the simulated platform into the failing state; it receives the fixture because one case
    // needs its local server.
    std::function<void(sdktest::SdkSceneFixture&)> arrange;
    // A piece of the log line that proves the failure really happened, since reaching the next
    // scene alone would not.
    const char* logged;
};

class KestrovaPluginFailures : public sdktest::SdkSceneFixture {
  protected:
    void StartUpStillReachesTheNextScene(const FailureCase& c);
};

void KestrovaPluginFailures::StartUpStillReachesTheNextScene(const FailureCase& c) {
    NativeSdk::SetSimCountry("US");
    // Runs after the country has been set to US, so a case may replace it, as the country server
    // case does.
    c.arrange(*this);
    player = Player(true);
    StartSdkScene();
    // Longer than the 10 seconds of a normal start, because some cases first have to wait for a
    // time limit.
    ASSERT_TRUE(RunUntil([&] { return LoadedScene("Loading"); }, 15.0)) << c.name;
    EXPECT_TRUE(env.Logged(c.logged)) << c.name << ": expected the log to mention \"" << c.logged << "\"";
}

TEST_F(KestrovaPluginFailures, ThreadNativeLibraryMissing) {
    StartUpStillReachesTheNextScene(
        {"NativeLibraryMissing", [](auto&) { NativeSdk::SetFailing(true); }, "KS SDK Init failed"});
}

TEST_F(KestrovaPluginFailures, ThreadConsentServiceSilent) {
    StartUpStillReachesTheNextScene(
        {"ConsentServiceSilent",
         [](auto&) {
             // With both replies set to Never, the start-up can go on only by giving up on the
             // service itself.
             ConsentService::SetBehaviour({ConsentService::Reply::Never, ConsentService::Reply::Never, 5});
         },
         "deciding without the consent service"});
}

TEST_F(KestrovaPluginFailures, ThreadConsentServiceError) {
    StartUpStillReachesTheNextScene(
        {"ConsentServiceError",
         [](auto&) {
             // Here just the first request fails; the second reply is set to answer normally.
             ConsentService::SetBehaviour({ConsentService::Reply::Error, ConsentService::Reply::Answer, 5});
         },
         "Consent service: Error making request"});
}

TEST_F(KestrovaPluginFailures, ThreadCountryServerSilentAndNoLocale) {
    StartUpStillReachesTheNextScene(
        {"CountryServerSilentAndNoLocale",
         [](sdktest::SdkSceneFixture& f) {
             // Clearing the simulated country and the locale leaves the country server as the
             // source that has to be asked.
             NativeSdk::SetSimCountry("");
             NativeSdk::SetLocaleCountry("");
             Kestrova::KestrovaSettings settings = Kestrova::KestrovaSettings::Get();
             settings.countryRequestTimeout = 1.0f;
             Kestrova::KestrovaSettings::Set(settings);
             // The answer itself is well formed, but it comes after 20 seconds against a limit of
             // 1, so the delay alone causes the failure.
             f.server.Route("GET", "/iseu.php", {.status = 200, .body = "1,DE", .delaySeconds = 20});
         },
         "the country request failed"});
}

TEST_F(KestrovaPluginTest, StoredDecisionOfTheNativeStoreIsKeptWithoutAnyPage) {
    // Outside the law, yet refused earlier: the refusal stands.
    NativeSdk::SetSimCountry("BR");
    NativeSdk::SetConsentDecision(false, false);
    StartSdkScene();
    ASSERT_TRUE(RunUntil([&] { return LoadedScene("Loading"); }, 10.0));
    EXPECT_EQ(engine::GameObject::FindObjectOfType<KestrovaConsentDialog>(), nullptr);
    // A first start in BR would allow personalisation without asking, so a false here can come
    // only from the stored refusal.
    EXPECT_FALSE(KestrovaLocator::UserPrivacyData().canShowPersonalizedAds());
    EXPECT_FALSE(KestrovaLocator::UserPrivacyData().isEuUser());
    ASSERT_EQ(NativeSdk::InitCalls().size(), 1u);
    EXPECT_FALSE(NativeSdk::InitCalls()[0].personalized);
}

TEST_F(KestrovaPluginTest, ThreadExecuteWithDelayRunsOnTheMainThreadInALaterFrame) {
    NativeSdk::SetConsentDecision(false, true);
    StartSdkScene();
    engine::Runtime::Step(1.0 / 60.0);
    Kestrova::IKestrova* facade = KestrovaLocator::getPlugin();
    // The locator must hand out the plugin itself; the dummy would drop the callbacks and the
    // counts below would stay at zero.
    ASSERT_EQ(facade, KestrovaPlugin::Instance());
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> queued{0};
    // Plain variables suffice because the callbacks are meant to run on the main thread, which is
    // the very thing allOnMain checks.
    int ran = 0;
    bool allOnMain = true;
    int64_t lastQueueFrame = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                // The callbacks refer to locals of this test, so they have to run before it
                // returns; the steps below see to that.
                KestrovaLocator::getPlugin()->ExecuteWithDelay(0.0f, [&] {
                    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                    ++ran;
                });
                queued.fetch_add(1);
            }
        });
    }
    // Joined before any frame is stepped, so the 4 times 50 requests are queued when the first
    // frame begins.
    for (auto& t : threads) t.join();
    lastQueueFrame = engine::Time::frameCount();
    // Even a delay of zero must not run the callback inside the call.
    EXPECT_EQ(ran, 0);
    engine::Runtime::Step(1.0 / 60.0);  // the waits start here
    EXPECT_EQ(ran, 0);
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_EQ(ran, 200);
    EXPECT_TRUE(allOnMain);
    // Two frames have passed since queueing: one to pick the requests up and one to run them.
    EXPECT_GT(engine::Time::frameCount(), lastQueueFrame + 1);

    // A delay counts in unscaled time, so a stopped game clock does not hold it back.
    engine::Time::SetTimeScale(0.0f);
    bool late = false;
    facade->ExecuteWithDelay(1.0f, [&] { late = true; });
    // Stops at 0.9 seconds, short of the delay, and the next run reaches about 1.2, so the
    // callback is held between the two.
    RunUntil([&] { return late; }, 0.9);
    EXPECT_FALSE(late);
    RunUntil([&] { return late; }, 0.3);
    EXPECT_TRUE(late);
    // The time scale is shared by the whole engine and must be put back.
    engine::Time::SetTimeScale(1.0f);
}

class KestrovaPluginAlone : public sdktest::SdkSceneFixture {
  protected:
    // Set in the constructor because GoogleTest runs it before SetUp.
    KestrovaPluginAlone() { withLoadingScene = false; }
};

TEST_F(KestrovaPluginAlone, LastSceneOfTheBuildStillRaisesSdkInited) {
    NativeSdk::SetConsentDecision(false, true);
    StartSdkScene();
    bool inited = false;
    KestrovaPlugin::Instance()->OnSdkInited.Add([&] { inited = true; });
    ASSERT_TRUE(RunUntil([&] { return inited; }, 10.0));
    // With nothing to load next, the SDK scene stays active and the event is raised all the same,
    // so listeners are not left waiting.
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, Kestrova::kSdkSceneName);
    EXPECT_TRUE(env.Logged("no scene to load next"));
}

TEST_F(KestrovaPluginTest, ASecondPluginLeavesTheFirstInCharge) {
    NativeSdk::SetConsentDecision(false, true);
    StartSdkScene();
    KestrovaPlugin* first = KestrovaPlugin::Instance();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(RunUntil([&] { return LoadedScene("Loading"); }, 10.0));
    // The first plugin outlived its scene, so loading that scene again brings a second one into
    // being.
    engine::SceneManager::LoadScene(0);  // the SDK scene again
    RunUntil([] { return false; }, 0.2);
    EXPECT_EQ(KestrovaPlugin::Instance(), first);
    // The newcomer must be gone altogether, not just passed over by Instance.
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<KestrovaPlugin>().size(), 1u);
    EXPECT_EQ(KestrovaLocator::getPlugin(), first);
}

TEST_F(KestrovaPluginTest, AdsStayQuietUntilTheyAreInitialised) {
    NativeSdk::SetConsentDecision(false, true);
    StartSdkScene();
    ASSERT_TRUE(RunUntil([&] { return LoadedScene("Loading"); }, 10.0));
    Kestrova::IKestrova* sdk = KestrovaLocator::getPlugin();
    // The next scene loads before the ads start, and this test works in that gap; if the order
    // changed, it would stop here.
    ASSERT_FALSE(sdk->IsAdsInited());
    int callbacks = 0;
    sdk->ShowInterstitial([&] { ++callbacks; });
    sdk->ShowRewardedVideoAd([&] { ++callbacks; }, [&] { ++callbacks; });
    EXPECT_FALSE(sdk->IsInterstitialLoaded());
    EXPECT_FALSE(sdk->IsRewardedVideoLoaded());
    EXPECT_EQ(sdk->GetBannerHeightInPixels(), 0.0f);
    RunUntil([&] { return sdk->IsAdsInited(); }, 6.0);
    EXPECT_TRUE(sdk->IsAdsInited());
    // Calls made too early are dropped and not queued, so their callbacks stay silent after the
    // ads have started too.
    EXPECT_EQ(callbacks, 0);
}

TEST_F(KestrovaPluginTest, NativeIdsAndAKeptReferrerAfterTheStart) {
    NativeSdk::SetConsentDecision(false, true);
    Kestrova::IKestrova* sdk = nullptr;
    StartSdkScene();
    sdk = KestrovaLocator::getPlugin();
    EXPECT_EQ(sdk->GetReferrer(), "") << "nothing before the native start";
    ASSERT_TRUE(RunUntil([&] { return LoadedScene("Loading"); }, 10.0));
    // Searching backwards from position 0 matches at the very beginning or not at all, which makes
    // this a prefix test.
    EXPECT_EQ(sdk->GetUserIds().rfind("uuid:", 0), 0u);
    const std::string referrer = sdk->GetReferrer();
    EXPECT_FALSE(referrer.empty());
    EXPECT_EQ(sdk->GetReferrer(), referrer);
    // The empty result before the native start was not kept, and the two later calls share a
    // single read.
    EXPECT_EQ(NativeSdk::ReferrerReads(), 1) << "a referrer once read is kept";
}

TEST_F(KestrovaPluginTest, ForgetRequestIsSentBeforeConsentIsAskedAgain) {
    NativeSdk::SetSimCountry("US");
    player = Player(true);
    StartSdkScene();
    // Waits for the analytics as well as the scene, so the request meets an SDK that has started
    // its networks.
    ASSERT_TRUE(RunUntil([&] { return LoadedScene("Loading") && !StartedNetworks().empty(); }, 10.0));
    // Removed so that the simulated player does not answer the page the request is about to open.
    player = nullptr;
    KestrovaLocator::getPlugin()->RequestForgetUser();
    const auto events = NativeSdk::LoggedEvents();
    ASSERT_FALSE(events.empty());
    // Being last in the list shows that opening the consent question has logged nothing after the
    // request.
    EXPECT_EQ(events.back(), std::vector<std::string>{"forget_request"});
    // The reset asks the personalisation question again; the answer applies from the next start.
    KestrovaConsentDialog* dialog = engine::GameObject::FindObjectOfType<KestrovaConsentDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->personalizationDialog && dialog->personalizationDialog->activeInHierarchy());
    // Calls the button's handler directly. The answer is the same as the first one, yet the
    // restart notice must still appear.
    dialog->OnPersonalDataAllowed();
    Kestrova::KestrovaDialog* box = Kestrova::KestrovaDialog::Instance();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->headerText(), "Consent was changed");
    EXPECT_EQ(box->messageText(), "Please restart game to apply changes.");
    EXPECT_EQ(box->buttonText(), "OK");
}

TEST_F(KestrovaPluginTest, ThreadResetWithTheServiceFormAsksThereAndNeedsARestart) {
    NativeSdk::SetSimCountry("DE");
    player = Player(true);
    StartSdkScene();
    ASSERT_TRUE(RunUntil([&] { return LoadedScene("Loading"); }, 10.0));
    RunUntil([] { return false; }, 0.5);  // the form is loaded again after the answer, for a later reset
    player = nullptr;
    KestrovaLocator::getPlugin()->ResetConsent();
    // The form must be up as soon as ResetConsent returns, with no frame in between.
    ASSERT_TRUE(ConsentService::IsFormShowing());
    engine::Runtime::Step(1.0 / 60.0);
    ConsentService::AnswerForm(false);
    Kestrova::KestrovaDialog* box = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Looked up anew in each frame without creating a box, since the notice may appear
            // some frames after the answer.
            box = engine::GameObject::FindObjectOfType<Kestrova::KestrovaDialog>();
            return box && box->headerText() == "Consent was changed";
        },
        2.0));
    EXPECT_EQ(box->messageText(), "Please restart game to apply changes.");
    // The new decision is kept for the next start.
    EXPECT_FALSE(NativeSdk::CanShowPersonalizedAds());
    // The refusal must be stored as an answer; otherwise the next start could not tell it from a
    // player who was not asked.
    EXPECT_TRUE(NativeSdk::HadAsked());
}

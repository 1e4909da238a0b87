/*
 * Starts the SDK scene under a preset consent decision and checks how the remote configuration
 * fetch ends: in failure, in success, or not at all when consent is refused. The fixture
 * subscribes to the outcome event before the scene starts, then steps frames until the static
 * fetched flag is set. Each test reads the two static flags, and those that fetch also compare the
 * values the event delivered, so the subscription has to come first.
 */
#include "sdk/Analytics/FirebaseAnalytics.h"

#include <gtest/gtest.h>

#include <optional>

#include "SdkSceneFixture.h"
#include "platform/RemoteConfigClient.h"
#include "support/Listening.h"

using Kestrova::Analytics::FirebaseAnalytics;

namespace {

class FirebaseAnalyticsTest : public sdktest::SdkSceneFixture {
  protected:
    // Starts the SDK for a player outside the law (personalised) and runs until the fetch has ended.
    void StartAndFetch() {
        platform::NativeSdk::SetConsentDecision(false, true);
        // Has to precede the scene start, because the event is not repeated for handlers added
        // after the fetch has ended.
        fetched.emplace(FirebaseAnalytics::OnRemoteConfigFetched, [this](bool ok) { told.push_back(ok); });
        StartSdkScene();
        ASSERT_TRUE(RunUntil([] { return FirebaseAnalytics::RemoteConfigFetched; }, 5.0));
    }
    std::vector<bool> told;
    std::optional<testsupport::Listening<decltype(FirebaseAnalytics::OnRemoteConfigFetched)>> fetched;
};

}  // namespace

TEST_F(FirebaseAnalyticsTest, FetchOutcomeIsPublishedOnceToTheHandlersPresent) {
    platform::RemoteConfigClient::DefaultInstance().FailNextFetchForTests("offline");
    StartAndFetch();
    EXPECT_TRUE(FirebaseAnalytics::RemoteConfigFetched);
    EXPECT_FALSE(FirebaseAnalytics::RemoteConfigFetchStatus);
    EXPECT_EQ(told, std::vector<bool>{false});
    EXPECT_TRUE(env.Logged("Remote config fetch failed: offline"));

    bool late = false;
    const testsupport::Listening onRemoteConfigFetched(FirebaseAnalytics::OnRemoteConfigFetched,
                                                       [&](bool) { late = true; });
    // The predicate cannot hold, so this just runs one more second, time enough for a second
    // publication to show.
    RunUntil([] { return false; }, 1.0);
    EXPECT_FALSE(late) << "a handler added after the fetch ended is never called";
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(FirebaseAnalyticsTest, SuccessfulFetchActivatesTheValues) {
    StartAndFetch();
    EXPECT_TRUE(FirebaseAnalytics::RemoteConfigFetchStatus);
    EXPECT_EQ(told, std::vector<bool>{true});
}

TEST_F(FirebaseAnalyticsTest, WithoutConsentNothingIsFetched) {
    platform::NativeSdk::SetConsentDecision(false, false);
    StartSdkScene();
    ASSERT_TRUE(RunUntil([&] { return LoadedScene("Loading"); }, 10.0));
    // An extra second after the next scene has loaded, so that a late fetch would still be caught.
    RunUntil([] { return false; }, 1.0);
    EXPECT_FALSE(FirebaseAnalytics::RemoteConfigFetched);
    EXPECT_FALSE(FirebaseAnalytics::RemoteConfigFetchStatus);
}

/*
 * Drives the connection checker with simulated frames, a faked reachability value and a local HTTP
 * server as its probe page. The fixture records change announcements, refreshes and the status of
 * Internet_Changed analytics events. A case sets reachability before it calls Start, steps frames
 * and compares the records. Reachability, TimeSyncer and the analytics event are static state, so
 * SetUp and TearDown reset them around each case.
 */
#include "core/InternetConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/TimeSyncer.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/WebRequest.h"
#include "services/FirebaseAnalytics.h"
#include "support/LocalHttpServer.h"
#include "support/ServerSettings.h"

using engine::Reachability;

namespace {

class InternetConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TimeSyncer::ResetForTests();
        server.Route("GET", "/", {.status = 200, .body = "ok"});
        testsupport::UseProbePage(server.Url("/"));
        FirebaseAnalytics::EventLogged.Add(
            [this](const std::string& name, const FirebaseAnalytics::Parameters& p) {
                if (name == "Internet_Changed") statuses.push_back(std::get<std::string>(p.at(0).second));
            });
    }
    void TearDown() override {
        for (InternetConnection* c : engine::GameObject::FindObjectsOfType<InternetConnection>())
            engine::Destroy(c->gameObject());
        // One frame runs between the destroy calls and the clearing of listeners, so work done as
        // the checkers go still finds the analytics listener and the reachability override in
        // place.
        engine::Runtime::Step(0.02);
        FirebaseAnalytics::EventLogged.Clear();
        Reachability::ClearOverride();
    }
    InternetConnection* Start() {
        auto* c = engine::GameObject::Create("InternetConnection")->AddComponent<InternetConnection>();
        c->OnChangeInternetConnectionState.Add([this](bool v) { changes.push_back(v); });
        c->OnRefreshInternetConnectionState.Add([this](bool v) { refreshes.push_back(v); });
        return c;
    }
    // Steps frames until done() or 300 game seconds; the probe server's answer on its way is waited for
    // before each frame, so it comes in the next one however busy the machine is.
    template <typename F>
    void StepUntil(F done) {
        // 15000 frames of 0.02 seconds make the 300 game seconds. A failed assertion in here
        // leaves only this helper, so the calling test still runs its next lines.
        for (int frame = 0; frame < 15000 && !done(); ++frame) {
            ASSERT_TRUE(engine::WebRequest::WaitUntilIdle(60.0)) << "the local server answers";
            engine::Runtime::Step(0.02);
        }
        ASSERT_TRUE(done());
    }
    testsupport::LocalHttpServer server;
    std::vector<bool> changes, refreshes;
    std::vector<std::string> statuses;
};

}  // namespace

TEST_F(InternetConnectionTest, OnlineAtStartBothChecksAnnounceTheChange) {
    Reachability::SetForTests(Reachability::NetworkReachability::ReachableViaLocalAreaNetwork);
    TimeSyncer::HasInternetConnection = true;
    InternetConnection* c = Start();
    StepUntil([&] { return changes.size() >= 2; });
    EXPECT_EQ(changes, (std::vector<bool>{true, true}));
    EXPECT_TRUE(InternetConnection::IsConnectedNow());
    EXPECT_TRUE(InternetConnection::IsConnectedNowByGoogle());
    EXPECT_EQ(statuses, std::vector<std::string>{"On"});
    EXPECT_EQ(InternetConnection::instance.get(), c);
    // Steady results announce nothing more, but keep refreshing every second.
    const std::size_t refreshed = refreshes.size();
    // 60 steps of 0.05 are 3 game seconds, which at one refresh a second leaves room for the two
    // asked for below.
    for (int i = 0; i < 60; ++i) engine::Runtime::Step(0.05);
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_GE(refreshes.size(), refreshed + 2);
}

TEST_F(InternetConnectionTest, OfflineAtStartAnnouncesNothingAndAsksNoServer) {
    Reachability::SetForTests(Reachability::NetworkReachability::NotReachable);
    Start();
    for (int i = 0; i < 40; ++i) engine::Runtime::Step(0.05);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(statuses.empty());
    EXPECT_FALSE(refreshes.empty());
    EXPECT_FALSE(InternetConnection::IsConnectedNowByGoogle());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(InternetConnectionTest, AFailingProbeCountsAsOfflineAndLosingFocusStopsTheChecks) {
    Reachability::SetForTests(Reachability::NetworkReachability::ReachableViaLocalAreaNetwork);
    // SetUp has already routed this path to a 200; the later route has to win for the probe to
    // fail.
    server.Route("GET", "/", {.status = 503, .body = ""});
    InternetConnection* c = Start();
    // Waiting for a request as well as two refreshes makes the false below a checked result and
    // not merely the starting value.
    StepUntil([&] { return server.Requests().size() >= 1 && refreshes.size() >= 2; });
    EXPECT_FALSE(c->HasInternetConnection);
    EXPECT_TRUE(statuses.empty());
    c->OnApplicationFocus(false);
    const std::size_t refreshed = refreshes.size();
    for (int i = 0; i < 40; ++i) engine::Runtime::Step(0.05);
    EXPECT_EQ(refreshes.size(), refreshed);
    c->OnApplicationFocus(true);
    // One frame of 0.05 seconds has to be enough, so regained focus must check at once and not a
    // full second later.
    engine::Runtime::Step(0.05);
    EXPECT_GT(refreshes.size(), refreshed);
}

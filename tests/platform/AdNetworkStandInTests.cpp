#include "platform/AdNetworkStandIn.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Time.h"

namespace {

using platform::AdBehaviour;
using platform::AdFormat;
using platform::AdNetworkStandIn;
using platform::StandInAd;

// What an ad told its owner, in order.
std::shared_ptr<StandInAd> Watched(AdNetworkStandIn& net, std::vector<std::string>& heard) {
    auto ad = net.Load(AdFormat::Rewarded, "unit", false);
    ad->onLoaded = [&heard] { heard.emplace_back("loaded"); };
    ad->onFailedToLoad = [&heard](const std::string&) { heard.emplace_back("no fill"); };
    ad->onReward = [&heard] { heard.emplace_back("reward"); };
    ad->onClosed = [&heard] { heard.emplace_back("closed"); };
    return ad;
}

// Frames in which nothing is due leave every ad as it was; the answer and the end still come at their
// moment, however many quiet frames went before.
TEST(AdNetworkStandIn, AnswersLoadsAndShowsAtTheirMomentAfterQuietFrames) {
    struct Case {
        const char* name;
        AdBehaviour behaviour;
        bool show;          // shown once loaded
        double quietUntil;  // seconds after the load (or the show) with nothing heard
        double answerAt;    // seconds after it when the answer comes
        std::vector<std::string> answer;
    };
    AdBehaviour slow;
    slow.loadDelay = 2.0;
    AdBehaviour failing;
    failing.loadDelay = 1.0;
    failing.failLoad = true;
    AdBehaviour video;
    video.showSeconds = 3.0;
    AdBehaviour closedEarly;
    closedEarly.showSeconds = 3.0;
    closedEarly.closeEarly = true;
    AdBehaviour silent;
    silent.showSeconds = 1.0;
    silent.neverAnswer = true;
    const std::vector<Case> cases{
        {"a slow load", slow, false, 1.9, 2.0, {"loaded"}},
        {"no fill", failing, false, 0.5, 1.0, {"no fill"}},
        {"a video watched to its end", video, true, 2.9, 3.0, {"reward", "closed"}},
        {"a video closed early", closedEarly, true, 0.0, 0.0, {"closed"}},
        {"a video that never ends", silent, true, 100.0, 200.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdNetworkStandIn::ResetAll();
        AdNetworkStandIn& net = AdNetworkStandIn::Get("admob");
        net.SetBehaviour(AdFormat::Rewarded, c.behaviour);
        std::vector<std::string> heard;
        const double start = engine::Time::unscaledTime();
        auto ad = Watched(net, heard);
        if (c.show) {
            AdNetworkStandIn::UpdateAll(start);
            ASSERT_EQ(heard, std::vector<std::string>{"loaded"});
            heard.clear();
            ad->Show();
            ASSERT_EQ(ad->state, StandInAd::State::Showing);
        }
        for (int frame = 0; frame < 5; ++frame)
            AdNetworkStandIn::UpdateAll(start + c.quietUntil * frame / 4.0);
        if (c.quietUntil < c.answerAt) {
            EXPECT_TRUE(heard.empty());
        }
        AdNetworkStandIn::UpdateAll(start + c.answerAt);
        AdNetworkStandIn::UpdateAll(start + c.answerAt + 1.0);
        EXPECT_EQ(heard, c.answer) << "each answer once, at its moment";
        EXPECT_EQ(net.showing() != nullptr, c.show && c.answer.empty());
    }
    AdNetworkStandIn::ResetAll();
}

// A network's start is answered on the next update even with no ad, and an ad whose owner let go is
// forgotten without a word.
TEST(AdNetworkStandIn, StartsOnTheNextUpdateAndForgetsAdsNoOneHolds) {
    AdNetworkStandIn& net = AdNetworkStandIn::Get("admob");
    int started = 0;
    net.Initialize([&started](const std::vector<AdNetworkStandIn::AdapterStatus>& statuses) {
        ++started;
        EXPECT_FALSE(statuses.empty());
    });
    EXPECT_FALSE(net.initialized());
    const double start = engine::Time::unscaledTime();
    AdNetworkStandIn::UpdateAll(start);
    AdNetworkStandIn::UpdateAll(start + 1.0);
    EXPECT_TRUE(net.initialized());
    EXPECT_EQ(started, 1);

    std::vector<std::string> heard;
    auto kept = Watched(net, heard);
    Watched(net, heard);  // dropped at once
    AdNetworkStandIn::UpdateAll(start + 2.0);
    EXPECT_EQ(heard, std::vector<std::string>{"loaded"}) << "only the ad still held answers";
    EXPECT_EQ(kept->state, StandInAd::State::Loaded);
    AdNetworkStandIn::ResetAll();
}

}  // namespace

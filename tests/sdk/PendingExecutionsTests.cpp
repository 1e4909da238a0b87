#include "sdk/Scripts/PendingExecutions.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Debug.h"

using Kestrova::PendingExecutions;

namespace {

// Drives the list the way the plugin does: one drain and one run per frame, frame n at n * dt seconds.
struct Frames {
    PendingExecutions pending;
    int64_t frame = 0;
    double now = 0.0;
    void Step(double dt) {
        ++frame;
        now += dt;
        pending.RunDue(now, frame);
        pending.Drain(now, frame);
    }
};

}  // namespace

TEST(PendingExecutions, ZeroDelayRunsInTheFrameAfterItsWaitStarted) {
    Frames f;
    int runs = 0;
    f.pending.Add(0.0f, [&] { ++runs; });
    f.Step(0.016);  // drained: the wait starts here
    EXPECT_EQ(runs, 0);
    f.Step(0.016);
    EXPECT_EQ(runs, 1);
    f.Step(0.016);
    EXPECT_EQ(runs, 1);
}

TEST(PendingExecutions, WaitsItsDelayAndRunsInStartOrder) {
    Frames f;
    std::vector<std::string> order;
    f.pending.Add(1.0f, [&] { order.push_back("a 1s"); });
    f.pending.Add(0.5f, [&] { order.push_back("b 0.5s"); });
    f.pending.Add(1.0f, [&] { order.push_back("c 1s"); });
    f.pending.Add(0.5f, nullptr);
    f.Step(0.25);  // the waits start at 0.25 s (steps of a quarter second add up exactly)
    EXPECT_EQ(f.pending.WaitingCount(), 3u);
    f.Step(0.25);
    EXPECT_TRUE(order.empty());
    f.Step(0.25);  // half a second since the start
    EXPECT_EQ(order, (std::vector<std::string>{"b 0.5s"}));
    f.Step(0.25);
    EXPECT_EQ(order.size(), 1u);
    f.Step(0.25);
    EXPECT_EQ(order, (std::vector<std::string>{"b 0.5s", "a 1s", "c 1s"}));
}

TEST(PendingExecutions, ThrowingCallbackIsLoggedAndTheRestStillRun) {
    std::vector<std::string> errors;
    const int token = engine::Debug::AddHandler([&](std::string_view m, engine::LogType t) {
        if (t == engine::LogType::Error) errors.emplace_back(m);
    });
    Frames f;
    int runs = 0;
    f.pending.Add(0.0f, [] { throw std::runtime_error("boom"); });
    f.pending.Add(0.0f, [&] { ++runs; });
    f.pending.Add(0.0f, [&] { f.pending.Add(0.0f, [&] { runs += 10; }); });  // queues more from inside
    f.Step(0.02);
    f.Step(0.02);
    f.Step(0.02);
    f.Step(0.02);
    EXPECT_EQ(runs, 11);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    engine::Debug::RemoveHandler(token);
}

TEST(PendingExecutions, ThreadsAddWhileTheMainThreadDrainsAndNothingIsLost) {
    Frames f;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::atomic<int> added{0};
    int runs = 0;  // touched only by the callbacks, which run on this thread
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) {
                f.pending.Add(0.0f, [&runs] { ++runs; });
                added.fetch_add(1);
            }
        });
    }
    while (added.load() < kThreads * kPerThread) f.Step(0.016);
    for (auto& t : threads) t.join();
    f.Step(0.016);
    f.Step(0.016);
    EXPECT_EQ(runs, kThreads * kPerThread);
}

#include "engine/Debug.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

using engine::Debug;
using engine::LogType;

TEST(Debug, HandlersReceiveEveryLevelInOrder) {
    Debug::MarkMainThread();
    std::vector<std::pair<std::string, LogType>> seen;
    const int token = Debug::AddHandler([&](std::string_view m, LogType t) { seen.emplace_back(m, t); });
    Debug::Log("a");
    Debug::LogWarning("b");
    Debug::LogError("c");
    Debug::RemoveHandler(token);
    Debug::Log("after removal");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("a"), LogType::Log));
    EXPECT_EQ(seen[1], std::make_pair(std::string("b"), LogType::Warning));
    EXPECT_EQ(seen[2], std::make_pair(std::string("c"), LogType::Error));
}

TEST(Debug, OnlyThreadedHandlersHearOtherThreads) {
    Debug::MarkMainThread();
    std::mutex mutex;
    int mainCalls = 0;
    int threadedCalls = 0;
    Debug::AddHandler([&](std::string_view, LogType) { ++mainCalls; });
    Debug::AddThreadedHandler([&](std::string_view, LogType) {
        std::lock_guard lock(mutex);
        ++threadedCalls;
    });
    std::thread worker([] { Debug::LogWarning("from a worker"); });
    worker.join();
    Debug::Log("from main");
    EXPECT_EQ(mainCalls, 1);
    EXPECT_EQ(threadedCalls, 2);
}

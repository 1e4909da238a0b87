/*
 * Feeds log lines to the on-screen console and checks what it stores and which rows it would show.
 * Lines enter either directly through ProcessLogItem or from other threads through the engine's
 * log, in which case they are read after frames have run on the main thread. Repeats are stored as
 * one entry with a count, and collapsing, filtering and the cap work on those entries.
 */
#include "sdk/Scripts/ConsoleOnScreen.h"

#include <thread>

#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Runtime.h"

using Kestrova::ConsoleOnScreen;
using Kestrova::Log;
using Kestrova::LogType;

namespace {
Log Line(const std::string& message, LogType type = LogType::Log) {
    Log log;
    log.message = message;
    log.type = type;
    return log;
}
}  // namespace

TEST(ConsoleOnScreen, RepeatsFoldIntoOneLineAndTheOldestGoBeyondTheCap) {
    engine::GameObject* go = engine::GameObject::Create("Console");
    auto* console = go->AddComponent<ConsoleOnScreen>();
    // The cap counts entries, not messages: the three equal lines below take up one place of the
    // three.
    console->maxLogCount = 3;
    for (int i = 0; i < 3; ++i) console->ProcessLogItem(Line("again"));
    ASSERT_EQ(console->logs().size(), 1u);
    EXPECT_EQ(console->logs()[0].count, 3);
    console->isCollapsed = true;
    EXPECT_EQ(console->VisibleRows(), std::vector<std::string>{"again  [3]"});
    console->isCollapsed = false;
    // Uncollapsed, an entry is spread out again into as many rows as its count, here 3.
    EXPECT_EQ(console->VisibleRows().size(), 3u);

    console->ProcessLogItem(Line("again", LogType::Warning));  // another type is another line
    console->ProcessLogItem(Line("b"));
    // The fourth entry exceeds the cap of 3, so the oldest goes with its whole count and the
    // warning becomes the first.
    console->ProcessLogItem(Line("c"));
    ASSERT_EQ(console->logs().size(), 3u);
    EXPECT_EQ(console->logs()[0].type, LogType::Warning);
    // A filter hides rows without removing entries, so b and c stay visible and the warning stays
    // stored.
    console->logTypeFilters[LogType::Warning] = false;
    EXPECT_EQ(console->VisibleRows(), (std::vector<std::string>{"b", "c"}));
    console->Clear();
    EXPECT_TRUE(console->logs().empty());

    const Log huge = Line(std::string(20000, 'x'));
    EXPECT_EQ(huge.GetTruncatedMessage().size(), Log::MaxMessageLength);
    EXPECT_EQ(Line("short").GetTruncatedMessage(), "short");
}

TEST(ConsoleOnScreen, ThreadLogsFromAnyThreadAppearOnTheMainThreadAndTheKeyToggles) {
    engine::Debug::SetEchoLevel(engine::LogType::Error);
    engine::GameObject* go = engine::GameObject::Create("Console");
    auto* console = go->AddComponent<ConsoleOnScreen>();
    EXPECT_TRUE(console->isVisible);  // opens on start
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        // The thread number is captured by value, because the loop changes t while the threads
        // run.
        threads.emplace_back([t] {
            for (int i = 0; i < 20; ++i)
                engine::Debug::Log("worker " + std::to_string(t) + " line " + std::to_string(i));
        });
    }
    // Joining first ensures that the 60 messages have been logged before the frames that bring
    // them to the console.
    for (auto& t : threads) t.join();
    engine::Runtime::Step(1.0 / 60.0);
    engine::Runtime::Step(1.0 / 60.0);
    int workerLines = 0;
    // Adds counts rather than entries, since repeats would be folded. The prefix test leaves out
    // lines logged by anything else; 3 threads with 20 lines each make 60.
    for (const Log& log : console->logs())
        workerLines += log.message.rfind("worker ", 0) == 0 ? log.count : 0;
    EXPECT_EQ(workerLines, 60);

    engine::Input::QueueKeyDown(console->toggleKey);
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_FALSE(console->isVisible);
    // The key has to come up before the next press can count as a new one.
    engine::Input::QueueKeyUp(console->toggleKey);
    engine::Runtime::Step(1.0 / 60.0);
    engine::Input::QueueKeyDown(console->toggleKey);
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_TRUE(console->isVisible);
}

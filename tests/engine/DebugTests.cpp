/*
 * Checks that log messages reach handlers, and a size-capped file, according to level and thread.
 * Handlers, the log file and the echo level are shared by the whole process, so each test removes,
 * closes or resets what it set up. Ordinary handlers hear only the thread marked as main, which is
 * why the handler tests mark it first.
 */
#include "engine/Debug.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"

using engine::Debug;
using engine::LogType;

TEST(Debug, HandlersReceiveEveryLevelInOrder) {
    Debug::MarkMainThread();
    std::vector<std::pair<std::string, LogType>> seen;
    // The text arrives as a view, so it is copied into a string to outlast the call.
    const int token = Debug::AddHandler([&](std::string_view m, LogType t) { seen.emplace_back(m, t); });
    Debug::Log("a");
    Debug::LogWarning("b");
    Debug::LogError("c");
    // The handler refers to a local vector, so it must be gone before the test returns.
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
    const int mainOnly = Debug::AddHandler([&](std::string_view, LogType) { ++mainCalls; });
    const int anyThread = Debug::AddThreadedHandler([&](std::string_view, LogType) {
        // Threaded handlers run on the thread that logs, so their state needs a lock; mainCalls
        // changes on the main thread alone and needs none.
        std::lock_guard lock(mutex);
        ++threadedCalls;
    });
    std::thread worker([] { Debug::LogWarning("from a worker"); });
    worker.join();
    Debug::Log("from main");
    Debug::RemoveHandler(mainOnly);
    Debug::RemoveHandler(anyThread);
    // The worker's warning is not passed on later either: the main-only handler counts one
    // message, the threaded one both.
    EXPECT_EQ(mainCalls, 1);
    EXPECT_EQ(threadedCalls, 2);
}

// A long run's log never grows past its cap: the full file moves aside and only the newest few are kept.
TEST(Debug, TheLogFileHasEveryLevelAndIsRotatedPastItsCap) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tapcast-log-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "tapcast.log").string();
    std::string error;
    ASSERT_TRUE(Debug::OpenLogFile(path, 400, 2, &error)) << error;
    Debug::SetEchoLevel(LogType::Error);  // the terminal shows errors only; the file still gets everything
    Debug::Log("first info line");
    Debug::LogWarning("first warning line");
    // The filler text alone is 10 * 13 + 90 * 14 = 1390 bytes, more than the 1200 that three files
    // of 400 can hold, so the oldest lines must be dropped.
    for (int i = 0; i < 100; ++i) Debug::Log("filler line " + std::to_string(i));
    Debug::LogError("last line");
    Debug::CloseLogFile();
    Debug::SetEchoLevel(LogType::Log);
    Debug::Log("after closing");

    std::string current;
    ASSERT_TRUE(engine::Files::Read(path, current));
    EXPECT_NE(current.find("error: last line"), std::string::npos) << current;
    EXPECT_EQ(current.find("after closing"), std::string::npos);
    std::string older;
    ASSERT_TRUE(engine::Files::Read(path + ".1", older));
    EXPECT_NE(older.find("info: filler line"), std::string::npos) << older;
    EXPECT_TRUE(fs::exists(path + ".2"));
    EXPECT_FALSE(fs::exists(path + ".3")) << "only two old files are kept";
    // A file may not pass the cap even by one line, so the rotation has to come before the write
    // that would overflow.
    for (const std::string& p : {path, path + ".1", path + ".2"}) EXPECT_LE(fs::file_size(p), 400u) << p;

    // The parent folder does not exist, and opening the log reports that instead of creating it.
    EXPECT_FALSE(Debug::OpenLogFile((dir / "missing" / "tapcast.log").string(), 400, 2, &error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(dir);
}

TEST(Debug, LevelNamesParse) {
    LogType level = LogType::Log;
    EXPECT_TRUE(Debug::ParseLevel("warning", level));
    EXPECT_EQ(level, LogType::Warning);
    EXPECT_TRUE(Debug::ParseLevel("error", level));
    EXPECT_EQ(level, LogType::Error);
    EXPECT_TRUE(Debug::ParseLevel("info", level));
    EXPECT_EQ(level, LogType::Log);
    // Names match whole and in lower case, so neither a capital nor a shortened form is accepted.
    for (const char* bad : {"", "Info", "debug", "warn"}) EXPECT_FALSE(Debug::ParseLevel(bad, level)) << bad;
}

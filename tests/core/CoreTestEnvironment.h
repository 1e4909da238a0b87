#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/GameBoot.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/WebRequest.h"
#include "support/LogCapture.h"

// A fresh data folder with an open preference store, the game's components registered, and the log
// lines written during the test.
class CoreTestEnvironment : public ::testing::Test {
  protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() /
                  ("tapcast-core-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine::Application::SetPersistentDataPath(dataDir.string());
        std::string error;
        ASSERT_TRUE(engine::Preferences::Open((dataDir / "prefs.sqlite").string(), &error)) << error;
        engine::Debug::MarkMainThread();
        log.Clear();
        RegisterGameComponents();
    }

    void TearDown() override {
        // The test's objects go while the fixture they report into still exists.
        engine::Runtime::ResetForTests();
        engine::Preferences::Close();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    // Runs frames of 1/60 s for this many game seconds.
    // Game seconds, 60 frames each. Before each frame the requests on the wire end (a local server's answer
    // or its failure), so an answer comes in the next frame however busy the machine is.
    static void Run(double seconds) {
        const auto frames = static_cast<int64_t>(std::llround(seconds * 60.0));
        for (int64_t i = 0; i < frames; ++i) {
            EXPECT_TRUE(engine::WebRequest::WaitUntilIdle(60.0)) << "the requests on the wire end";
            engine::Runtime::Step(1.0 / 60.0);
        }
    }

    bool Logged(engine::LogType type, std::string_view part) const { return log.Has(type, part); }

    std::filesystem::path dataDir;
    testsupport::LogCapture log;  // the lines written during the test
};

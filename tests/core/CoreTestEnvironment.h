#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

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
        logToken = engine::Debug::AddHandler([this](std::string_view message, engine::LogType type) {
            log.emplace_back(type, std::string(message));
        });
        RegisterGameComponents();
    }

    void TearDown() override {
        engine::Debug::RemoveHandler(logToken);
        engine::Preferences::Close();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    // Runs frames of 1/60 s for this many game seconds.
    static void Run(double seconds) { engine::Runtime::Run(seconds, 1.0 / 60.0); }

    bool Logged(engine::LogType type, std::string_view part) const {
        for (const auto& [t, m] : log)
            if (t == type && m.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path dataDir;
    std::vector<std::pair<engine::LogType, std::string>> log;
    int logToken = 0;
};

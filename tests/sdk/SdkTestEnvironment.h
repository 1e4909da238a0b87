#pragma once

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Preferences.h"

namespace sdktest {

// A private data folder with an open preference store, and the log captured by level.
class SdkTestEnvironment {
public:
    SdkTestEnvironment() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tapcast-sdk-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        dir_ = pattern;
        engine::Application::ResetForTests();
        engine::Application::SetPersistentDataPath(dir_);
        std::string error;
        EXPECT_TRUE(engine::Preferences::Open(dir_ + "/prefs.sqlite", &error)) << error;
        engine::Debug::SetEchoLevel(std::getenv("SDK_TEST_LOG") ? engine::LogType::Log : engine::LogType::Error);
        token_ = engine::Debug::AddThreadedHandler([this](std::string_view m, engine::LogType t) {
            std::lock_guard<std::mutex> guard(lock_);
            log_.push_back({t, std::string(m)});
        });
    }
    ~SdkTestEnvironment() {
        engine::Debug::RemoveHandler(token_);
        engine::Preferences::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    const std::string& dir() const { return dir_; }

    std::vector<std::string> Lines(engine::LogType type) const {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<std::string> out;
        for (const auto& [t, m] : log_) {
            if (t == type) out.push_back(m);
        }
        return out;
    }
    bool Logged(std::string_view part) const {
        std::lock_guard<std::mutex> guard(lock_);
        for (const auto& entry : log_) {
            if (entry.second.find(part) != std::string::npos) return true;
        }
        return false;
    }
    int CountLogged(std::string_view part) const {
        std::lock_guard<std::mutex> guard(lock_);
        int n = 0;
        for (const auto& entry : log_) n += entry.second.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    std::string dir_;
    int token_ = 0;
    mutable std::mutex lock_;
    std::vector<std::pair<engine::LogType, std::string>> log_;
};

}  // namespace sdktest

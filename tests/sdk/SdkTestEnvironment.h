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
#include "engine/Runtime.h"
#include "support/LogCapture.h"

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
        engine::Debug::SetEchoLevel(std::getenv("SDK_TEST_LOG") ? engine::LogType::Log
                                                                : engine::LogType::Error);
        log_.Clear();
    }
    ~SdkTestEnvironment() {
        engine::Runtime::ResetForTests();
        engine::Preferences::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    const std::string& dir() const { return dir_; }

    std::vector<std::string> Lines(engine::LogType type) const { return log_.Texts(type); }
    bool Logged(std::string_view part) const { return log_.Has(part); }
    int CountLogged(std::string_view part) const { return log_.Count(part); }

  private:
    std::string dir_;
    // From every thread: the SDK's callbacks log from theirs.
    testsupport::LogCapture log_{testsupport::LogCapture::Threads::Any};
};

}  // namespace sdktest

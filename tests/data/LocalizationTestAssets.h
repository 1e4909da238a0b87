#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/Application.h"
#include "engine/Runtime.h"
#include "engine/WebRequest.h"

// A temporary assets folder for the localization suites, with the device language set through the locale;
// the locale the process had is put back afterwards, so a language set here never reaches a later test.
class LocalizationAssets {
  public:
    LocalizationAssets() {
        if (const char* old = std::getenv("LC_ALL")) oldLocale = old;
        std::string pattern = (std::filesystem::temp_directory_path() / "tapcast-loc-XXXXXX").string();
        if (::mkdtemp(pattern.data())) base = pattern;
        engine::Application::ResetForTests();
        engine::Application::SetAssetsPath(base + "/assets");
        engine::Application::SetPersistentDataPath(base + "/data");
        DeviceLanguage("en_US.UTF-8");
    }
    ~LocalizationAssets() {
        if (oldLocale)
            ::setenv("LC_ALL", oldLocale->c_str(), 1);
        else
            ::unsetenv("LC_ALL");
        std::error_code ec;
        std::filesystem::remove_all(base, ec);
    }
    LocalizationAssets(const LocalizationAssets&) = delete;
    LocalizationAssets& operator=(const LocalizationAssets&) = delete;

    void Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = std::filesystem::path(base) / "assets" / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    static void DeviceLanguage(const char* locale) { ::setenv("LC_ALL", locale, 1); }

    // Runs frames until the condition holds; before each frame it waits for the requests on the wire to
    // end, so an answer reaches its download routine within a frame or two however busy the machine is.
    template <typename Pred>
    static bool PumpUntil(Pred done) {
        for (int frame = 0; frame < 100 && !done(); ++frame) {
            if (!engine::WebRequest::WaitUntilIdle(60.0)) break;
            engine::Runtime::Step(0.02);
        }
        return done();
    }

    std::string base;
    std::optional<std::string> oldLocale;
};

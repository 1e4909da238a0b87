// Where the SDK's version is read from, and the SDK's own test-suite host.
#include "sdk/Scripts/KestrovaSDKConstants.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SdkTestEnvironment.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Runtime.h"

using Kestrova::KestrovaSDKConstants;

TEST(KestrovaSDKConstants, TheVersionComesFromACopysTextOrThePackagesManifest) {
    const struct {
        const char* what;
        const char* file;  // under the assets folder; nothing when empty
        const char* text;
        bool copy;
        const char* version;
    } cases[] = {
        {"a copy", "Kestrova/Ads/Editor/SdkVersion.txt", "  4.12.0\n", true, "4.12.0"},
        {"a copy without its text", "Kestrova/Ads/Editor/other.txt", "4.12.0", true, "Unknown"},
        {"a package", "Packages/com.kestrova.sdk/package.json",
         "{\n  \"name\": \"com.kestrova.sdk\",\n  \"version\": \"3.7.1-beta\",\n  \"unity\": \"1\"\n}\n",
         false, "3.7.1"},
        {"a manifest without a version", "Packages/com.kestrova.sdk/package.json", "{\"name\": \"x\"}", false,
         "Unknown"},
        {"nothing at all", "", "", false, "Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sdktest::SdkTestEnvironment env;
        const std::filesystem::path assets = std::filesystem::path(env.dir()) / "assets";
        std::filesystem::create_directories(assets);
        engine::Application::SetAssetsPath(assets.string());
        if (*c.file) {
            std::filesystem::create_directories((assets / c.file).parent_path());
            std::ofstream(assets / c.file) << c.text;
        }
        EXPECT_EQ(KestrovaSDKConstants::IsSubmodule(), c.copy);
        EXPECT_EQ(KestrovaSDKConstants::SDK_VERSION(), c.version);
        EXPECT_EQ(KestrovaSDKConstants::PATH_ANDROID_PLUGINS(),
                  (assets / (c.copy ? "Kestrova/Ads" : "Packages/com.kestrova.sdk")).string() +
                      "/Plugins/Android/");
    }
}

TEST(KestrovaTestSuite, OneSuiteIsFoundOrMade) {
    sdktest::SdkTestEnvironment env;
    Kestrova::KestrovaTestSuite* made = Kestrova::KestrovaTestSuite::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Kestrova::KestrovaTestSuite::Instance(), made);
    made->AddButton("Nothing", [] { FAIL() << "the SDK's suite keeps no buttons"; });
    made->Clear();
    engine::Destroy(made->gameObject());
    engine::Runtime::Step(0.02);
}

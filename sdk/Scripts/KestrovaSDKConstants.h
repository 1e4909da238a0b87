#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/ReflectComponent.h"

namespace Kestrova {

// Where the SDK's own files lie under the assets folder, its compile switches and its version.
class KestrovaSDKConstants {
  public:
    static constexpr std::string_view PackageId = "com.kestrova.sdk";
    // The switches a build may define to shape the SDK.
    static constexpr std::array<std::string_view, 11> Defines = {"USE_FACEBOOK",
                                                                 "USE_FIREBASE",
                                                                 "USE_FIREBASE_EVENTS",
                                                                 "USE_ADJUST",
                                                                 "SDK_AMPLITUDE_DONT_INCREASE_SESSION",
                                                                 "USE_AMPLITUDE_SESSIONS",
                                                                 "USE_FACEBOOK_EVENTS",
                                                                 "DISABLE_ADS",
                                                                 "CUSTOM_NETWORK_LIST",
                                                                 "USE_GDPR_EXTENDED_SCENE",
                                                                 "USE_VELLITUNE"};

    // The SDK was copied in as "Kestrova/Ads" under the assets folder rather than shipped as a package.
    static bool IsSubmodule();
    // "<assets>/Kestrova/Ads" for a copy, else "<assets>/Packages/com.kestrova.sdk".
    static std::string PATH_TO_LIB();
    static std::string PATH_ANDROID_PLUGINS();
    // A copy's "Editor/SdkVersion.txt", trimmed; a package's "version" from its package.json, digits and
    // dots only; "Unknown" when neither says.
    static std::string SDK_VERSION();
};

// The SDK's own test-button host. The game's developer suite has the buttons; this one keeps none.
class KestrovaTestSuite : public engine::Component {
  public:
    TAPCAST_FIELDS(KestrovaTestSuite, engine::Component)

    // The scene's suite, or a new one on a new object kept across scene loads.
    static KestrovaTestSuite* Instance();
    void AddButton(const std::string& /*title*/, const std::function<void()>& /*callback*/) {}
    void Clear() {}
};

// Hands the engine's log to a phone's own console. The desktop's log already reaches the terminal, so the
// handlers keep quiet here; nothing calls Init.
class IosLogger {
  public:
    static void Init();
    static void Log(std::string_view condition, std::string_view stackTrace, int type);
    static void Print(std::string_view message);

  private:
    static inline int token_ = 0;
};

}  // namespace Kestrova

#pragma once

namespace Kestrova {

// The SDK's own first scene: one object carrying the plugin. Registers it (call it before any other
// scene, so it gets build index 0) together with the desktop stand-ins of the phone libraries it calls.
inline constexpr const char* kSdkSceneName = "KestrovaSDK";
void RegisterSdkScene();

}  // namespace Kestrova

#pragma once

#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/JavaBridge.h"

namespace Kestrova::BuzzBridge {

// The bridge to the native vibration plugin; applies the player's vibration setting.
class Vibrator : public engine::Component {
  public:
    static constexpr const char* PluginClass = "org.kestrova.buzzbridge.BuzzBridge";
    static inline engine::Ref<Vibrator> instance;
    std::unique_ptr<platform::JavaClass> myClass;

    // Creates the persistent "BuzzBridge" object once (the loading scene calls it after the first scene).
    static void Init();
    static bool isEnabled();
    // Vibrates for this long when above 0 ms and vibration is on; never waits for the plugin.
    static void Vibrate(int64_t milliseconds);
    static void Cancel();
};

}  // namespace Kestrova::BuzzBridge

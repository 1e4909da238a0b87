/*
 * Puts recording handlers in place of the Java plugin's "vibrate" and "cancel" methods and checks
 * which Vibrator calls get through to them. The handlers are registered before Init, so any call
 * from then on lands in the list.
 */
#include "data/helpers/Vibrator.h"

#include <gtest/gtest.h>

#include "core/CustomePlayerSettings.h"
#include "engine/Preferences.h"

using Kestrova::BuzzBridge::Vibrator;

TEST(Vibrator, OnlyPositiveDurationsWithVibrationOnReachThePlugin) {
    // Clears stored settings first, because the 100 ms call below must go through before the test
    // has touched the vibration setting.
    engine::Preferences::DeleteAll();
    std::vector<std::string> calls;
    platform::JavaBridge::Register(Vibrator::PluginClass, "vibrate", [&](const platform::JavaCall& call) {
        // Both at() and get throw when the argument is absent or is not an int64_t, so a changed
        // call signature cannot pass unseen.
        calls.push_back("vibrate " + std::to_string(std::get<int64_t>(call.args.at(0))));
        return platform::JavaValue{};
    });
    platform::JavaBridge::Register(Vibrator::PluginClass, "cancel", [&](const platform::JavaCall&) {
        calls.push_back("cancel");
        return platform::JavaValue{};
    });
    Vibrator::Init();
    for (int64_t ms : {0, -5, 100}) Vibrator::Vibrate(ms);
    Vibrator::Cancel();
    CustomePlayerSettings::SetVibration(false);
    Vibrator::Vibrate(100);
    Vibrator::Cancel();
    // Of 0, -5 and 100 just the last is forwarded. The single "cancel" is the one made while
    // vibration was on; the later Vibrate and Cancel leave no entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"vibrate 100", "cancel"}));
    EXPECT_EQ(Vibrator::instance->gameObject()->name(), "BuzzBridge");
}

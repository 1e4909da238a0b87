/*
 * Checks the parsing of key=value strings, the idle event timed by engine steps, and the property
 * sets built for two analytics targets. The idle test counts events through the debug log, so it
 * depends on the exact log text.
 */
#include "services/AnaliticsSettings.h"

#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "services/Analitics.h"

// The second "a" is ignored, and "c" is left out because it has no "=".
TEST(AnaliticsSettings, SplitStringKeepsTheFirstValueOfAKey) {
    const auto pairs = AnaliticsSettings::SplitString("a=1&b=2&a=3&c");
    EXPECT_EQ(pairs, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
}

TEST(AnaliticsSettings, TheIdleEventComesAfterEachFullPeriodWithoutOwnServiceEvents) {
    engine::Preferences::DeleteAll();
    int idle = 0;
    const int token = engine::Debug::AddThreadedHandler([&idle](std::string_view m, engine::LogType) {
        if (m == "LogVellituneEvent: 2min_noevents") ++idle;
    });
    AnaliticsSettings* settings = AnaliticsSettings::EnsureInstance();
    // Fifty steps make one second. The purchase at 119 s restarts the count; 119 + 2 = 121 s after
    // it one idle event has come, and at 121 + 120 = 241 s the second.
    for (int i = 0; i < 119 * 50; ++i) engine::Runtime::Step(0.02);
    EXPECT_EQ(idle, 0);
    Analitics::HardPurchase(Data::HardPlace::MoneyBox, 5.0);  // an own-service event postpones it
    for (int i = 0; i < 119 * 50; ++i) engine::Runtime::Step(0.02);
    EXPECT_EQ(idle, 0);
    for (int i = 0; i < 2 * 50; ++i) engine::Runtime::Step(0.02);
    EXPECT_EQ(idle, 1);
    for (int i = 0; i < 120 * 50; ++i) engine::Runtime::Step(0.02);
    EXPECT_EQ(idle, 2);
    // The handler refers to the local idle, so it must go before the test returns.
    engine::Debug::RemoveHandler(token);
    engine::DestroyImmediate(settings->gameObject());
}

TEST(AnaliticsSettings, PropertySetsWithoutConsentLeaveTheNicknameOut) {
    const auto amplitude = AnaliticsSettings::GetPropertyDictionary();
    const auto own = AnaliticsSettings::GetVellitunePropertyDictionary();
    EXPECT_EQ(amplitude.size(), 33u);  // the 34 less the nickname
    EXPECT_EQ(own.size(), 30u);
    EXPECT_FALSE(own.contains("player_nickname"));
    EXPECT_EQ(own.back(), false);  // "dev_build" comes last
    EXPECT_EQ(amplitude.begin().key(), "dev_build");
}

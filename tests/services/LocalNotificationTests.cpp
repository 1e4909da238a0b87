/*
 * Checks what LocalNotification sends over the Java bridge and what it makes of the answers. The
 * fixture registers recording handlers for sending and cancelling, so a test reads the arguments
 * by position from calls; the launch queries are fed by handlers the test registers itself. The
 * last test runs the NotificatorExample bench through the same recorder.
 */
#include "services/LocalNotification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/JavaBridge.h"
#include "services/NotificatorExample.h"

namespace {

using platform::JavaBridge;
using platform::JavaCall;
using platform::JavaValue;

class LocalNotificationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Empties the bridge first, so handlers from earlier tests do not answer here. TearDown
        // empties it again because the handlers capture this fixture.
        JavaBridge::Clear();
        for (const char* member : {"SendNotification", "CancelNotification"})
            JavaBridge::Register(LocalNotification::fullClassName, member, [this](const JavaCall& call) {
                calls.push_back(call);
                return JavaValue{};
            });
    }
    void TearDown() override { JavaBridge::Clear(); }
    std::vector<JavaCall> calls;
};

// Ids are folded into 0 to 31, the range that CancelAllNotifications walks with one call per id. A
// negative id wraps upwards: -33 % 32 is -1 in C++, and adding 32 gives 31. An id kept outside the
// range could not be reached by cancelling all, so the caller gets the folded id back.
TEST_F(LocalNotificationTest, EveryIdLandsInTheRangeThatCancellingReaches) {
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {5, 5}, {33, 1}, {-1, 31}, {-33, 31}, {-32, 0}};
    for (const auto& [id, kept] : cases) {
        calls.clear();
        EXPECT_EQ(
            LocalNotification::SendNotification(id, 3600, "t", "m", LocalNotification::AndroidSmallIcon::Lamp,
                                                "icon", "moneybox", true, false),
            kept)
            << id;
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(calls[0].args.size(), 11u);
        EXPECT_EQ(std::get<int>(calls[0].args[0]), kept);
        // The delay goes in as seconds and crosses the bridge as a 64-bit count: 3600 * 1000 =
        // 3600000.
        EXPECT_EQ(std::get<int64_t>(calls[0].args[1]), 3600000) << "milliseconds";
        EXPECT_EQ(std::get<std::string>(calls[0].args[3]), std::get<std::string>(calls[0].args[6]));
        EXPECT_EQ(std::get<std::string>(calls[0].args[9]), "moneybox");
    }
    calls.clear();
    LocalNotification::CancelAllNotifications();
    ASSERT_EQ(calls.size(), 32u);
    for (int id = 0; id < 32; ++id) EXPECT_EQ(std::get<int>(calls[id].args[0]), id);
}

// Walks the launch query through its stages: no activity, an activity whose getIntent throws, and
// an intent whose extras hold odd text. At no stage may an exception reach the caller.
TEST_F(LocalNotificationTest, AnUnreadableOrHostileLaunchGivesTheDefaults) {
    EXPECT_FALSE(LocalNotification::IsLaunchedFromNotification()) << "no activity on the desktop";
    EXPECT_EQ(LocalNotification::GetNotificationKey(), "");

    JavaBridge::Register("com.corvel.player.CorvelPlayerActivity", "currentActivity", [](const JavaCall&) {
        return platform::ToJava(platform::JavaObject::Make("android.app.Activity"));
    });
    JavaBridge::Register("android.app.Activity", "getIntent", [](const JavaCall&) -> JavaValue {
        throw platform::JavaException("the intent is gone");
    });
    EXPECT_FALSE(LocalNotification::IsLaunchedFromNotification());
    EXPECT_EQ(LocalNotification::GetLaunchNotificationTime(), 0);

    // Registering the same member again replaces the throwing handler from above.
    JavaBridge::Register("android.app.Activity", "getIntent", [](const JavaCall&) {
        return platform::ToJava(platform::JavaObject::Make("android.content.Intent"));
    });
    JavaBridge::Register("android.content.Intent", "getStringExtra", [](const JavaCall& call) -> JavaValue {
        const std::string name = std::get<std::string>(call.args[0]);
        if (name == "key") return std::string("day_7\n\x1b[31m") + std::string(200, 'x');
        return std::string("12ab");
    });
    // The extra holds a newline, an escape character and 200 more letters. What comes back still
    // starts with day_7, keeps only printable ASCII and fits into kMaxKeyLength.
    const std::string key = LocalNotification::GetNotificationKey();
    EXPECT_EQ(key.rfind("day_7", 0), 0u);
    EXPECT_LE(key.size(), LocalNotification::kMaxKeyLength);
    for (const char c : key) EXPECT_TRUE(c >= 0x20 && c < 0x7F);
    // "12ab" gives 0 and not 12, so a number followed by other characters is refused as a whole.
    EXPECT_EQ(LocalNotification::GetLaunchNotificationTime(), 0) << "not a number";
}

}  // namespace

namespace {

// Despite its name NotifyIn1Minute asks for 30 s, which arrives as 30000 ms.
TEST_F(LocalNotificationTest, TheExampleBenchSendsInThirtySecondsAndCancelsWhatItSent) {
    // The fixture records only sending and cancelling, so ClearAll needs its own handler to show
    // up in calls.
    JavaBridge::Register(LocalNotification::fullClassName, "ClearAll", [this](const JavaCall& call) {
        calls.push_back(call);
        return JavaValue{};
    });
    NotificatorExample bench;
    bench.NotifyIn1Minute();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::get<int64_t>(calls[0].args[1]), 30000);
    EXPECT_EQ(std::get<std::string>(calls[0].args[2]), "NotificatorExample title");
    EXPECT_EQ(std::get<int>(calls[0].args[4]), static_cast<int>(LocalNotification::AndroidSmallIcon::Cat));
    EXPECT_EQ(std::get<std::string>(calls[0].args[9]), "keyForNotification!");
    bench.CancelNotification();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].member, "CancelNotification");
    // The bench cancels by the id it remembered from sending, so the two have to match.
    EXPECT_EQ(std::get<int>(calls[1].args[0]), bench.lastNotificationId());
    bench.CancelAllNotification();
    // One send, one cancel and then one call for each of the 32 ids.
    EXPECT_EQ(calls.size(), 2u + 32u);
    bench.ClearNotifications();
    EXPECT_EQ(calls.back().member, "ClearAll");
}

}  // namespace

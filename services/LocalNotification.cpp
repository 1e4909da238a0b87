/*
 * Passes notification requests to the Java plugin as static calls by class name, and reads back
 * from the activity's intent how the game was launched. Ids are folded into a fixed range on both
 * sending and cancelling, so the two agree on the slot. A Java exception does not leave these
 * methods: it is logged, and the launch readers then answer with false, zero or an empty key.
 */
#include "services/LocalNotification.h"

#include "engine/Debug.h"
#include "platform/JavaBridge.h"

namespace {

// The extras of the intent that started the main activity; null without one.
platform::JavaObject LaunchIntent() {
    using platform::JavaClass;
    using platform::JavaObject;
    // A Java exception raised here passes through to the launch readers, which call this inside
    // their own try blocks.
    const JavaObject activity =
        JavaClass("com.corvel.player.CorvelPlayerActivity").GetStatic<JavaObject>("currentActivity");
    if (activity.IsNull()) return JavaObject();
    return activity.Call<JavaObject>("getIntent");
}

}  // namespace

int LocalNotification::NotificationId(int id) {
    // The remainder keeps the sign of id in C++, hence the correction below: 35 gives 3, while -1
    // gives -1 and then 31. Ids 32 apart share a slot, so 1 and 33 stand for the same
    // notification.
    const int r = id % kIdCount;
    return r < 0 ? r + kIdCount : r;
}

int LocalNotification::SendNotification(int id, int64_t delayInSec, const std::string& title,
                                        const std::string& message, AndroidSmallIcon smallIcon,
                                        const std::string& bigIcon, const std::string& key, bool sound,
                                        bool vibrate) {
    const int kept = NotificationId(id);
    try {
        // The delay goes over in milliseconds, 30 s as 30000, and the message fills two places of
        // the argument list. The order and types of the arguments must match the Java method.
        platform::JavaClass(fullClassName)
            .CallStatic("SendNotification", kept, delayInSec * 1000, title, message,
                        static_cast<int>(smallIcon), bigIcon, message, sound, vibrate, key,
                        mainActivityClassName);
    } catch (const platform::JavaException& e) {
        engine::Debug::LogError(std::string("LocalNotification: the plugin refused a notification: ") +
                                e.what());
    }
    engine::Debug::Log("Send android notification " + std::to_string(kept));
    // Returned after a refusal too, so the id does not prove that anything was scheduled.
    return kept;
}

void LocalNotification::CancelNotification(int id) {
    try {
        // Folding twice changes nothing (33 gives 1, and 1 stays 1), so both the caller's own id
        // and the one SendNotification returned work.
        platform::JavaClass(fullClassName).CallStatic("CancelNotification", NotificationId(id));
    } catch (const platform::JavaException& e) {
        engine::Debug::LogError(std::string("LocalNotification: cancelling failed: ") + e.what());
    }
}

void LocalNotification::CancelAllNotifications() {
    // Each id has its own call and try block, so one failure does not keep the rest from being
    // cancelled.
    for (int id = 0; id < kIdCount; ++id) CancelNotification(id);
}

void LocalNotification::ClearAllNotifications() {
    try {
        platform::JavaClass(fullClassName).CallStatic("ClearAll");
    } catch (const platform::JavaException& e) {
        engine::Debug::LogError(std::string("LocalNotification: clearing failed: ") + e.what());
    }
}

bool LocalNotification::IsLaunchedFromNotification() {
    try {
        const platform::JavaObject intent = LaunchIntent();
        if (intent.IsNull()) return false;
        // The last argument is the answer when the intent has no such extra, as in a start from
        // the launcher.
        return intent.Call<bool>("getBooleanExtra", std::string("fromNotification"), false);
    } catch (const platform::JavaException& e) {
        engine::Debug::LogWarning(std::string("LocalNotification: the launch could not be read: ") +
                                  e.what());
        return false;
    }
}

int64_t LocalNotification::GetLaunchNotificationTime() {
    try {
        const platform::JavaObject intent = LaunchIntent();
        if (intent.IsNull()) return 0;
        const std::string text = intent.Call<std::string>("getStringExtra", std::string("notificationTime"));
        // Digits alone pass: "-5" gives 0, and so does "12a", which stoll by itself would read as
        // 12.
        if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
            return 0;
        return std::stoll(text);
    } catch (const platform::JavaException& e) {
        engine::Debug::LogWarning(std::string("LocalNotification: the launch could not be read: ") +
                                  e.what());
        return 0;
    }
}

std::string LocalNotification::GetNotificationKey() {
    std::string key;
    try {
        const platform::JavaObject intent = LaunchIntent();
        if (intent.IsNull()) return {};
        key = intent.Call<std::string>("getStringExtra", std::string("key"));
    } catch (const platform::JavaException& e) {
        engine::Debug::LogWarning(std::string("LocalNotification: the launch could not be read: ") +
                                  e.what());
        return {};
    }
    std::string clean;
    for (const char c : key) {
        // The cap counts the characters kept, so dropped ones do not use up any of the 64.
        if (clean.size() >= kMaxKeyLength) break;
        // Bytes of 0x80 and above fail whether char is signed (they are negative) or unsigned
        // (they exceed 0x7F), so accented letters vanish along with control characters.
        if (c >= 0x20 && c < 0x7F) clean += c;
    }
    return clean;
}

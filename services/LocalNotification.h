#pragma once

#include <cstdint>
#include <string>

// The phone's notification plugin as the game calls it, by its Java class name through the bridge.
class LocalNotification {
  public:
    static inline std::string fullClassName = "com.kestrova.notifications.CorvelNotificationManager";
    static inline std::string mainActivityClassName =
        "org.kestrova.kestrovasdkcorvel.KestrovaCorvelSDKActivity";
    static constexpr int kIdCount = 32;
    // The longest key read back from a launch; a longer one is cut.
    static constexpr std::size_t kMaxKeyLength = 64;

    enum class AndroidSmallIcon {
        Cat = 0,
        Done,
        Chest,
        Crystal,
        Flash,
        Info,
        Lamp,
        Plane,
        Tank,
        Target,
        Train
    };

    // The id a notification is kept under: 0..31 for any id, negative ones included, so cancelling the
    // 32 ids always reaches it.
    static int NotificationId(int id);
    // Schedules one after delayInSec seconds; returns the id it is kept under. A failing plugin is logged.
    static int SendNotification(int id, int64_t delayInSec, const std::string& title,
                                const std::string& message, AndroidSmallIcon smallIcon,
                                const std::string& bigIcon, const std::string& key, bool sound, bool vibrate);
    static void CancelNotification(int id);
    // Cancels the ids 0..31 in order.
    static void CancelAllNotifications();
    static void ClearAllNotifications();
    // Whether a notification opened the game; false when the launch cannot be read.
    static bool IsLaunchedFromNotification();
    // The "notificationTime" of the launch as a decimal number; 0 when absent, not a number or unreadable.
    static int64_t GetLaunchNotificationTime();
    // The key of the notification that opened the game, as untrusted text: printable ASCII only, capped;
    // empty when none or when the launch cannot be read.
    static std::string GetNotificationKey();
};

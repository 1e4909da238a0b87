#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The desktop stand-in of the phone's notification plugin: answers the plugin's Java calls, keeps the
// scheduled notifications in "notifications.json" in the data folder (so a person or a test can read
// them), and shows the ones that have come due through the desktop's notification service, when there is
// one (notify-send and a session bus), while the game is not focused.
class LocalNotifications {
  public:
    static constexpr const char* kClassName = "com.kestrova.notifications.CorvelNotificationManager";
    static constexpr const char* kFileName = "notifications.json";

    struct Scheduled {
        int id = 0;
        int64_t dueUnixSeconds = 0;
        std::string title;
        std::string message;
        std::string key;
    };

    // Registers the plugin's "SendNotification", "CancelNotification" and "ClearAll" with the Java bridge.
    static void Register();
    // The schedule as kept on disk (empty when there is none or it cannot be read).
    static std::vector<Scheduled> Pending();
    // Shows and forgets every notification due at nowUnixSeconds; returns how many came due.
    static int ShowDue(int64_t nowUnixSeconds);
    // The device's clock, as a phone's notification service reads it (the clock a script moves).
    static int64_t NowUnixSeconds();
    // The desktop can show notifications: notify-send on the path and a session bus.
    static bool CanShow();

  private:
    static void Save(const std::vector<Scheduled>& pending);
};

}  // namespace platform

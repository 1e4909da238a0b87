#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/ReflectComponent.h"

// A small test bench for the notification plugin, for a developer's scene: it reports how the game was
// launched and has buttons to send, cancel and clear a notification. No game flow uses it.
class NotificatorExample : public engine::Component {
  public:
    // The large icon sent with the test notification (a picture name).
    std::string BigIcon = "notification_icon";
    TAPCAST_FIELDS(NotificatorExample, engine::Component, BigIcon)
    TAPCAST_METHODS(NotificatorExample, engine::Component, NotifyIn1Minute, CancelNotification,
                    CancelAllNotification, ClearNotifications)

    void Start() override;
    // Sends id 0 in 30 s and keeps the id it went under.
    void NotifyIn1Minute();
    void CancelNotification();
    void CancelAllNotification();
    void ClearNotifications();

    int lastNotificationId() const { return lastNotificationId_; }

  private:
    int lastNotificationId_ = 0;
};

/*
 * Exercises the notification wrapper by hand: at start it logs the three launch facts, and its
 * buttons pass straight to LocalNotification. Sending stores the returned id, which the single
 * cancel then uses.
 */
#include "services/NotificatorExample.h"

#include "engine/Debug.h"
#include "services/LocalNotification.h"

void NotificatorExample::Start() {
    engine::Debug::Log("IsLaunchedFromNotification: " +
                       std::string(LocalNotification::IsLaunchedFromNotification() ? "True" : "False"));
    engine::Debug::Log("GetLaunchNotificationTime: " +
                       std::to_string(LocalNotification::GetLaunchNotificationTime()));
    engine::Debug::Log("NotificationKey: " + LocalNotification::GetNotificationKey());
}

void NotificatorExample::NotifyIn1Minute() {
    lastNotificationId_ = LocalNotification::SendNotification(
        0, 30, "NotificatorExample title", "NotificatorExample description",
        LocalNotification::AndroidSmallIcon::Cat, BigIcon, "keyForNotification!", true, false);
}

void NotificatorExample::CancelNotification() {
    // Before a first send the id is its initial 0, the slot the test notification uses, so the
    // call addresses the right one even then.
    LocalNotification::CancelNotification(lastNotificationId_);
}

void NotificatorExample::CancelAllNotification() {
    LocalNotification::CancelAllNotifications();
}

void NotificatorExample::ClearNotifications() {
    LocalNotification::ClearAllNotifications();
}

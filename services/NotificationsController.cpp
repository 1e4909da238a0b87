#include "services/NotificationsController.h"

#include "data/config/Constants.h"
#include "data/localization/Localizator.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "platform/JavaBridge.h"
#include "platform/LocalNotifications.h"
#include "services/LocalNotification.h"

void NotificationsController::Init() {
    engine::DontDestroyOnLoad(gameObject());
    // The desktop's stand-in answers the plugin's calls unless something else already does.
    if (!platform::JavaBridge::IsRegistered(LocalNotification::fullClassName, "SendNotification"))
        platform::LocalNotifications::Register();
    // The game starts in the foreground: a return after the player left, so what was scheduled on leaving
    // is called off, as each later return does. A window may report its first focus as well; cancelling
    // twice changes nothing.
    OnApplicationFocus(true);
}

void NotificationsController::OnApplicationFocus(bool focused) {
    focused_ = focused;
    if (!focused) {
        engine::Debug::Log("Notifications: Set Notifications");
        NotificationForFullMoneyBox();
        After24Hour();
        NotificationAfterManyDays();
    } else {
        LocalNotification::CancelAllNotifications();
        engine::Debug::Log("Notifications: CancelAllNotifications");
    }
}

void NotificationsController::Update() {
    // The desktop has no plugin to raise them: while the game is in the background, the ones that come
    // due are shown from here, once a second at most.
    if (focused_ || engine::Time::unscaledTime() < nextDueCheck_) return;
    nextDueCheck_ = engine::Time::unscaledTime() + 1.0;
    (void)platform::LocalNotifications::ShowDue(platform::LocalNotifications::NowUnixSeconds());
}

void NotificationsController::SetNotification(int id, int64_t time, const std::string& textLocalizeKey,
                                              const std::string& key) {
    using Kestrova::Localization::Localizator;
    const std::string title = Localizator::localized("notification_title_" + std::to_string(id));
    const std::string text = Localizator::localized(textLocalizeKey);
    (void)LocalNotification::SendNotification(id, time, title, text,
                                              LocalNotification::AndroidSmallIcon::Lamp,
                                              notificationIcoTexture2D, key, true, false);
}

void NotificationsController::After24Hour() {
    SetNotification(1, kDay, "notification_text_1", "day_1");
}

void NotificationsController::NotificationForFullMoneyBox() {
    const int delay = Data::Constants::OfflineBonusNotifTime();
    if (delay > 0) SetNotification(2, delay, "notification_text_2", "moneybox");
}

void NotificationsController::NotificationAfterManyDays() {
    static constexpr int kDays[] = {3, 7, 10};
    for (int i = 0; i < 3; ++i)
        SetNotification(3 + i, kDays[i] * kDay, "notification_text_" + std::to_string(3 + i),
                        "day_" + std::to_string(kDays[i]));
}

#pragma once

#include <cstdint>
#include <string>

#include "engine/ReflectComponent.h"

// Calls the player back: when the game loses focus it schedules the day-1, money-box, day-3, day-7 and
// day-10 notifications; when it comes back it cancels them all.
class NotificationsController : public engine::Component {
  public:
    // The large icon of every notification (a sprite name; the plugin gets it as it is).
    std::string notificationIcoTexture2D = "notification_icon";
    TAPCAST_FIELDS(NotificationsController, engine::Component, notificationIcoTexture2D)

    static constexpr int64_t kDay = 86400;

    // Keeps the controller for the rest of the process.
    void Init();
    void Start() override { Init(); }
    void OnApplicationFocus(bool focused) override;
    void Update() override;

    void SetNotification(int id, int64_t time, const std::string& textLocalizeKey, const std::string& key);
    void After24Hour();
    void NotificationForFullMoneyBox();
    void NotificationAfterManyDays();

  private:
    bool focused_ = true;
    double nextDueCheck_ = 0.0;
};

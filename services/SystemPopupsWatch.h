#pragma once

#include "engine/ReflectComponent.h"
#include "engine/Routine.h"

// The main screen's two watches for the system popups: the blocking no-connection notice (off while the
// remote "forced_no_internet" is 0, its built-in default) and the once-per-install community invitation.
class SystemPopupsWatch : public engine::Component {
  public:
    static constexpr double kConnectionCheckPeriod = 30.0;
    static constexpr const char* kDiscordShownKey = "IsDiscordPopupShown";
    static constexpr int kDiscordLocation = 1;
    TAPCAST_FIELDS(SystemPopupsWatch, engine::Component)

    void Start() override;
    // One check: opens the notice when the game is offline and no scene change is under way; true when it
    // opened.
    static bool CheckConnection();

  private:
    engine::Routine ConnectionWatch();
    engine::Routine DiscordInvite();
};

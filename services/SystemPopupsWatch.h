#pragma once

#include "engine/ReflectComponent.h"
#include "engine/Routine.h"

// The main screen's developer tools (the cheat button and the log window, only in a developer build) and
// the check of the blocking no-connection notice that the main screen's watch runs.
class SystemPopupsWatch : public engine::Component {
  public:
    static constexpr const char* kDiscordShownKey = "IsDiscordPopupShown";
    TAPCAST_FIELDS(SystemPopupsWatch, engine::Component)

    void Start() override;
    // One check: opens the notice when the game is offline and no scene change is under way; true when it
    // opened.
    static bool CheckConnection();
};

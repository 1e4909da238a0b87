#pragma once

#include "engine/Event.h"

// The guest-streamer event popup's screen flag: while it is on screen the backdrops stay as they are.
class EventPopup {
  public:
    static inline bool OnScreen = false;
    // The player started the event from the popup (its start type and analytics are set).
    static inline engine::Event<> OnStartStreamClickEvent;
};

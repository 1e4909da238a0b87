#pragma once

// The guest-streamer event popup's screen flag: while it is on screen the backdrops stay as they are.
class EventPopup {
  public:
    static inline bool OnScreen = false;
};

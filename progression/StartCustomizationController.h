#pragma once

// The choice of the streamer at the first start.
class StartCustomizationController {
  public:
    // Set by the older record's first-launch set-up; the migration copies it into the save.
    static inline bool isActivateOnStart = false;
};

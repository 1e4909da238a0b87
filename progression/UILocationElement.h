#pragma once

#include "engine/Event.h"

// A cell of the location list.
class UILocationElement {
  public:
    // (old location index, new location index): the player chose another location.
    static inline engine::Event<int, int> OnChangeLocationEvent;
};

#pragma once

#include "engine/Event.h"

namespace engine {

// The platform's warning that memory runs short, and the clean-ups a game may answer it with. A phone
// raises the warning; the desktop has none of its own, so only a caller that knows better raises it.
class Memory {
  public:
    static inline Event<> lowMemory;
    // Caches of assets listen here and drop what nothing holds any more.
    static inline Event<> unloadUnusedAssets;
    // Asks the caches to drop their unused assets; the number of calls so far.
    static void UnloadUnusedAssets();
    // Gives the heap's free pages back to the system.
    static void Collect();
    static int unloadCount();
    static int collectCount();
    static void ResetForTests();
};

}  // namespace engine

#pragma once

#include "engine/Routine.h"

namespace Kestrova::Helpers {

// Shared waits for routines: co_await WaitFor::Second().
struct WaitFor {
    static engine::WaitForFixedUpdate FixedUpdate() { return {}; }
    static engine::WaitForEndOfFrame EndOfFrame() { return {}; }
    // One second of scaled game time.
    static engine::WaitForSeconds Second() { return engine::WaitForSeconds(1.0); }
};

}  // namespace Kestrova::Helpers

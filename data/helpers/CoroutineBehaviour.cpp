/*
 * Starts routines on the shared runner, or hands back an empty handle when none exists.
 */
#include "data/helpers/CoroutineBehaviour.h"

namespace Kestrova::Helpers::Utils {

engine::RoutineHandle CoroutineBehaviour::Run(engine::Routine routine) {
    CoroutineBehaviour* runner = Instance();
    if (runner == nullptr) return {};
    return runner->StartRoutine(std::move(routine));
}

}  // namespace Kestrova::Helpers::Utils

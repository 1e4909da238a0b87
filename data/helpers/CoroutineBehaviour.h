#pragma once

#include "data/helpers/SingletonBehaviour.h"
#include "engine/Routine.h"

namespace Kestrova::Helpers::Utils {

// The persistent routine runner: routines started here outlive scene loads.
class CoroutineBehaviour : public Kestrova::Helpers::Singletons::SingletonBehaviour<CoroutineBehaviour> {
  public:
    static constexpr const char* TypeName = "CoroutineBehaviour";
    static constexpr const char* FullTypeName = "Kestrova.Helpers.Utils.CoroutineBehaviour";
    static engine::RoutineHandle Run(engine::Routine routine);
};

}  // namespace Kestrova::Helpers::Utils

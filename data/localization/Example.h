#pragma once

#include "engine/Component.h"
#include "engine/Reflect.h"

namespace Kestrova::Localization::Example {

// A sample component for trying the translations out: a button bound to ToggleLanguage switches the game
// between English and Russian.
class Example : public engine::Component {
  public:
    // Forces English while the language is Russian, Russian otherwise.
    void ToggleLanguage();

    TAPCAST_FIELDS(Example, engine::Component)
    TAPCAST_METHODS(Example, engine::Component, ToggleLanguage)
};

}  // namespace Kestrova::Localization::Example

#pragma once

#include <functional>
#include <utility>

#include "engine/Event.h"

namespace Kestrova::Helpers::Extensions {

struct ExtensionsCorvelEvent {
    // Adds the call to the event (when there is one), then calls it at once with the initial values,
    // so a listener starts from the current state instead of waiting for the next change.
    template <typename... Args, typename F, typename... Values>
    static void AddListener(engine::Event<Args...>* event, F&& call, Values&&... initialValues) {
        std::function<void(Args...)> fn(std::forward<F>(call));
        if (event != nullptr && fn) event->Add(fn);
        if (fn) fn(std::forward<Values>(initialValues)...);
    }
};

}  // namespace Kestrova::Helpers::Extensions

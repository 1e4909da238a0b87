#pragma once

#include <string>

#include "engine/Event.h"

namespace Kestrova::Helpers::Events {

// Events with arguments of fixed types, bindable from templates as well as from code.
template <typename... T>
using CorvelEventConcrete = engine::Event<T...>;

using CorvelEventBool = engine::Event<bool>;
using CorvelEventInt = engine::Event<int>;
using CorvelEventFloat = engine::Event<float>;
using CorvelEventString = engine::Event<std::string>;

}  // namespace Kestrova::Helpers::Events

#pragma once

#include <string>

#include "engine/Event.h"
#include "engine/Math.h"

namespace Kestrova::Helpers::Events {

// Events with arguments of fixed types, bindable from templates as well as from code.
template <typename... T>
using CorvelEventConcrete = engine::Event<T...>;

using CorvelEventBool = engine::Event<bool>;
using CorvelEventInt = engine::Event<int>;
using CorvelEventFloat = engine::Event<float>;
using CorvelEventString = engine::Event<std::string>;
using CorvelEventVector2 = engine::Event<engine::Vector2>;
using CorvelEventVector2Int = engine::Event<engine::Vector2Int>;
using CorvelEventVector3 = engine::Event<engine::Vector3>;
using CorvelEventVector3Int = engine::Event<engine::Vector3Int>;
using CorvelEventQuaternion = engine::Event<engine::Quaternion>;
using CorvelEventColor = engine::Event<engine::Color>;

}  // namespace Kestrova::Helpers::Events

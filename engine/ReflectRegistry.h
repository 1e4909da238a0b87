#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/Reflect.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace engine::reflect {

// A component class that data may name: how to add one to an object and where its fields are.
struct ComponentType {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    const TypeInfo* fields = nullptr;
    const MethodTable* methods = nullptr;
    // Adds a new component of this class to the object; returns it.
    std::function<Component*(GameObject&)> add;
    // The component seen as its own class (the pointer its field table reads through); null when the
    // component is of another class.
    std::function<void*(Component*)> self;
    // The component seen as the class whose method table `methods` is (it may be a base).
    std::function<void*(Component*)> methodOwner;
    // The first live component of this class on the object, in component order; null when it has none
    // (set with the method table; without it the components are asked one by one).
    std::function<Component*(GameObject&)> first;
};

// Component classes by name. Registration is explicit (RegisterEngineComponents, and the game's own
// registration function), so it survives static-library linking where self-registering globals would not.
class ComponentRegistry {
  public:
    // Adds or replaces the class of this name.
    static void Add(ComponentType type);
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    static std::vector<std::string> Names();

    // Registers T (which declares TAPCAST_FIELDS) under its declared name, or under `name`.
    template <typename T>
    static void Register(std::string_view name = {});
};

}  // namespace engine::reflect

namespace engine {
// Registers every component class of the engine (widgets, layout, ...). Safe to call more than once.
void RegisterEngineComponents();
}  // namespace engine

#pragma once

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/ReflectRegistry.h"

// What a component class with editor fields includes: readers for references ("@Panel/OkButton") into
// Ref<T> fields, events bound in data to named methods, and the registration of the class by name.

namespace engine {

// An event a template can bind to methods of its components (a button's onClick), which code can also
// listen to. Data binds [{"target": "@Path", "component": "Type", "method": "Name", "argument": value}];
// the bound calls run first, in the order written, then the code listeners in the order added.
template <typename... Args>
class BoundEvent {
  public:
    using Token = typename Event<Args...>::Token;

    template <typename F>
    Token AddListener(F&& f) {
        return listeners_.Add(std::forward<F>(f));
    }
    bool RemoveListener(Token token) { return listeners_.Remove(token); }
    // Removes the code listeners; the calls bound in data stay, as the editor set them.
    void RemoveAllListeners() { listeners_.Clear(); }

    void Invoke(Args... args) const {
        const std::vector<Bound> bound = bound_;
        for (const Bound& b : bound) {
            if (b.target) b.call();
        }
        listeners_.Invoke(args...);
    }

    int GetPersistentEventCount() const { return static_cast<int>(bound_.size()); }
    const std::string& GetPersistentMethodName(int index) const {
        return bound_.at(static_cast<std::size_t>(index)).method;
    }
    int listenerCount() const { return static_cast<int>(listeners_.Count()); }

    // Adds a bound call (the template reader does this once the targets exist).
    void AddBound(Component* target, std::string method, std::function<void()> call) {
        bound_.push_back(Bound{Ref<Component>(target), std::move(method), std::move(call)});
    }

  private:
    struct Bound {
        Ref<Component> target;
        std::string method;
        std::function<void()> call;
    };
    std::vector<Bound> bound_;
    Event<Args...> listeners_;
};

namespace reflect {

bool ReadRefPath(const Json& v, std::string& path, std::string& error);
// The same, without copying: the path points into the value.
bool ReadRefPath(const Json& v, std::string_view& path, std::string& error);
// The object at a template path, or an error naming the path.
GameObject* ResolveObject(ReadContext& ctx, const std::string& path, std::string& error);

template <typename T>
struct Codec<Ref<T>> {
    // Sets the field from the object its path names.
    static bool Set(void* field, GameObject* go, std::string_view path, std::string& error) {
        if constexpr (std::is_same_v<T, GameObject>) {
            *static_cast<Ref<T>*>(field) = go;
        } else {
            T* target = go->GetComponent<T>();
            if (target == nullptr) {
                error = "the object at @" + std::string(path) + " has no component of the wanted type";
                return false;
            }
            *static_cast<Ref<T>*>(field) = target;
        }
        return true;
    }

    static bool Read(const Json& v, Ref<T>& out, ReadContext& ctx, std::string& error) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        if (ctx.references != nullptr && !ctx.checkRef) {
            std::string_view at;
            if (!ReadRefPath(v, at, error)) return false;
            ctx.references->push_back(
                PendingRef{&out, at, &Set, ctx.deferred != nullptr ? ctx.deferred->size() : 0});
            return true;
        }
        std::string path;
        if (!ReadRefPath(v, path, error)) return false;
        if (ctx.checkRef) return ctx.checkRef(path, std::type_index(typeid(T)), error);
        if (!ctx.findObject || ctx.deferred == nullptr) {
            error = "a reference can only be read while a template is built";
            return false;
        }
        Ref<T>* field = &out;
        auto findObject = ctx.findObject;
        ctx.deferred->push_back([field, path, findObject](std::string& err) {
            ReadContext inner;
            inner.findObject = findObject;
            GameObject* go = ResolveObject(inner, path, err);
            return go != nullptr && Set(field, go, path, err);
        });
        return true;
    }
};

// Checks one bound call and, when building, binds it; shared by every BoundEvent.
bool ReadBoundCalls(const Json& v, ReadContext& ctx, std::string& error,
                    const std::function<void(Component*, std::string, std::function<void()>)>& add);

template <typename... Args>
struct Codec<BoundEvent<Args...>> {
    static bool Read(const Json& v, BoundEvent<Args...>& out, ReadContext& ctx, std::string& error) {
        BoundEvent<Args...>* event = &out;
        return ReadBoundCalls(v, ctx, error,
                              [event](Component* target, std::string method, std::function<void()> call) {
                                  event->AddBound(target, std::move(method), std::move(call));
                              });
    }
};

template <typename T>
void ComponentRegistry::Register(std::string_view name) {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered");
    static_assert(std::is_same_v<typename T::TapcastFieldsClass, T>,
                  "declare TAPCAST_FIELDS in the class itself");
    ComponentType type;
    type.name = name.empty() ? std::string(T::StaticTypeInfo().name) : std::string(name);
    type.type = std::type_index(typeid(T));
    type.fields = &T::StaticTypeInfo();
    if constexpr (HasMethods<T>) {
        using M = typename T::TapcastMethodsClass;
        type.methods = &T::StaticMethods();
        type.methodOwner = [](Component* c) -> void* {
            T* t = detail::ComponentCast<T>(c);
            return t ? static_cast<void*>(static_cast<M*>(t)) : nullptr;
        };
        type.first = [](GameObject& go) -> Component* { return go.GetComponent<T>(); };
    }
    if constexpr (std::is_base_of_v<Transform, T>) {
        // A transform comes with its object; data names it to set its fields.
        type.add = [](GameObject& go) -> Component* { return dynamic_cast<T*>(go.transform()); };
    } else {
        type.add = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
    }
    type.self = [](Component* c) -> void* { return detail::ComponentCast<T>(c); };
    Add(std::move(type));
}

}  // namespace reflect
}  // namespace engine

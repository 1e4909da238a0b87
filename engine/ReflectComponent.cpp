/*
 * Turns JSON references such as "@Panel/OkButton" and arrays of bound calls into objects and
 * callbacks. ReadBoundCalls has ReadCall validate an entry against the component registry, then
 * either hands the reference to ctx.checkRef or queues a step on ctx.deferred. That queued step
 * finds the target through ResolveObject and attaches the method through BindCall, so targets need
 * not exist while the JSON is being read. When the context carries plans, PlannedCalls keeps the
 * parsed entries and later builds skip the parsing.
 */
#include "engine/ReflectComponent.h"

namespace engine::reflect {

// The order of the tests matters: get_ref needs a string value, and the first character can be
// read only once the string is known not to be empty. A lone "@" is accepted and gives an empty
// path.
bool ReadRefPath(const Json& v, std::string_view& path, std::string& error) {
    if (!v.is_string() || v.get_ref<const std::string&>().empty() ||
        v.get_ref<const std::string&>()[0] != '@') {
        error =
            "expected a reference \"@Path\", got " + (v.is_string() ? v.dump() : std::string(KindName(v)));
        return false;
    }
    // The view points into the string held by v, so it is valid only while v lives unchanged.
    path = std::string_view(v.get_ref<const std::string&>()).substr(1);
    return true;
}

bool ReadRefPath(const Json& v, std::string& path, std::string& error) {
    std::string_view at;
    if (!ReadRefPath(v, at, error)) return false;
    path.assign(at);
    return true;
}

// An unset findObject is reported like an object that was not found. The error is written only on
// failure.
GameObject* ResolveObject(ReadContext& ctx, const std::string& path, std::string& error) {
    GameObject* go = ctx.findObject ? ctx.findObject(path) : nullptr;
    if (go == nullptr) error = "no object at @" + path;
    return go;
}

namespace {

struct Call {
    std::string path;
    const ComponentType* type = nullptr;
    std::string method;
    // Points into the JSON item, so whoever keeps the call longer must copy the value first. Null
    // means the entry has no "argument" key.
    const Json* argument = nullptr;
};

// Errors gain their prefix on the way out: a bad path in the third entry ends up as "[2].target:
// expected a reference ...". An unknown key is refused, so a misspelled member does not pass
// silently.
bool ReadCall(const Json& item, Call& call, std::string& error) {
    if (!item.is_object()) {
        error = "expected an object {target, component, method}, got " + std::string(KindName(item));
        return false;
    }
    for (const auto& [key, value] : item.items()) {
        if (key == "target") {
            if (!ReadRefPath(value, call.path, error)) {
                error = "target: " + error;
                return false;
            }
        } else if (key == "component") {
            if (!value.is_string()) {
                error = "component: expected a string";
                return false;
            }
            call.type = ComponentRegistry::Find(value.get_ref<const std::string&>());
            if (call.type == nullptr) {
                error = "component: unknown component type " + value.dump();
                return false;
            }
        } else if (key == "method") {
            if (!value.is_string()) {
                error = "method: expected a string";
                return false;
            }
            call.method = value.get<std::string>();
        } else if (key == "argument") {
            call.argument = &value;
        } else {
            error = key + ": unknown member";
            return false;
        }
    }
    // Asks for the key instead of testing the path, because the reference "@" leaves a valid empty
    // path.
    if (!item.contains("target")) {
        error = "target: missing";
        return false;
    }
    if (call.type == nullptr) {
        error = "component: missing";
        return false;
    }
    // The method is looked up after the loop because the keys may come in any order and the
    // component type must be known first. There is no component yet, so the owner is null. A
    // missing "method" key arrives here as an empty name.
    void* none = nullptr;
    const MethodInfo* method = call.type->methods ? call.type->methods->Find(call.method, none) : nullptr;
    if (method == nullptr) {
        error = "method: " + call.type->name + " has no bindable method \"" + call.method + "\"";
        return false;
    }
    if (!method->check(call.argument, error)) {
        error = "argument: " + call.type->name + "." + call.method + " " + error;
        return false;
    }
    return true;
}

}  // namespace

namespace {

// Binds a bound call read before to the method of the first component of its class on its target.
bool BindCall(const BoundCallPlans::Call& call, std::size_t i, GameObject* go, std::string& err,
              const std::function<void(Component*, std::string, std::function<void()>)>& add) {
    // Looks the method up again, this time with the real owner. The result is used without a null
    // test because ReadCall has already found this name in the same table.
    const auto bind = [&](Component* c, void* owner) {
        const MethodInfo* method = call.type->methods->Find(call.method, owner);
        add(c, call.method, method->bind(owner, call.argument.get()));
        return true;
    };
    // When `first` is set its answer is final: null leads to the error below, not to a scan. The
    // owner comes from methodOwner because the method table may belong to a base class, whose
    // pointer can differ from c.
    if (call.type->first) {
        if (Component* c = call.type->first(*go)) return bind(c, call.type->methodOwner(c));
    } else {
        for (Component* c : go->GetAllComponents()) {
            if (void* owner = call.type->methodOwner(c)) return bind(c, owner);
        }
    }
    err = "[" + std::to_string(i) + "].target: the object at @" + call.path + " has no " + call.type->name;
    return false;
}

// Reads the calls of a value once; the template keeps them for its later builds.
const std::vector<BoundCallPlans::Call>* PlannedCalls(const Json& v, BoundCallPlans& plans,
                                                      std::string& error) {
    // The key is the address of the value, so the JSON must stay in place and unchanged for as
    // long as the plans are used.
    if (auto it = plans.byValue.find(&v); it != plans.byValue.end()) return &it->second;
    std::vector<BoundCallPlans::Call> calls;
    for (std::size_t i = 0; i < v.size(); ++i) {
        Call call;
        if (!ReadCall(v[i], call, error)) {
            error = "[" + std::to_string(i) + "]." + error;
            return nullptr;
        }
        // The argument is copied into shared ownership, so the plan no longer depends on the item
        // it was read from.
        calls.push_back(
            BoundCallPlans::Call{std::move(call.path), call.type, std::move(call.method),
                                 call.argument ? std::make_shared<Json>(*call.argument) : nullptr});
    }
    // Stored only when every entry was read, so a failed value is parsed again next time. Queued
    // steps keep pointers into this vector; the entry must not be changed or erased while they
    // wait.
    return &plans.byValue.emplace(&v, std::move(calls)).first->second;
}

}  // namespace

bool ReadBoundCalls(const Json& v, ReadContext& ctx, std::string& error,
                    const std::function<void(Component*, std::string, std::function<void()>)>& add) {
    if (!v.is_array()) {
        error = "expected an array of bound calls, got " + std::string(KindName(v));
        return false;
    }
    // Plans serve real builds only. A checking pass, or a context that cannot resolve objects,
    // takes the loop further down, which checks or reports the error.
    if (ctx.boundCalls != nullptr && !ctx.checkRef && ctx.findObject && ctx.deferred != nullptr) {
        const std::vector<BoundCallPlans::Call>* calls = PlannedCalls(v, *ctx.boundCalls, error);
        if (calls == nullptr) return false;
        for (std::size_t i = 0; i < calls->size(); ++i) {
            const BoundCallPlans::Call* call = &(*calls)[i];
            // Captures copies of findObject and add, not ctx, so the step does not rely on the
            // context still existing when it runs.
            ctx.deferred->push_back([call, findObject = ctx.findObject, add, i](std::string& err) {
                ReadContext inner;
                inner.findObject = findObject;
                GameObject* go = ResolveObject(inner, call->path, err);
                if (go == nullptr) {
                    err = "[" + std::to_string(i) + "].target: " + err;
                    return false;
                }
                return BindCall(*call, i, go, err, add);
            });
        }
        return true;
    }
    // Entries are read and queued one at a time here, so those before a failing entry are already
    // in the queue when this returns false.
    for (std::size_t i = 0; i < v.size(); ++i) {
        Call call;
        if (!ReadCall(v[i], call, error)) {
            error = "[" + std::to_string(i) + "]." + error;
            return false;
        }
        // A checking pass only asks whether the path leads to the wanted component type; nothing
        // is queued or bound.
        if (ctx.checkRef) {
            if (!ctx.checkRef(call.path, call.type->type, error)) {
                error = "[" + std::to_string(i) + "].target: " + error;
                return false;
            }
            continue;
        }
        if (!ctx.findObject || ctx.deferred == nullptr) {
            error = "a bound call can only be read while a template is built";
            return false;
        }
        // The argument is decoded now; the JSON it came from may not outlive the build.
        BoundCallPlans::Call planned{std::move(call.path), call.type, std::move(call.method),
                                     call.argument ? std::make_shared<Json>(*call.argument) : nullptr};
        ctx.deferred->push_back(
            [planned = std::move(planned), findObject = ctx.findObject, add, i](std::string& err) {
                ReadContext inner;
                inner.findObject = findObject;
                GameObject* go = ResolveObject(inner, planned.path, err);
                if (go == nullptr) {
                    err = "[" + std::to_string(i) + "].target: " + err;
                    return false;
                }
                return BindCall(planned, i, go, err, add);
            });
    }
    return true;
}

}  // namespace engine::reflect

/*
 * Routes calls made on Java handles to C++ handlers looked up by class and member name. The object
 * and class handles pack a call, Invoke finds and runs its handler, and the typed answer is
 * unpacked by the template in the header. Handlers and the record of warnings share one locked
 * registry, whereas the data kept on an object is shared between its handles and has no lock.
 */
#include "platform/JavaBridge.h"

#include <mutex>
#include <set>
#include <utility>

#include "engine/Debug.h"

namespace platform {
namespace {

// The key leaves out the kind of call, so a method and a field of the same name on one class reach
// the same handler, which can tell them apart by call.kind.
struct Registry {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, JavaBridge::Handler> handlers;
    // Pairs already warned about, so a missing stand-in called on every tap logs once.
    std::set<std::pair<std::string, std::string>> warned;
};

Registry& R() {
    static Registry registry;
    return registry;
}

const char* KindName(JavaCallKind kind) {
    switch (kind) {
        case JavaCallKind::Static:
            return "static method";
        case JavaCallKind::Instance:
            return "method";
        case JavaCallKind::StaticField:
            return "static field";
        case JavaCallKind::Field:
            return "field";
        case JavaCallKind::Construct:
            return "constructor";
    }
    return "member";
}

const char* TypeName(const JavaValue& value) {
    // The order must match the alternatives of JavaValue, because the variant's index picks the
    // name: a std::string is alternative 6 and gives "string". A new alternative needs a name at
    // the same position.
    static const char* names[] = {"null",   "bool",   "int",    "long", "float",
                                  "double", "string", "object", "proxy"};
    return names[value.index()];
}

}  // namespace

// Overrides can fall back to this for names they do not know. Unlike a missing bridge handler, it
// warns on every call.
JavaValue JavaProxy::Invoke(const std::string& method, const JavaArgs& args) {
    engine::Debug::LogWarning("JavaBridge: the listener " + javaInterface_ + " does not implement " + method +
                              " (" + std::to_string(args.size()) + " arguments)");
    return std::monostate{};
}

void JavaBridge::Register(const std::string& className, const std::string& member, Handler handler) {
    std::lock_guard lock(R().mutex);
    R().handlers[{className, member}] = std::move(handler);
}

// The record of warnings stays, so a pair that was warned about before it was registered remains
// silent after removal until Clear.
void JavaBridge::Unregister(const std::string& className, const std::string& member) {
    std::lock_guard lock(R().mutex);
    R().handlers.erase({className, member});
}

bool JavaBridge::IsRegistered(const std::string& className, const std::string& member) {
    std::lock_guard lock(R().mutex);
    return R().handlers.contains({className, member});
}

void JavaBridge::Clear() {
    std::lock_guard lock(R().mutex);
    R().handlers.clear();
    R().warned.clear();
}

JavaValue JavaBridge::Invoke(const JavaCall& call) {
    Handler handler;
    bool warn = false;
    {
        std::lock_guard lock(R().mutex);
        const auto key = std::make_pair(call.className, call.member);
        const auto it = R().handlers.find(key);
        if (it != R().handlers.end()) {
            // Copying the handler keeps it alive for this call even if it is unregistered or
            // replaced meanwhile.
            handler = it->second;
        } else {
            // insert reports true only for a pair not yet in the set, which limits the warning to
            // the first miss.
            warn = R().warned.insert(key).second;
        }
    }
    // The handler runs outside the lock: it may call the bridge again or register further handlers.
    if (handler) return handler(call);
    if (warn) {
        engine::Debug::LogWarning(std::string("JavaBridge: no ") + KindName(call.kind) + " " +
                                  call.className + "." + call.member + " on this platform; answering null");
    }
    return std::monostate{};
}

namespace detail {
// Only logs; the caller then returns the neutral value. A string answered to Call<int> is reported
// here and becomes 0.
void WarnMismatch(const JavaCall& call, const char* wanted, const JavaValue& got) {
    engine::Debug::LogWarning("JavaBridge: " + call.className + "." + call.member + " answered " +
                              TypeName(got) + " where " + wanted + " was expected; using the neutral value");
}
}  // namespace detail

const std::string& JavaObject::className() const {
    // The function returns a reference, so a null handle needs an empty string that outlives the
    // call.
    static const std::string none;
    return state_ ? state_->className : none;
}

// Const because the handle itself does not change: the value goes into the shared state and is
// seen through every copy of the handle. On a null handle it is ignored.
void JavaObject::SetData(const std::string& key, JavaValue value) const {
    if (state_) state_->data[key] = std::move(value);
}

// A null answer can mean a null handle, an absent key or a stored null.
JavaValue JavaObject::GetData(const std::string& key) const {
    if (!state_) return std::monostate{};
    const auto it = state_->data.find(key);
    return it == state_->data.end() ? JavaValue(std::monostate{}) : it->second;
}

JavaObject JavaObject::Construct(JavaCall call) {
    // A class without a constructor handler still gives a plain object, so handles made from a class work.
    if (JavaBridge::IsRegistered(call.className, call.member))
        return detail::FromJava<JavaObject>(JavaBridge::Invoke(call), call);
    return Make(call.className);
}

// Each call creates separate state, so two objects made from the same class compare unequal.
JavaObject JavaObject::Make(const std::string& className) {
    JavaObject object;
    object.state_ = std::make_shared<State>();
    object.state_->className = className;
    return object;
}

void JavaObject::LogNullReceiver(const JavaCall& call) {
    engine::Debug::LogWarning(std::string("JavaBridge: ") + KindName(call.kind) + " " + call.member +
                              " called on a null object; answering null");
}

}  // namespace platform

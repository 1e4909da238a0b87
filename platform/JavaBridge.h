#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace platform {

class JavaObject;
class JavaProxy;

// A Java value crossing the bridge: null, a primitive, a string, an object handle or a listener the game
// passes in.
using JavaValue = std::variant<std::monostate, bool, int, int64_t, float, double, std::string,
                               std::shared_ptr<JavaObject>, std::shared_ptr<JavaProxy>>;
using JavaArgs = std::vector<JavaValue>;

// Thrown by a handler to stand for an exception raised on the Java side; callers that expect failures catch
// it.
class JavaException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class JavaCallKind { Static, Instance, StaticField, Field, Construct };

// One call as a handler sees it. `self` is the receiver of an instance call or field read, else null.
struct JavaCall {
    JavaCallKind kind = JavaCallKind::Static;
    std::string className;
    std::string member;
    std::shared_ptr<JavaObject> self;
    JavaArgs args;
};

// A listener implemented in the game and handed to Java (consent callbacks, SDK listeners). The Java side,
// here a desktop stand-in or a test fake, calls its methods by name.
class JavaProxy {
  public:
    explicit JavaProxy(std::string javaInterface) : javaInterface_(std::move(javaInterface)) {}
    virtual ~JavaProxy() = default;
    const std::string& javaInterface() const { return javaInterface_; }
    // A method this listener does not implement logs a warning and answers null.
    virtual JavaValue Invoke(const std::string& method, const JavaArgs& args);

  private:
    std::string javaInterface_;
};

// The bridge: calls answered by desktop handlers registered by class and member name.
class JavaBridge {
  public:
    using Handler = std::function<JavaValue(const JavaCall& call)>;

    // Answers static calls, instance calls, field reads and constructors of this class and member name
    // (the constructor is the member "<init>"). Replaces an earlier handler of the same pair.
    static void Register(const std::string& className, const std::string& member, Handler handler);
    static void Unregister(const std::string& className, const std::string& member);
    static bool IsRegistered(const std::string& className, const std::string& member);
    // Forgets every handler (tests).
    static void Clear();

    // Runs the handler; without one logs a warning naming class and member (once per pair) and answers null.
    // A JavaException thrown by the handler reaches the caller.
    static JavaValue Invoke(const JavaCall& call);
};

// Any argument or answer as a Java value: handlers return ToJava(object) for an object handle.
template <typename T>
JavaValue ToJava(T&& value) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, std::nullptr_t> || std::is_same_v<V, std::monostate>) {
        return std::monostate{};
    } else if constexpr (std::is_same_v<V, bool>) {
        return value;
    } else if constexpr (std::is_integral_v<V> && sizeof(V) <= sizeof(int)) {
        return static_cast<int>(value);
    } else if constexpr (std::is_integral_v<V>) {
        return static_cast<int64_t>(value);
    } else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
        return value;
    } else if constexpr (std::is_convertible_v<V, std::string>) {
        return std::string(std::forward<T>(value));
    } else if constexpr (std::is_same_v<V, JavaObject>) {
        return std::make_shared<JavaObject>(value);
    } else if constexpr (std::is_convertible_v<V, std::shared_ptr<JavaProxy>>) {
        return std::shared_ptr<JavaProxy>(std::forward<T>(value));
    } else {
        return JavaValue(std::forward<T>(value));
    }
}

namespace detail {
// The value as the caller asked for it; a widening (int to int64, float to double) is allowed, any other
// mismatch logs a warning and gives the neutral value.
template <typename T>
T FromJava(const JavaValue& value, const JavaCall& call);

void WarnMismatch(const JavaCall& call, const char* wanted, const JavaValue& got);
}  // namespace detail

// A handle on a Java object: null by default; made from a class (`JavaObject::New`) or returned by a call.
class JavaObject {
  public:
    JavaObject() = default;
    JavaObject(const std::shared_ptr<JavaObject>& other) : JavaObject(other ? *other : JavaObject()) {}

    // Constructs through the class's "<init>" handler when there is one (null when it answers null),
    // else a plain object of the class.
    template <typename... A>
    static JavaObject New(const std::string& className, A&&... args) {
        JavaCall call{
            JavaCallKind::Construct, className, "<init>", nullptr, {ToJava(std::forward<A>(args))...}};
        return Construct(std::move(call));
    }

    // A new object of this class without asking any handler: what a stand-in returns from its calls.
    static JavaObject Make(const std::string& className);

    bool IsNull() const { return state_ == nullptr; }
    explicit operator bool() const { return state_ != nullptr; }
    const std::string& className() const;
    // Two handles are equal when they name the same Java object.
    bool operator==(const JavaObject& other) const { return state_ == other.state_; }

    template <typename T = void, typename... A>
    T Call(const std::string& method, A&&... args) const {
        return Run<T>(JavaCallKind::Instance, method, {ToJava(std::forward<A>(args))...});
    }
    template <typename T>
    T Get(const std::string& field) const {
        return Run<T>(JavaCallKind::Field, field, {});
    }

    // State a stand-in keeps on its object (an intent's extras, an SDK's settings).
    void SetData(const std::string& key, JavaValue value) const;
    JavaValue GetData(const std::string& key) const;

  private:
    struct State {
        std::string className;
        std::map<std::string, JavaValue> data;
    };
    static JavaObject Construct(JavaCall call);

    template <typename T>
    T Run(JavaCallKind kind, const std::string& member, JavaArgs args) const {
        JavaCall call{kind, className(), member, IsNull() ? nullptr : std::make_shared<JavaObject>(*this),
                      std::move(args)};
        if (IsNull()) return NullReceiver<T>(call);
        if constexpr (std::is_void_v<T>) {
            JavaBridge::Invoke(call);
        } else {
            return detail::FromJava<T>(JavaBridge::Invoke(call), call);
        }
    }
    template <typename T>
    static T NullReceiver(const JavaCall& call) {
        LogNullReceiver(call);
        if constexpr (!std::is_void_v<T>) return detail::FromJava<T>(std::monostate{}, call);
    }
    static void LogNullReceiver(const JavaCall& call);

    std::shared_ptr<State> state_;
};

// A handle on a Java class, for its static methods and fields.
class JavaClass {
  public:
    explicit JavaClass(std::string className) : className_(std::move(className)) {}
    const std::string& className() const { return className_; }

    template <typename T = void, typename... A>
    T CallStatic(const std::string& method, A&&... args) const {
        JavaCall call{JavaCallKind::Static, className_, method, nullptr, {ToJava(std::forward<A>(args))...}};
        if constexpr (std::is_void_v<T>) {
            JavaBridge::Invoke(call);
        } else {
            return detail::FromJava<T>(JavaBridge::Invoke(call), call);
        }
    }
    template <typename T>
    T GetStatic(const std::string& field) const {
        JavaCall call{JavaCallKind::StaticField, className_, field, nullptr, {}};
        return detail::FromJava<T>(JavaBridge::Invoke(call), call);
    }

  private:
    std::string className_;
};

namespace detail {
template <typename T>
T FromJava(const JavaValue& value, const JavaCall& call) {
    if constexpr (std::is_same_v<T, JavaObject>) {
        if (const auto* object = std::get_if<std::shared_ptr<JavaObject>>(&value)) return JavaObject(*object);
        if (!std::holds_alternative<std::monostate>(value)) WarnMismatch(call, "object", value);
        return JavaObject();
    } else if constexpr (std::is_same_v<T, std::shared_ptr<JavaProxy>>) {
        if (const auto* proxy = std::get_if<std::shared_ptr<JavaProxy>>(&value)) return *proxy;
        if (!std::holds_alternative<std::monostate>(value)) WarnMismatch(call, "proxy", value);
        return nullptr;
    } else if constexpr (std::is_same_v<T, JavaValue>) {
        return value;
    } else {
        if (const auto* exact = std::get_if<T>(&value)) return *exact;
        if constexpr (std::is_same_v<T, int64_t>) {
            if (const auto* narrow = std::get_if<int>(&value)) return *narrow;
        }
        if constexpr (std::is_same_v<T, double>) {
            if (const auto* narrow = std::get_if<float>(&value)) return *narrow;
        }
        if (!std::holds_alternative<std::monostate>(value)) WarnMismatch(call, "another type", value);
        return T{};
    }
}
}  // namespace detail

}  // namespace platform

#pragma once

#include <exception>
#include <string>
#include <typeinfo>

namespace engine {

class Component;

namespace detail {

// The readable name of a C++ type ("ui::Button", not its mangled form).
std::string TypeName(const std::type_info& type);
// Logs that a hook of the component threw, naming the object, the component's type, the hook and the reason.
void ReportHookFailure(const Component* component, const char* hook, const std::exception_ptr& error);

// Runs one of the component's hooks; an exception is logged instead of leaving the frame half done.
// Returns false when the hook threw: the caller decides what becomes of the component.
template <typename F>
bool CallHook(const Component* component, const char* hook, F&& call) {
    try {
        call();
        return true;
    } catch (...) {
        ReportHookFailure(component, hook, std::current_exception());
        return false;
    }
}

}  // namespace detail
}  // namespace engine

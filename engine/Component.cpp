#include "engine/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/Debug.h"
#include "engine/Event.h"
#include "engine/HookCall.h"
#include "engine/GameObject.h"
#include "engine/ObjectStore.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace engine {

namespace {
const std::string kNoName;

std::string Reason(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "an exception that is not a std::exception";
}
}  // namespace

namespace detail {

int32_t NumberComponentClass(const Component& component) {
    if (component.classIndex_ >= 0) return component.classIndex_;
    static std::unordered_map<std::type_index, int32_t> indices;
    // Every component made asks once: its class's type record is looked up by address first (one record per
    // class as a rule), and by name, which hashes the whole mangled name, only the first time an address
    // comes (a class whose record the libraries hold twice gets the same number either way).
    static std::unordered_map<const std::type_info*, int32_t> byAddress;
    const std::type_info& type = typeid(component);
    if (auto known = byAddress.find(&type); known != byAddress.end()) {
        component.classIndex_ = known->second;
        return known->second;
    }
    const auto [it, added] = indices.try_emplace(std::type_index(type), static_cast<int32_t>(indices.size()));
    (void)added;
    byAddress.emplace(&type, it->second);
    component.classIndex_ = it->second;
    return it->second;
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

void ReportHookFailure(const Component* component, const char* hook, const std::exception_ptr& error) {
    std::string who = "a component";
    if (component) who = "'" + component->name() + "' (" + TypeName(typeid(*component)) + ")";
    Debug::LogError(std::string(hook) + " of " + who + " failed: " + Reason(error));
}

void ReportHandlerFailure(Component* target, const std::exception_ptr& error) {
    if (!target) {
        Debug::LogError("An event handler failed: " + Reason(error));
        return;
    }
    ReportHookFailure(target, "An event handler", error);
    // A component that broke half way through its own reaction can't be trusted with the next frame.
    target->SetEnabled(false);
}

}  // namespace detail

Component::Component() = default;

Component::~Component() {
    lifeToken()->alive = false;
    ObjectStore::ClearSlot(this);
}

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
    return gameObject_ ? gameObject_->name() : kNoName;
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // What is looked up through enabled components (the root canvas) must be looked up again.
    ObjectStore::TouchHierarchy();
    if (gameObject_) ObjectStore::Reconcile(this);
}

bool Component::isActiveAndEnabled() const {
    return live_;
}

void Component::FixedUpdate() {
    hooks_ &= static_cast<uint8_t>(~kFixedUpdate);
    ObjectStore::NoteMissingHook(this, 0);
    ObjectStore::Sync(this);
}
void Component::Update() {
    hooks_ &= static_cast<uint8_t>(~kUpdate);
    ObjectStore::NoteMissingHook(this, 1);
    ObjectStore::Sync(this);
}
void Component::LateUpdate() {
    hooks_ &= static_cast<uint8_t>(~kLateUpdate);
    ObjectStore::NoteMissingHook(this, 2);
    ObjectStore::Sync(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return RoutineScheduler::Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    RoutineScheduler::Stop(handle, this);
}

void Component::StopAllRoutines() {
    detail::StopRoutinesOf(this);
}

}  // namespace engine

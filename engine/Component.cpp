#include "engine/Component.h"

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Debug.h"
#include "engine/Event.h"
#include "engine/HookCall.h"
#include "engine/GameObject.h"
#include "engine/ObjectStore.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"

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

namespace {

// Class numbers by the address of the class's type record, in open addressing: every component made asks
// once, and for a class seen before that is a hash of the address and a load or two.
class NumbersByAddress {
  public:
    int32_t Find(const std::type_info* type) const {
        for (std::size_t i = Slot(type);; i = (i + 1) & mask_) {
            if (slots_[i].type == type) return slots_[i].number;
            if (slots_[i].type == nullptr) return -1;
        }
    }
    void Add(const std::type_info* type, int32_t number) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        Put(type, number);
        ++used_;
    }

  private:
    struct Entry {
        const std::type_info* type = nullptr;
        int32_t number = -1;
    };
    std::size_t Slot(const std::type_info* type) const {
        return static_cast<std::size_t>(
                   (reinterpret_cast<std::uintptr_t>(type) >> 3) * 0x9E3779B97F4A7C15ull >> 32) &
               mask_;
    }
    void Put(const std::type_info* type, int32_t number) {
        std::size_t i = Slot(type);
        while (slots_[i].type != nullptr) i = (i + 1) & mask_;
        slots_[i] = {type, number};
    }
    void Grow() {
        std::vector<Entry> old = std::move(slots_);
        slots_.assign(old.size() * 2, Entry{});
        mask_ = slots_.size() - 1;
        for (const Entry& e : old) {
            if (e.type != nullptr) Put(e.type, e.number);
        }
    }
    std::vector<Entry> slots_ = std::vector<Entry>(256);
    std::size_t mask_ = 255;
    std::size_t used_ = 0;
};

[[gnu::always_inline]] inline NumbersByAddress& ByAddress() {
    static NumbersByAddress byAddress;
    return byAddress;
}

// A type record met for the first time: numbered by the class's name, so a class whose record the libraries
// hold twice gets the same number either way. Out of line, so the look-up every component made goes through
// stays small.
[[gnu::noinline]] int32_t NumberNewRecord(const std::type_info& type) {
    static std::unordered_map<std::type_index, int32_t> indices;
    const auto [it, added] = indices.try_emplace(std::type_index(type), static_cast<int32_t>(indices.size()));
    (void)added;
    ByAddress().Add(&type, it->second);
    return it->second;
}

}  // namespace

int32_t NumberComponentClass(const Component& component) {
    if (component.classIndex_ >= 0) return component.classIndex_;
    // Its class's type record is looked up by address first (one record per class as a rule), and by name,
    // which hashes the whole mangled name, only the first time an address comes.
    const std::type_info& type = typeid(component);
    int32_t number = ByAddress().Find(&type);
    if (number < 0) [[unlikely]]
        number = NumberNewRecord(type);
    component.classIndex_ = number;
    return number;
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
    ui::Canvas::NoteComponentSwitched(*this);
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

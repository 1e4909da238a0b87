#include "engine/Component.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/ObjectStore.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace engine {

namespace {
const std::string kNoName;
}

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
    if (gameObject_) ObjectStore::Reconcile(this);
}

bool Component::isActiveAndEnabled() const {
    return live_;
}

void Component::FixedUpdate() {
    hooks_ &= static_cast<uint8_t>(~kFixedUpdate);
    ObjectStore::Sync(this);
}
void Component::Update() {
    hooks_ &= static_cast<uint8_t>(~kUpdate);
    ObjectStore::Sync(this);
}
void Component::LateUpdate() {
    hooks_ &= static_cast<uint8_t>(~kLateUpdate);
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

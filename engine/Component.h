#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentCast.h"
#include "engine/Object.h"

namespace engine {

class GameObject;
class Transform;
class Routine;
class RoutineHandle;
class ObjectStore;

// A behaviour attached to a game object. Override the hooks you need; the engine calls them:
//   Awake        once, when the object is (or first becomes) active in the hierarchy
//   OnEnable     after Awake, and whenever the component becomes enabled on an active object
//   Start        once, in the Start phase of the next frame, before the component's first Update
//   FixedUpdate  every fixed step (0.02 s of scaled time), Update every frame, LateUpdate after Update
//   OnDisable    when the component or its object stops being active, and before OnDestroy
//   OnDestroy    when it (or its object) is destroyed, if it ever woke
// The per-frame hooks run only on started, enabled components of active objects, in hierarchy order.
// Don't call the base FixedUpdate/Update/LateUpdate from an override: the base versions tell the
// runtime that this component has no such hook, and it stops calling it.
class Component : public Object {
  public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    // The object's name.
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    // Enabling and disabling call OnEnable / OnDisable when the object is active. Routines keep running.
    void SetEnabled(bool value);
    // Enabled, on an object active in the hierarchy, and awake.
    bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Runs the routine's first part at once, then resumes it in the frame phases its waits name.
    // It ends when its object is deactivated or destroyed. On an inactive object it is not started
    // (an error is logged and the handle is empty).
    RoutineHandle StartRoutine(Routine routine);
    // Ends a routine of this component (its locals are destroyed, so its cleanup runs).
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}

  private:
    // Which per-frame hooks the frame still calls. Only the base hooks clear them, on their first call,
    // so a subclass that overrides one is always called, whatever its parents did.
    enum HookBits : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
    uint8_t hooks_ = kFixedUpdate | kUpdate | kLateUpdate;

    friend class GameObject;
    friend class ObjectStore;
    friend class Runtime;
    friend class RoutineScheduler;
    friend int32_t detail::ComponentClassIndex(const Component& component);
    friend int32_t detail::NumberComponentClass(const Component& component);

    GameObject* gameObject_ = nullptr;
    int32_t orderIndex_ = -1;              // slot in the runtime's hierarchy-ordered list, or -1
    int32_t laneIndex_[3] = {-1, -1, -1};  // slots in the FixedUpdate, Update and LateUpdate lists
    int32_t routineCount_ = 0;
    mutable int32_t classIndex_ = -1;  // the number of its most derived class, once asked for
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // OnEnable called and OnDisable not yet
    bool started_ = false;
    bool destroying_ = false;
    bool destroyQueued_ = false;
};

namespace detail {

inline int32_t ComponentClassIndex(const Component& component) {
    const int32_t index = component.classIndex_;
    return index >= 0 ? index : NumberComponentClass(component);
}

}  // namespace detail
}  // namespace engine

// GameObject and the template bodies above need each other; GameObject.h completes both.
#include "engine/GameObject.h"

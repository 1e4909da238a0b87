/*
 * Gathers work from any thread in one static queue under a lock and runs it from Update. Since the
 * queue belongs to the class, work can be added before a dispatcher exists; it waits until one
 * updates.
 */
#include "sdk/Scripts/CorvelMainThreadDispatcher.h"

#include "engine/GameObject.h"
#include "engine/Object.h"

CorvelMainThreadDispatcher* CorvelMainThreadDispatcher::Instance() {
    if (instance_) return instance_.get();
    if (auto* found = engine::GameObject::FindObjectOfType<CorvelMainThreadDispatcher>()) return found;
    return engine::GameObject::Create("CorvelMainThreadDispatcher")
        ->AddComponent<CorvelMainThreadDispatcher>();
}

void CorvelMainThreadDispatcher::Enqueue(std::function<engine::Routine()> routine) {
    std::lock_guard lock(lock_);
    executionQueue.push_back([routine = std::move(routine)] {
        // The dispatcher is looked up when the work runs, not when it is queued; if none is
        // registered by then, the routine is dropped.
        if (CorvelMainThreadDispatcher* self = instance_.get()) (void)self->StartRoutine(routine());
    });
}

namespace {

// The action is taken by value, so the coroutine keeps its own copy for as long as it lives.
engine::Routine RunThenWait(std::function<void()> action) {
    action();
    co_await engine::NextFrame();
}

}  // namespace

void CorvelMainThreadDispatcher::Enqueue(std::function<void()> action) {
    Enqueue(std::function<engine::Routine()>([action = std::move(action)] { return RunThenWait(action); }));
}

void CorvelMainThreadDispatcher::Awake() {
    if (instance_) return;
    instance_ = this;
    engine::DontDestroyOnLoad(gameObject());
}

void CorvelMainThreadDispatcher::Update() {
    // Taken under the lock, run outside it: an action may enqueue more without waiting on itself.
    std::deque<std::function<void()>> due;
    {
        std::lock_guard lock(lock_);
        due.swap(executionQueue);
    }
    for (auto& action : due) action();
}

void CorvelMainThreadDispatcher::OnDestroy() {
    // Only the registered dispatcher clears the reference; destroying a spare one leaves it alone.
    if (instance_.get() == this) instance_ = nullptr;
}

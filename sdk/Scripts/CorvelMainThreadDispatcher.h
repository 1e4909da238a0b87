#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"

// Hands work from any thread to the main thread: queued actions run in the next frame, in order.
class CorvelMainThreadDispatcher : public engine::Component {
  public:
    TAPCAST_FIELDS(CorvelMainThreadDispatcher, engine::Component)

    // The live dispatcher: found in the scene, or made on a new persistent object. Main thread only.
    static CorvelMainThreadDispatcher* Instance();
    // Any thread: the routine starts on the dispatcher in the next frame.
    static void Enqueue(std::function<engine::Routine()> routine);
    // Any thread: the action runs in the next frame, and the queue waits a frame after it.
    static void Enqueue(std::function<void()> action);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    static inline std::mutex lock_;
    static inline std::deque<std::function<void()>> executionQueue;
    static inline engine::Ref<CorvelMainThreadDispatcher> instance_;
};

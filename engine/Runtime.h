#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Component;

// Where engine systems (animators, tweens, audio, the renderer, the UI's pointer events) plug into
// the frame without the runtime knowing them.
enum class FramePhase {
    AfterInput,   // after input is read, before Start (pointer events)
    AfterUpdate,  // after Update and the routines that follow it, before LateUpdate (animators)
    Tweens,       // after LateUpdate
    EndOfFrame,   // after the end-of-frame routines, before deferred destruction
    Render,       // last (desktop drawing, audio mixing)
};

// The frame loop. One frame, in this order:
//   1. time advances (frame count, scaled and unscaled delta)
//   2. input: queued pointer and key events become this frame's state; AfterInput systems
//   3. background scene loads move on (an activated scene is built here)
//   4. Start of every enabled component that has not started yet; then completion callbacks of
//      scene loads activated this frame
//   5. fixed steps: as many 0.02 s steps as fit the scaled time (none at time scale 0), each
//      running FixedUpdate, then the routines waiting for a fixed step
//   6. Update of every started, enabled component on an active object, in hierarchy order
//   7. routines waiting for the next frame, for seconds (scaled or real) or for a condition
//   8. AfterUpdate systems, 9. LateUpdate, 10. Tweens systems
//   11. web requests advanced (their callbacks run here)
//   12. routines waiting for the end of the frame, then EndOfFrame systems
//   13. deferred destruction (Destroy), then a scene load asked for during the frame
//   14. Render systems
// After the frame, a quit asked for with Application::Quit is delivered (see Quit).
// A hook that throws (Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate, an event handler) is
// logged with its object and component type, that component is disabled, and the frame goes on; any
// other step that throws is logged and the next step runs.
// Objects and components added during a phase take part from the next phase that starts after
// them; a component's first Update comes in the frame after the one it was added in.
class Runtime {
  public:
    using SystemToken = uint64_t;

    // Runs exactly one frame; dt is the real (unscaled) frame time in seconds. Negative or
    // non-finite deltas count as 0. Calling Step from inside a frame is refused.
    static void Step(double dt);
    // Runs frames of dt until seconds of unscaled time have passed (tests).
    static void Run(double seconds, double dt = 1.0 / 60.0);

    static SystemToken AddSystem(FramePhase phase, std::function<void()> system);
    static void RemoveSystem(SystemToken token);

    // Delivers OnApplicationPause(paused) to every awake component of an active object; on pause
    // the preferences are saved (a failure is logged).
    static void Pause(bool paused);
    static void Focus(bool focused);
    // Delivers OnApplicationQuit once, then saves the preferences. The player and the headless
    // runner stop once hasQuit() is true.
    static void Quit();
    static bool hasQuit();

    // Inside Step (any phase).
    static bool inFrame();

    // Tests only: destroys every object, forgets scenes, queued input and the quit, and sets the
    // clocks back to zero, as a fresh process has them, so the cases of one test program can run one after
    // another in any order.
    static void ResetForTests();

  private:
    static std::vector<Ref<Component>> AwakeComponents();
    static void RunFrame(double dt);
    static void RunLane(int hook);
};

}  // namespace engine

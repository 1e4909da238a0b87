#pragma once

#include <coroutine>
#include <cstdint>
#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class Component;

namespace detail {
struct RoutineState;
struct RoutinePromise;
}  // namespace detail

// A routine: a C++20 coroutine that a component starts with StartRoutine and that resumes in the
// frame phases its waits name. Inside it, co_await WaitForSeconds(s), WaitForSecondsRealtime(s),
// NextFrame(), WaitForFixedUpdate(), WaitForEndOfFrame(), WaitUntil(pred), WaitWhile(pred), or
// another Routine (which then runs to its end before this one goes on; its errors come through).
// A stopped routine is destroyed where it waits, so the destructors of its locals run.
class [[nodiscard]] Routine {
  public:
    using promise_type = detail::RoutinePromise;

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept;
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    explicit operator bool() const { return static_cast<bool>(handle_); }

    // Awaiting a routine from inside another one runs it in place.
    bool await_ready() const noexcept;
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume();

  private:
    friend struct detail::RoutineState;
    friend class RoutineScheduler;
    std::coroutine_handle<promise_type> handle_;
};

// Names a started routine; empty when the routine could not start. It may outlive the routine.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    // Still waiting to go on (not finished, not stopped).
    bool isRunning() const;
    explicit operator bool() const { return !state_.expired(); }

  private:
    friend class RoutineScheduler;
    friend class Component;
    std::weak_ptr<detail::RoutineState> state_;
};

namespace detail {

enum class WaitKind : uint8_t {
    None,
    Seconds,
    SecondsRealtime,
    NextFrame,
    FixedUpdate,
    EndOfFrame,
    Until,
    While
};

struct Wait {
    WaitKind kind = WaitKind::None;
    double until = 0.0;
    int64_t frame = 0;
    std::function<bool()> predicate;
};

struct RoutinePromise {
    RoutineState* state = nullptr;
    std::coroutine_handle<RoutinePromise> parent;
    std::exception_ptr error;

    Routine get_return_object() {
        return Routine{std::coroutine_handle<RoutinePromise>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
};

// GCC 12 runs the destructor of a lambda (or any aggregate) made inside a co_await expression twice,
// whether the wait is over at once or not: a shared_ptr captured there is released twice. A
// condition written in place must therefore hold nothing its destructor releases (capture plain
// pointers or references); one that owns something is named first and passed by name, so the
// wait copies it and each copy is destroyed once.
template <class F>
concept InPlaceConditionOwnsNothing =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;

template <class F>
concept WaitCondition = InPlaceConditionOwnsNothing<F> && std::predicate<F&>;

// Records what the routine now waits for.
void SetWait(std::coroutine_handle<RoutinePromise> h, Wait wait);
double ScaledNow();
double UnscaledNow();
int64_t FrameNow();
// Ends every routine of the component.
void StopRoutinesOf(Component* component);

}  // namespace detail

// Waits this many seconds of scaled game time (slower while the time scale is low); at least a frame.
struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const {
        detail::SetWait(h,
                        {detail::WaitKind::Seconds, detail::ScaledNow() + seconds, detail::FrameNow(), {}});
    }
    void await_resume() const noexcept {}
};

// Waits this many seconds of unscaled time; at least a frame.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const {
        detail::SetWait(
            h, {detail::WaitKind::SecondsRealtime, detail::UnscaledNow() + seconds, detail::FrameNow(), {}});
    }
    void await_resume() const noexcept {}
};

// Goes on in the next frame, after Update.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const {
        detail::SetWait(h, {detail::WaitKind::NextFrame, 0.0, detail::FrameNow(), {}});
    }
    void await_resume() const noexcept {}
};

// Goes on after the next fixed step's FixedUpdate (none run while the time scale is 0).
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const {
        detail::SetWait(h, {detail::WaitKind::FixedUpdate, 0.0, detail::FrameNow(), {}});
    }
    void await_resume() const noexcept {}
};

// Goes on at the end of this frame (after LateUpdate, tweens and web requests).
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const {
        detail::SetWait(h, {detail::WaitKind::EndOfFrame, 0.0, detail::FrameNow(), {}});
    }
    void await_resume() const noexcept {}
};

// Goes on once pred() is true, checked each frame after Update (at once if it already is).
// A condition that owns a shared_ptr is named first: `auto done = [request] { return request->isDone(); };
// co_await WaitUntil(done);` (see InPlaceConditionOwnsNothing).
struct WaitUntil {
    template <detail::WaitCondition F>
    explicit WaitUntil(F&& p) : pred(std::forward<F>(p)) {}
    std::function<bool()> pred;
    bool await_ready() const { return pred && pred(); }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) {
        detail::SetWait(h, {detail::WaitKind::Until, 0.0, detail::FrameNow(), std::move(pred)});
    }
    void await_resume() const noexcept {}
};

// Goes on once pred() is false, checked each frame after Update (at once if it already is).
struct WaitWhile {
    template <detail::WaitCondition F>
    explicit WaitWhile(F&& p) : pred(std::forward<F>(p)) {}
    std::function<bool()> pred;
    bool await_ready() const { return !pred || !pred(); }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) {
        detail::SetWait(h, {detail::WaitKind::While, 0.0, detail::FrameNow(), std::move(pred)});
    }
    void await_resume() const noexcept {}
};

// Engine-internal: keeps the started routines and resumes them in the frame's phases.
class RoutineScheduler {
  public:
    static RoutineHandle Start(Component* owner, Routine routine);
    static void Stop(const RoutineHandle& handle, const Component* owner);
    static void ResumeAfterFixedStep();
    static void ResumeAfterUpdate();
    static void ResumeEndOfFrame();
    // Drops finished routines.
    static void Compact();
    // Number of routines still running (for tests and diagnostics).
    static int runningCount();
    // Bookkeeping of how many routines a component has.
    static void CountStarted(Component* owner);
    static void CountEnded(Component* owner);
    static bool HasRoutines(const Component* owner);
};

// Runs routines that belong to no scene object, on a hidden object kept across scene loads.
class RoutineRunner {
  public:
    static RoutineHandle Run(Routine routine);
    static void Stop(const RoutineHandle& handle);
};

}  // namespace engine

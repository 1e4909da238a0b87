#include "engine/Routine.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Time.h"

namespace engine {

namespace detail {

struct RoutineState {
    Routine root;
    std::coroutine_handle<RoutinePromise> current;
    Component* owner = nullptr;
    std::shared_ptr<Life> ownerLife;
    Wait wait;
    uint64_t order = 0;       // when it started: the passes resume routines in this order
    uint64_t waitSerial = 0;  // counts the waits begun: an entry made for an earlier one is stale
    bool running = false;
    bool completed = false;  // reached its end
    bool ended = false;      // frames destroyed, owner released
    bool stopRequested = false;
};

}  // namespace detail

namespace {

using detail::RoutineState;
using detail::WaitKind;

constexpr double kEpsilon = 1e-6;

// A routine waiting for a moment of game time, found by that moment.
struct TimedWait {
    double until = 0.0;
    uint64_t serial = 0;  // the routine's wait it was made for
    RoutineState* state = nullptr;
};

struct LaterFirst {
    bool operator()(const TimedWait& a, const TimedWait& b) const { return a.until > b.until; }
};

// A heap, the soonest moment on top (std::push_heap and std::pop_heap with LaterFirst).
using TimedWaits = std::vector<TimedWait>;

struct Scheduler {
    std::vector<std::shared_ptr<RoutineState>> all;
    int iterating = 0;
    uint64_t started = 0;
    bool anyEnded = false;  // since the list was last compacted
    // The routines that started to wait for a fixed step or for the end of the frame since the last pass for
    // it: that pass visits them alone (in the order they started) rather than every routine.
    std::vector<RoutineState*> fixedStepWaiters, endOfFrameWaiters, passing;
    // The pass after Update looks at the routines waiting for a next frame or a condition, and at those of
    // the timed ones whose moment has come (scaled and unscaled seconds apart): a routine waiting for seconds
    // is not looked at again until then. Its object going inactive or away ends it there and then.
    std::vector<RoutineState*> polled;
    TimedWaits scaledWaits, unscaledWaits;
    std::vector<RoutineState*> due;  // this pass's routines, in the order they started
};

Scheduler& Sch() {
    static Scheduler* s = new Scheduler();
    return *s;
}

// Forgets what the routine waited for. Most waits hold no condition: then no function is made or moved.
void ClearWait(detail::Wait& w) {
    w.kind = WaitKind::None;
    w.until = 0.0;
    w.frame = 0;
    if (w.predicate) w.predicate = nullptr;
}

void End(RoutineState* s) {
    if (s->ended) return;
    s->ended = true;
    Sch().anyEnded = true;
    if (s->owner && s->ownerLife && s->ownerLife->alive) RoutineScheduler::CountEnded(s->owner);
    ClearWait(s->wait);
    s->current = {};
    // Destroying the frames runs the destructors of the routine's locals; they may start or stop
    // other routines, which only appends to or marks the list.
    Routine dying = std::move(s->root);
}

void StopState(RoutineState* s) {
    if (s->ended) return;
    if (s->running) {
        s->stopRequested = true;
        return;
    }
    End(s);
}

void Resume(RoutineState* s) {
    if (s->ended || s->running || !s->current) return;
    if (s->owner && !(s->ownerLife && s->ownerLife->alive)) {
        End(s);
        return;
    }
    ClearWait(s->wait);
    ++s->waitSerial;
    s->running = true;
    s->current.resume();
    s->running = false;
    if (s->completed || s->stopRequested) End(s);
}

bool OwnerInactive(const RoutineState* s) {
    if (!s->owner) return false;
    if (!s->ownerLife || !s->ownerLife->alive) return true;
    GameObject* go = s->owner->gameObject();
    return !go || !go->activeInHierarchy();
}

bool Polled(WaitKind kind) {
    return kind == WaitKind::NextFrame || kind == WaitKind::Until || kind == WaitKind::While;
}

// Takes from `waits` every routine whose moment is `now` or earlier into the pass (one whose wait began in
// this frame is looked at, and left waiting, as the walk over every routine would).
void TakeDue(TimedWaits& waits, double now, WaitKind kind) {
    Scheduler& sch = Sch();
    while (!waits.empty() && now + kEpsilon >= waits.front().until) {
        std::pop_heap(waits.begin(), waits.end(), LaterFirst{});
        const TimedWait w = waits.back();
        waits.pop_back();
        RoutineState* s = w.state;
        if (!s->ended && s->waitSerial == w.serial && s->wait.kind == kind) sch.due.push_back(s);
    }
}

void Push(TimedWaits& waits, RoutineState* s) {
    if (std::isnan(s->wait.until)) return;  // never due (and would break the heap's order)
    waits.push_back({s->wait.until, s->waitSerial, s});
    std::push_heap(waits.begin(), waits.end(), LaterFirst{});
}

void Enlist(RoutineState* s) {
    Scheduler& sch = Sch();
    const WaitKind kind = s->wait.kind;
    if (kind == WaitKind::Seconds) {
        Push(sch.scaledWaits, s);
    } else if (kind == WaitKind::SecondsRealtime) {
        Push(sch.unscaledWaits, s);
    } else if (Polled(kind)) {
        sch.polled.push_back(s);
    }
}

// Puts a pass's routines in the order they started, each once whatever happened. The list mostly comes in
// that order already (routines wait again in the order they were resumed): then it is only checked.
void InStartOrder(std::vector<RoutineState*>& list) {
    const auto earlier = [](const RoutineState* a, const RoutineState* b) { return a->order < b->order; };
    // One look tells the common case: each started after the one before (so none is listed twice).
    const auto notAfter = [](const RoutineState* a, const RoutineState* b) { return !(a->order < b->order); };
    if (std::adjacent_find(list.begin(), list.end(), notAfter) == list.end()) return;
    if (!std::is_sorted(list.begin(), list.end(), earlier)) std::sort(list.begin(), list.end(), earlier);
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// Resumes the routines listed as waiting for one point of the frame. Those that start to wait for it
// meanwhile (again, or new ones) go to a fresh list for the next pass, as a walk over every routine would
// leave them.
void ResumeWaiters(std::vector<RoutineState*>& waiters, WaitKind kind) {
    Scheduler& sch = Sch();
    if (waiters.empty()) return;
    std::vector<RoutineState*> list = std::exchange(waiters, std::move(sch.passing));
    waiters.clear();
    InStartOrder(list);
    ++sch.iterating;
    for (RoutineState* s : list) {
        if (s->ended || s->running || s->wait.kind != kind) continue;
        if (OwnerInactive(s)) {
            End(s);
            continue;
        }
        Resume(s);
    }
    --sch.iterating;
    list.clear();
    sch.passing = std::move(list);
}

}  // namespace

// ---- Routine ----

Routine::Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::await_ready() const noexcept {
    return !handle_ || handle_.done();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    auto& child = handle_.promise();
    child.parent = parent;
    child.state = parent.promise().state;
    if (child.state) child.state->current = handle_;
    return handle_;
}

void Routine::await_resume() {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

bool RoutineHandle::isRunning() const {
    auto s = state_.lock();
    return s && !s->ended && !s->completed;
}

namespace detail {

std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(
    std::coroutine_handle<RoutinePromise> h) noexcept {
    RoutinePromise& p = h.promise();
    if (p.parent) {
        if (p.state) p.state->current = p.parent;
        return p.parent;
    }
    if (p.state) p.state->completed = true;
    return std::noop_coroutine();
}

void RoutinePromise::unhandled_exception() {
    if (parent) {
        error = std::current_exception();
        return;
    }
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("A routine failed: ") + e.what());
    } catch (...) {
        Debug::LogError("A routine failed");
    }
}

void SetWait(std::coroutine_handle<RoutinePromise> h, Wait wait) {
    RoutineState* s = h.promise().state;
    if (!s) return;
    const WaitKind kind = wait.kind;
    s->wait.kind = kind;
    s->wait.until = wait.until;
    s->wait.frame = wait.frame;
    if (wait.predicate || s->wait.predicate) s->wait.predicate = std::move(wait.predicate);
    ++s->waitSerial;
    if (kind == WaitKind::FixedUpdate) {
        Sch().fixedStepWaiters.push_back(s);
    } else if (kind == WaitKind::EndOfFrame) {
        Sch().endOfFrameWaiters.push_back(s);
    } else {
        Enlist(s);
    }
}

double ScaledNow() {
    return Time::time();
}
double UnscaledNow() {
    return Time::unscaledTime();
}
int64_t FrameNow() {
    return Time::frameCount();
}

void StopRoutinesOf(Component* component) {
    if (!component || !RoutineScheduler::HasRoutines(component)) return;
    Scheduler& sch = Sch();
    ++sch.iterating;
    for (std::size_t i = 0; i < sch.all.size(); ++i) {
        RoutineState* s = sch.all[i].get();
        if (s->owner == component && !s->ended) StopState(s);
    }
    --sch.iterating;
}

}  // namespace detail

// ---- RoutineScheduler ----

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    RoutineHandle handle;
    if (!routine.handle_) return handle;
    if (owner) {
        GameObject* go = owner->gameObject();
        if (!go || !go->activeInHierarchy() || go->isDestroyPending() || owner->destroying_) {
            Debug::LogError("Routine couldn't be started because the game object '" + owner->name() +
                            "' is inactive or being destroyed");
            return handle;
        }
    }
    auto s = std::make_shared<RoutineState>();
    s->root = std::move(routine);
    s->current = s->root.handle_;
    s->current.promise().state = s.get();
    s->owner = owner;
    s->order = ++Sch().started;
    if (owner) {
        s->ownerLife = owner->lifeToken();
        CountStarted(owner);
    }
    Sch().all.push_back(s);
    handle.state_ = s;
    Resume(s.get());
    return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle, const Component* owner) {
    auto s = handle.state_.lock();
    if (!s) return;
    if (owner && s->owner != owner) {
        Debug::LogWarning("StopRoutine: the routine belongs to another component; not stopped");
        return;
    }
    StopState(s.get());
}

void RoutineScheduler::ResumeAfterFixedStep() {
    ResumeWaiters(Sch().fixedStepWaiters, WaitKind::FixedUpdate);
}

void RoutineScheduler::ResumeAfterUpdate() {
    Scheduler& sch = Sch();
    const int64_t frame = Time::frameCount();
    const double scaled = Time::time();
    const double unscaled = Time::unscaledTime();
    // What waits now is fixed before any routine goes on: one that begins to wait meanwhile began in this
    // frame and is not due before the next pass. The polled ones still waiting afterwards are listed again.
    sch.due.clear();
    sch.due.swap(sch.polled);
    TakeDue(sch.scaledWaits, scaled, WaitKind::Seconds);
    TakeDue(sch.unscaledWaits, unscaled, WaitKind::SecondsRealtime);
    if (sch.due.empty()) return;
    std::vector<RoutineState*> list = std::move(sch.due);
    InStartOrder(list);

    ++sch.iterating;
    for (RoutineState* s : list) {
        const uint64_t serial = s->waitSerial;
        const detail::Wait& w = s->wait;
        if (s->ended || w.kind == WaitKind::None) continue;
        if (!s->running && OwnerInactive(s)) {
            End(s);
            continue;
        }
        bool go = false;
        if (!s->running && w.frame < frame) {
            try {
                switch (w.kind) {
                    case WaitKind::NextFrame:
                        go = true;
                        break;
                    case WaitKind::Seconds:
                        go = scaled + kEpsilon >= w.until;
                        break;
                    case WaitKind::SecondsRealtime:
                        go = unscaled + kEpsilon >= w.until;
                        break;
                    case WaitKind::Until:
                        go = !w.predicate || w.predicate();
                        break;
                    case WaitKind::While:
                        go = !w.predicate || !w.predicate();
                        break;
                    default:
                        break;
                }
            } catch (const std::exception& e) {
                Debug::LogError(std::string("A routine's wait condition failed: ") + e.what());
                End(s);
                continue;
            }
        }
        if (go) {
            Resume(s);
        } else if (!s->ended && s->waitSerial == serial) {
            Enlist(s);  // still waiting as before: looked at again when due
        }
    }
    --sch.iterating;
    list.clear();
    sch.due = std::move(list);
}

void RoutineScheduler::ResumeEndOfFrame() {
    ResumeWaiters(Sch().endOfFrameWaiters, WaitKind::EndOfFrame);
}

void RoutineScheduler::Compact() {
    Scheduler& sch = Sch();
    if (sch.iterating > 0 || !sch.anyEnded) return;
    sch.anyEnded = false;
    // The waiter lists hold routines without owning them: the ended ones leave them before they are freed.
    const auto ended = [](const RoutineState* s) { return s->ended; };
    std::erase_if(sch.fixedStepWaiters, ended);
    std::erase_if(sch.endOfFrameWaiters, ended);
    std::erase_if(sch.polled, ended);
    for (TimedWaits* waits : {&sch.scaledWaits, &sch.unscaledWaits}) {
        const auto timedEnded = [](const TimedWait& w) { return w.state->ended; };
        if (std::none_of(waits->begin(), waits->end(), timedEnded)) continue;  // mostly: they end awake
        std::erase_if(*waits, timedEnded);
        std::make_heap(waits->begin(), waits->end(), LaterFirst{});
    }
    std::erase_if(sch.all, [](const auto& s) { return s->ended; });
}

void RoutineScheduler::CountStarted(Component* owner) {
    ++owner->routineCount_;
}
void RoutineScheduler::CountEnded(Component* owner) {
    owner->routineCount_ = std::max(0, owner->routineCount_ - 1);
}
bool RoutineScheduler::HasRoutines(const Component* owner) {
    return owner->routineCount_ > 0;
}

int RoutineScheduler::runningCount() {
    int n = 0;
    for (const auto& s : Sch().all) n += s->ended ? 0 : 1;
    return n;
}

// ---- RoutineRunner ----

namespace {

class RoutineRunnerHost final : public Component {};

Ref<RoutineRunnerHost>& Host() {
    static Ref<RoutineRunnerHost> host;
    return host;
}

}  // namespace

RoutineHandle RoutineRunner::Run(Routine routine) {
    Ref<RoutineRunnerHost>& host = Host();
    if (!host || host->gameObject()->isDestroyPending()) {
        GameObject* go = GameObject::Create("RoutineRunner");
        DontDestroyOnLoad(go);
        host = go->AddComponent<RoutineRunnerHost>();
    }
    return host->StartRoutine(std::move(routine));
}

void RoutineRunner::Stop(const RoutineHandle& handle) {
    if (Host()) Host()->StopRoutine(handle);
}

}  // namespace engine

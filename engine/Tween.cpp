#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/Debug.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/TweenCore.h"

namespace engine {

namespace {

std::vector<std::shared_ptr<TweenCore>>& List() {
    static std::vector<std::shared_ptr<TweenCore>> list;
    return list;
}

void Call(const std::function<void()>& fn) {
    if (fn) fn();
}

// The tween Update is stepping (one per Update on the call stack: a callback may step the tweens again).
// Its callbacks may clear it from the list; it is then held here until its step is over.
struct Stepping {
    const TweenCore* core = nullptr;
    std::shared_ptr<TweenCore> held;
    Stepping* outer = nullptr;
};
Stepping* g_stepping = nullptr;

// Counts the tweens that finished (completed or were killed) since the list last dropped its finished ones:
// while it is nought the list holds none and a step has nothing to drop.
uint64_t g_finishes = 0;

// Drops finished tweens from the list, keeping the ones being stepped alive to the end of their step.
void DropFinished(std::vector<std::shared_ptr<TweenCore>>& list) {
    g_finishes = 0;
    for (Stepping* s = g_stepping; s; s = s->outer) {
        if (s->held || !s->core || !s->core->Finished()) continue;
        for (const auto& c : list)
            if (c.get() == s->core) s->held = c;
    }
    std::erase_if(list, [](const std::shared_ptr<TweenCore>& c) { return c->Finished(); });
}

// Inlined: each step of every tween comes here. `progress` is the part of the loop played, 0..1.
[[gnu::always_inline]] inline float Eased(const TweenCore& t, float progress) {
    const Ease ease =
        t.ease == Ease::Unset ? (t.kind == TweenCore::Kind::Tweener ? kDefaultEase : Ease::Linear) : t.ease;
    // The default ease and the sequences' linear one are worked out here, the same sums as Evaluate's,
    // without its call and its jump through the table of every ease.
    if (ease == Ease::OutQuad) {
        const double u = 1.0 - static_cast<double>(progress);
        return static_cast<float>(1.0 - u * u);
    }
    if (ease == Ease::Linear) return progress;
    return Evaluate(ease, progress, t.overshoot, t.period);
}

[[gnu::always_inline]] inline float EasedProgress(const TweenCore& t, double local) {
    const double d = t.duration;
    return Eased(t, d > 0.0 ? static_cast<float>(std::clamp(local / d, 0.0, 1.0)) : 1.0f);
}

void GotoSequence(TweenCore& s, double local, bool newLoop) {
    // The sequence's own ease bends its timeline.
    const double d = s.duration;
    const double bent = d > 0.0 ? static_cast<double>(EasedProgress(s, local)) * d : local;
    for (TweenCore::Item& item : s.items) {
        if (newLoop) item.fired = false;
        if (item.callback) {
            if (!item.fired && bent >= item.at) {
                item.fired = true;
                item.callback();
            }
            continue;
        }
        TweenCore& child = *item.tween;
        if (child.killed) continue;
        if (!child.TargetAlive()) {
            child.killed = true;
            continue;
        }
        if (newLoop && s.loopType != LoopType::Yoyo) {
            child.completed = false;
            child.completedLoops = 0;
        }
        const double childPos = bent - item.at - child.delay;
        if (childPos < 0.0) {
            // Before its start: a child that already ran goes back to its start (yoyo and restart loops).
            if (child.started && child.position > 0.0) tween_detail::Goto(child, 0.0);
            continue;
        }
        const double length = child.loops < 0 ? child.duration : child.FullDuration();
        const double pos = std::min(childPos, length);
        if (child.started && pos == child.position) continue;
        tween_detail::Goto(child, pos);
    }
}

}  // namespace

namespace tween_detail {

void Add(const std::shared_ptr<TweenCore>& core) {
    Tweens::Install();
    List().push_back(core);
}

void Goto(TweenCore& t, double position) {
    if (t.killed) return;
    // Most steps move a started tween on within its first loop, short of its end: no loop is crossed and
    // nothing completes, so only its value is set (the sums below come to the same for such a step).
    if (t.started && t.kind == TweenCore::Kind::Tweener && t.apply && t.loops >= 1 && t.duration > 0.0f &&
        position > 0.0) {
        const double part = position / static_cast<double>(t.duration);
        if (part < 1.0) {
            t.position = position;
            t.apply(Eased(t, static_cast<float>(part)), 0);
            if (t.killed) return;
            Call(t.onUpdate);
            return;
        }
    }
    const double full = t.FullDuration();
    position = std::clamp(position, 0.0, full);
    if (!t.started) {
        t.started = true;
        Call(t.start);
        Call(t.onStart);
        if (t.killed) return;
    }
    const double d = t.duration;
    int loop = 0;
    double local = 0.0;
    if (d <= 0.0) {
        loop = t.loops < 0 ? 0 : std::max(0, t.loops - 1);
        local = 0.0;
        position = full < std::numeric_limits<double>::infinity() ? full : 0.0;
    } else {
        const double loopsDone = std::floor(position / d);
        loop = static_cast<int>(std::min(loopsDone, 2.0e9));
        local = position - loopsDone * d;
        if (t.loops >= 0 && loop >= t.loops) {
            loop = t.loops - 1;
            local = d;
        }
    }
    const bool newLoop = loop != t.completedLoops && t.kind == TweenCore::Kind::Sequence;
    const bool backwards = t.loopType == LoopType::Yoyo && (loop % 2) == 1;
    t.position = position;
    const double played = d <= 0.0 ? (t.loops == 0 ? 0.0 : 1.0) * d : local;
    if (t.kind == TweenCore::Kind::Sequence) {
        // Crossing into a new loop: the loop being left plays to its end first, so its callbacks run.
        if (newLoop && loop > t.completedLoops) {
            const bool lastBackwards = t.loopType == LoopType::Yoyo && ((loop - 1) % 2) == 1;
            GotoSequence(t, lastBackwards ? 0.0 : d, false);
            if (t.killed) return;
        }
        GotoSequence(t, backwards ? d - played : played, newLoop);
    } else if (t.apply) {
        const float eased = EasedProgress(t, backwards ? d - played : (d <= 0.0 ? d : played));
        t.apply(d <= 0.0 ? (backwards ? 0.0f : 1.0f) : eased, t.loopType == LoopType::Incremental ? loop : 0);
    }
    if (t.killed) return;
    Call(t.onUpdate);
    // Loop ends crossed by this step, then the end of the last one.
    while (t.completedLoops < loop && !t.killed) {
        ++t.completedLoops;
        Call(t.onStepComplete);
    }
    if (!t.killed && !t.completed && position >= full) {
        t.completed = true;
        ++g_finishes;
        t.completedLoops = t.loops;
        Call(t.onStepComplete);
        Call(t.onComplete);
    }
}

}  // namespace tween_detail

// ---- handle ----

TweenCore* Tween::Live() const {
    return core_ && !core_->Finished() ? core_.get() : nullptr;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (TweenCore* t = Live()) {
        t->ease = ease;
        t->overshoot = overshootOrAmplitude;
        t->period = period;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenCore* t = Live()) t->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType loopType) {
    if (TweenCore* t = Live()) {
        t->loops = loops < 0 ? -1 : loops;
        t->loopType = loopType;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (TweenCore* t = Live()) t->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenCore* t = Live()) t->relative = relative;
    return *this;
}

Tween& Tween::SetTarget(const void* target, std::function<bool()> alive) {
    if (TweenCore* t = Live()) {
        t->target = target;
        t->alive = std::move(alive);
        t->life.reset();
        t->watchesLife = false;
    }
    return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
    if (TweenCore* t = Live()) t->onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (TweenCore* t = Live()) t->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (TweenCore* t = Live()) t->onStepComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (TweenCore* t = Live()) t->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (TweenCore* t = Live()) t->onKill = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    TweenCore* t = Live();
    if (!t) return;
    // Keep the core alive through its own callbacks, which may drop the last handle.
    const std::shared_ptr<TweenCore> keep = core();
    if (complete && t->TargetAlive()) {
        if (t->loops < 0) {
            // An endless tween completes where its current loop ends.
            const double d = t->duration;
            const double end = d > 0.0 ? (std::floor(t->position / d) + 1.0) * d : 0.0;
            t->loops = d > 0.0 ? static_cast<int>(std::min(end / d, 2.0e9)) : 1;
            tween_detail::Goto(*t, end);
        } else {
            tween_detail::Goto(*t, t->FullDuration());
        }
        if (!t->completed && !t->killed) {
            t->completed = true;
            ++g_finishes;
            Call(t->onComplete);
        }
        t->killed = true;
        ++g_finishes;
        return;
    }
    t->killed = true;
    ++g_finishes;
    Call(t->onKill);
}

void Tween::Pause() {
    if (TweenCore* t = Live()) t->paused = true;
}

void Tween::Play() {
    if (TweenCore* t = Live()) t->paused = false;
}

bool Tween::IsActive() const {
    return Live() != nullptr;
}
bool Tween::IsPlaying() const {
    return Live() != nullptr && !core_->paused;
}

float Tween::Duration(bool includeLoops) const {
    if (!core_) return 0.0f;
    if (!includeLoops) return core_->duration;
    return core_->loops < 0 ? -1.0f : core_->duration * static_cast<float>(core_->loops);
}

float Tween::Elapsed() const {
    return core_ ? static_cast<float>(core_->position) : 0.0f;
}
int Tween::CompletedLoops() const {
    return core_ ? core_->completedLoops : 0;
}

// ---- sequences ----

namespace {

void Adopt(TweenCore& seq, const Tween& tween, double at) {
    const std::shared_ptr<TweenCore>& child = tween.core();
    if (!child || child->Finished() || child.get() == &seq) return;
    if (child->inSequence || child->started || seq.started) {
        Debug::LogWarning("Tween: a tween that already runs or belongs to a sequence cannot be added to one");
        return;
    }
    child->inSequence = true;
    auto& list = List();
    std::erase(list, child);
    seq.items.push_back(TweenCore::Item{at, child, {}, false});
    seq.lastAppendAt = at;
    seq.duration =
        static_cast<float>(std::max(static_cast<double>(seq.duration), at + child->TimelineLength()));
}

}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    if (TweenCore* s = Live()) Adopt(*s, tween, s->duration);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (TweenCore* s = Live()) Adopt(*s, tween, s->lastAppendAt);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    if (TweenCore* s = Live()) {
        const double keep = s->lastAppendAt;
        Adopt(*s, tween, std::max(0.0f, atSeconds));
        s->lastAppendAt = keep;
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenCore* s = Live()) {
        if (!s->started) s->duration += std::max(0.0f, seconds);
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    TweenCore* s = Live();
    if (!s || s->started) return *this;
    const float shift = std::max(0.0f, seconds);
    for (TweenCore::Item& item : s->items) item.at += shift;
    s->lastAppendAt += shift;
    s->duration += shift;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (TweenCore* s = Live()) {
        if (!s->started) s->items.push_back(TweenCore::Item{s->duration, nullptr, std::move(fn), false});
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    if (TweenCore* s = Live()) {
        if (!s->started) {
            const float at = std::max(0.0f, atSeconds);
            s->items.push_back(TweenCore::Item{at, nullptr, std::move(fn), false});
            s->duration = std::max(s->duration, at);
        }
    }
    return *this;
}

// ---- engine ----

Tween Tweens::Custom(float duration, std::function<void()> start, std::function<void(float, int)> apply) {
    auto core = std::make_shared<TweenCore>();
    core->duration = std::max(0.0f, duration);
    core->start = std::move(start);
    core->apply = std::move(apply);
    tween_detail::Add(core);
    return Tween(core);
}

Tween Tweens::DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
    auto core = std::make_shared<TweenCore>();
    core->kind = TweenCore::Kind::Callback;
    core->duration = 0.0f;
    core->delay = std::max(0.0f, delay);
    core->ignoreTimeScale = ignoreTimeScale;
    core->onComplete = std::move(fn);
    tween_detail::Add(core);
    return Tween(core);
}

Sequence Tweens::CreateSequence() {
    auto core = std::make_shared<TweenCore>();
    core->kind = TweenCore::Kind::Sequence;
    tween_detail::Add(core);
    return Sequence(core);
}

int Tweens::Kill(const void* target, bool complete) {
    if (!target) return 0;
    int count = 0;
    // Tweens inside sequences stop without callbacks.
    auto killChildren = [&](TweenCore& core) {
        for (TweenCore::Item& item : core.items) {
            if (item.tween && item.tween->Matches(target) && !item.tween->Finished()) {
                item.tween->killed = true;
                ++count;
            }
        }
    };
    auto& list = List();
    const bool anyOwn = std::any_of(list.begin(), list.end(), [&](const std::shared_ptr<TweenCore>& core) {
        return !core->Finished() && core->Matches(target);
    });
    if (!anyOwn) {
        // No tween of its own to kill, so no callback runs and the list stays as it is.
        for (const auto& core : list)
            if (!core->Finished()) killChildren(*core);
        return count;
    }
    // A snapshot: completion callbacks may start new tweens on the same target, which must survive.
    const std::vector<std::shared_ptr<TweenCore>> snapshot = list;
    for (const auto& core : snapshot) {
        if (core->Finished()) continue;
        if (core->Matches(target)) {
            Tween(core).Kill(complete);
            ++count;
            continue;
        }
        killChildren(*core);
    }
    return count;
}

void Tweens::KillAll(bool complete) {
    const std::vector<std::shared_ptr<TweenCore>> snapshot = List();
    for (const auto& core : snapshot) Tween(core).Kill(complete);
    DropFinished(List());
}

bool Tweens::IsTweening(const void* target) {
    if (!target) return false;
    for (const auto& core : List()) {
        if (core->Finished()) continue;
        if (core->Matches(target)) return true;
        for (const TweenCore::Item& item : core->items)
            if (item.tween && item.tween->Matches(target) && !item.tween->Finished()) return true;
    }
    return false;
}

bool tween_detail::IsMoving(const void* target) {
    if (!target) return false;
    for (const auto& core : List()) {
        if (core->Finished()) continue;
        if (core->moves && core->Matches(target)) return true;
        for (const TweenCore::Item& item : core->items)
            if (item.tween && item.tween->moves && item.tween->Matches(target) && !item.tween->Finished())
                return true;
    }
    return false;
}

int Tweens::PlayingCount() {
    int count = 0;
    for (const auto& core : List())
        if (!core->Finished() && !core->paused) ++count;
    return count;
}

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
    auto& list = List();
    Stepping step;
    step.outer = g_stepping;
    g_stepping = &step;
    struct Restore {
        Stepping& step;
        ~Restore() { g_stepping = step.outer; }
    } restore{step};
    // Tweens created by callbacks during this step start at the next one.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
        TweenCore& core = *list[i];
        if (core.Finished() || core.paused) continue;
        if (!core.TargetAlive()) {
            core.killed = true;
            ++g_finishes;
            continue;
        }
        double dt = core.ignoreTimeScale ? unscaledDeltaTime : deltaTime;
        if (dt < 0.0) dt = 0.0;
        if (core.delayElapsed < core.delay) {
            core.delayElapsed += dt;
            if (core.delayElapsed < core.delay) continue;
            dt = core.delayElapsed - core.delay;
        }
        step.core = &core;
        tween_detail::Goto(core, core.position + dt);
        step.core = nullptr;
        step.held.reset();
    }
    step.core = nullptr;
    g_stepping = step.outer;
    if (g_finishes != 0) DropFinished(list);
}

}  // namespace engine

namespace engine {

void Tweens::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Runtime::AddSystem(FramePhase::Tweens, [] { Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
}

}  // namespace engine

/*
 * Turns a goal such as moving, turning or shaking into a TweenCore and hands it to the tween list.
 * The public functions pick a getter and a setter and pass them to one of a few builders, which
 * supply two closures: start reads the current value and works out the change, apply writes the
 * value for a given progress. Apply relies on what start stored, so start has to run first.
 * Transform builders hold a Ref, test it before each read or write, and let OnTransform tie the
 * tween to the transform's life.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "engine/TweenCore.h"

namespace engine {

namespace {

// Linear blending for the value types tweens move.
float Blend(float a, float change, float k) {
    // k is the loop index plus eased progress, so it may pass 1 and is left unclamped: 10 with a
    // change of 4 at k 1.5 gives 16.
    return a + change * k;
}
Vector2 Blend(Vector2 a, Vector2 change, float k) {
    return a + change * k;
}
Vector3 Blend(Vector3 a, Vector3 change, float k) {
    return a + change * k;
}
Color Blend(Color a, Color change, float k) {
    return a + change * k;
}
float Change(float from, float to) {
    return to - from;
}
Vector2 Change(Vector2 from, Vector2 to) {
    return to - from;
}
Vector3 Change(Vector3 from, Vector3 to) {
    return to - from;
}
Color Change(Color from, Color to) {
    return {to.r - from.r, to.g - from.g, to.b - from.b, to.a - from.a};
}

// A tween from what get() reads to endValue, written with set(value) each step; get and set are kept as
// they are, in one block with the values, which start and apply reach by plain pointers (small enough for
// std::function to keep without a heap block of their own).
template <typename T, typename Get, typename Set>
Tween ValueTween(Get get, Set set, T endValue, float duration) {
    struct State {
        Get get;
        Set set;
        T end{};
        T from{};
        T change{};
    };
    auto core = std::make_shared<TweenCore>();
    auto state = std::make_shared<State>(State{std::move(get), std::move(set), endValue, T{}, T{}});
    // Taken before state is moved into the core, which leaves the local pointer empty. The
    // closures hold plain pointers because a shared_ptr to the core inside its own closure would
    // be a cycle that never frees it.
    State* s = state.get();
    TweenCore* raw = core.get();
    core->state = std::move(state);
    core->duration = std::max(0.0f, duration);
    // The relative flag is read here, not at creation, so it can still be set until the tween
    // starts. From 3 with endValue 10 the change is 7; when relative it is 10, ending at 13.
    core->start = [s, raw] {
        s->from = s->get();
        s->change = raw->relative ? s->end : Change(s->from, s->end);
    };
    // A loop index above 0 carries on where the loop before ended: from 0 with a change of 5, loop
    // 2 at 0.5 writes 12.5.
    core->apply = [s](float eased, int loop) {
        s->set(Blend(s->from, s->change, static_cast<float>(loop) + eased));
    };
    tween_detail::Add(core);
    return Tween(core);
}

// The same through the public getter and setter functions, either of which may be empty.
template <typename T>
Tween FunctionTween(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
    // Calling an empty std::function throws, so an empty getter reads as T{} and an empty setter
    // writes nothing while the tween still runs.
    return ValueTween<T>([getter = std::move(getter)] { return getter ? getter() : T{}; },
                         [setter = std::move(setter)](T v) {
                             if (setter) setter(v);
                         },
                         endValue, duration);
}

Tween OnTransform(Tween tween, Transform& t) {
    // As SetTarget with the transform's liveness, read straight from its life token each step.
    if (TweenCore* c = tween.core().get(); c && !c->Finished()) {
        c->target = &t;
        c->alive = {};
        c->life = t.lifeToken();
        c->watchesLife = true;
    }
    if (tween.core()) tween.core()->owner = t.gameObject();
    return tween;
}

using Getter = Vector3 (*)(const Transform&);
using Setter = void (*)(Transform&, Vector3);

// These wrappers share one plain signature, so the same builder serves position, scale or angles,
// chosen by two function pointers.
Vector3 GetPosition(const Transform& t) {
    return t.position();
}
void SetPosition(Transform& t, Vector3 v) {
    t.SetPosition(v);
}
Vector3 GetLocalPosition(const Transform& t) {
    return t.localPosition();
}
void SetLocalPosition(Transform& t, Vector3 v) {
    t.SetLocalPosition(v);
}
Vector3 GetScale(const Transform& t) {
    return t.localScale();
}
void SetScale(Transform& t, Vector3 v) {
    t.SetLocalScale(v);
}
Vector3 GetEuler(const Transform& t) {
    return t.eulerAngles();
}
void SetEuler(Transform& t, Vector3 v) {
    t.SetEulerAngles(v);
}
Vector3 GetLocalEuler(const Transform& t) {
    return t.localEulerAngles();
}
void SetLocalEuler(Transform& t, Vector3 v) {
    t.SetLocalEulerAngles(v);
}

// Marks a tween that slides its transform (Tweens::IsMoving).
Tween Moving(Tween tween) {
    // Only the Move and LocalMove families pass through here; scales, rotations, punches and
    // shakes leave the flag false.
    if (tween.core()) tween.core()->moves = true;
    return tween;
}

Tween VectorTween(Transform& t, Getter get, Setter set, Vector3 to, float duration) {
    // The closures may outlive the transform: once it is gone, the read gives zero and the write
    // does nothing.
    Ref<Transform> r(&t);
    return OnTransform(ValueTween<Vector3>([r, get] { return r ? get(*r) : Vector3{}; },
                                           [r, set](Vector3 v) {
                                               if (r) set(*r, v);
                                           },
                                           to, duration),
                       t);
}

// One axis (0 x, 1 y, 2 z) of a vector property; the other axes keep whatever they hold at each step.
Tween AxisTween(Transform& t, Getter get, Setter set, int axis, float to, float duration) {
    Ref<Transform> r(&t);
    auto component = [axis](Vector3& v) -> float& { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); };
    return OnTransform(ValueTween<float>(
                           [r, get, component] {
                               if (!r) return 0.0f;
                               Vector3 v = get(*r);
                               return component(v);
                           },
                           [r, get, set, component](float value) {
                               if (!r) return;
                               // Read again at each step, so tweens on x and y of one transform
                               // can run side by side without undoing each other: x 4 written into
                               // (1, 7, 2) gives (4, 7, 2).
                               Vector3 v = get(*r);
                               component(v) = value;
                               set(*r, v);
                           },
                           to, duration),
                       t);
}

Tween RotateTween(Transform& t, Getter get, Setter set, Vector3 to, float duration, RotateMode mode) {
    struct State {
        Vector3 from{};
        Vector3 change{};
    };
    auto state = std::make_shared<State>();
    Ref<Transform> r(&t);
    auto core = std::make_shared<TweenCore>();
    TweenCore* raw = core.get();
    core->duration = std::max(0.0f, duration);
    // Relative wins over mode and takes to as the turn itself. Otherwise Fast goes the short way
    // round and other modes take the plain difference: 350 to 10 is +20 with Fast, -340 without.
    core->start = [state, r, get, to, mode, raw] {
        state->from = r ? get(*r) : Vector3{};
        if (raw->relative) {
            state->change = to;
        } else if (mode == RotateMode::Fast) {
            state->change = {Mathf::DeltaAngle(state->from.x, to.x), Mathf::DeltaAngle(state->from.y, to.y),
                             Mathf::DeltaAngle(state->from.z, to.z)};
        } else {
            state->change = to - state->from;
        }
    };
    core->apply = [state, r, set](float eased, int loop) {
        if (r) set(*r, state->from + state->change * (static_cast<float>(loop) + eased));
    };
    tween_detail::Add(core);
    return OnTransform(Tween(core), t);
}

// Swings of a punch at progress p: lobe k of n has height (n - k) / n; odd lobes swing back by elasticity.
float PunchShape(float p, int lobes, float elasticity) {
    // Both ends give exactly 0, so the value finishes on its start value; sin of a float PI would
    // leave a small remainder.
    if (p <= 0.0f || p >= 1.0f) return 0.0f;
    const float scaled = p * static_cast<float>(lobes);
    // The cap keeps k a valid lobe if p just under 1 rounds scaled up to lobes. With 4 lobes and p
    // 0.3, scaled is 1.2, k 1, local 0.2 and height 0.75; elasticity 0.5 then gives about -0.22.
    const int k = std::min(lobes - 1, static_cast<int>(std::floor(scaled)));
    const float local = scaled - static_cast<float>(k);
    const float height = static_cast<float>(lobes - k) / static_cast<float>(lobes);
    const float side = (k % 2 == 0) ? 1.0f : -std::clamp(elasticity, 0.0f, 1.0f);
    return height * side * std::sin(Mathf::PI * local);
}

int Swings(int vibrato, float duration) {
    // vibrato counts swings per second: 10 over 0.25 s is 2.5, which lround takes to 3. At least
    // 1, because PunchShape divides by the result.
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(std::max(0, vibrato)) * duration)));
}

Tween PunchTween(Transform& t, Getter get, Setter set, Vector3 punch, float duration, int vibrato,
                 float elasticity) {
    auto from = std::make_shared<Vector3>();
    Ref<Transform> r(&t);
    const int lobes = Swings(vibrato, duration);
    // The closures share from: the first fills it, the second writes an offset from it. The loop
    // index is ignored, so each loop swings around the same value.
    Tween tween = Tweens::Custom(
        duration, [from, r, get] { *from = r ? get(*r) : Vector3{}; },
        [from, r, set, punch, lobes, elasticity](float eased, int) {
            if (r) set(*r, *from + punch * PunchShape(eased, lobes, elasticity));
        });
    // PunchShape already carries the whole curve, so progress should arrive evenly; another ease
    // would stretch some swings and squeeze others.
    tween.SetEase(Ease::Linear);
    return OnTransform(tween, t);
}

Tween ShakeTween(Transform& t, Getter get, Setter set, float duration, Vector3 strength, int vibrato,
                 float randomness, bool fadeOut) {
    struct State {
        Vector3 from{};
        std::vector<Vector3> points;  // offsets, starting and ending at zero
    };
    auto state = std::make_shared<State>();
    Ref<Transform> r(&t);
    const int shakes = Swings(vibrato, duration);
    const float spread = std::clamp(randomness, 0.0f, 180.0f);
    Tween tween = Tweens::Custom(
        duration,
        [state, r, get, strength, shakes, spread, fadeOut] {
            state->from = r ? get(*r) : Vector3{};
            // Replaces whatever an earlier start left with the single leading zero. Once filled,
            // points holds shakes + 2 entries.
            state->points.assign(1, Vector3{});
            for (int i = 0; i < shakes; ++i) {
                const float height =
                    fadeOut ? static_cast<float>(shakes - i) / static_cast<float>(shakes) : 1.0f;
                // Even shakes point at 0 degrees and odd ones at 180, so the cosine changes sign
                // and the shake goes back and forth. A spread of 0 gives full height each time;
                // above 90 a shake may land on either side.
                const float lean = (i % 2 == 0) ? 0.0f : 180.0f;
                auto axis = [&](float s) {
                    const float angle = lean + Random::Range(-spread, spread);
                    return s * height * std::cos(angle * Mathf::Deg2Rad);
                };
                // Separate statements draw in a fixed x, y, z order; as arguments of one call the
                // order would be unspecified, and the same random sequence could give different
                // shakes.
                const float x = axis(strength.x);
                const float y = axis(strength.y);
                const float z = axis(strength.z);
                state->points.emplace_back(x, y, z);
            }
            state->points.emplace_back();
        },
        [state, r, set](float eased, int) {
            // Until start has run points is empty, and size() - 2 below would wrap round to a huge
            // unsigned index.
            if (!r || state->points.size() < 2) return;
            const float segments = static_cast<float>(state->points.size() - 1);
            const float scaled = std::clamp(eased, 0.0f, 1.0f) * segments;
            // At progress 1 scaled equals the segment count, so the cap picks the last segment
            // with local 1 instead of reading past the end. With 4 shakes there are 5 segments:
            // 0.5 gives scaled 2.5, k 2, local 0.5.
            const auto k = std::min(state->points.size() - 2, static_cast<std::size_t>(std::floor(scaled)));
            const float local = scaled - static_cast<float>(k);
            const Vector3 offset = Vector3::LerpUnclamped(state->points[k], state->points[k + 1], local);
            set(*r, state->from + offset);
        });
    tween.SetEase(Ease::Linear);
    return OnTransform(tween, t);
}

}  // namespace

// The To overloads differ only in value type; a further type would need its own Blend and Change
// above.
Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                 float duration) {
    return FunctionTween<float>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                 float duration) {
    return FunctionTween<Vector2>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                 float duration) {
    return FunctionTween<Vector3>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                 float duration) {
    return FunctionTween<Color>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::Move(Transform& t, Vector3 to, float d) {
    return Moving(VectorTween(t, GetPosition, SetPosition, to, d));
}
Tween Tweens::MoveX(Transform& t, float to, float d) {
    return Moving(AxisTween(t, GetPosition, SetPosition, 0, to, d));
}
Tween Tweens::MoveY(Transform& t, float to, float d) {
    return Moving(AxisTween(t, GetPosition, SetPosition, 1, to, d));
}
Tween Tweens::MoveZ(Transform& t, float to, float d) {
    return Moving(AxisTween(t, GetPosition, SetPosition, 2, to, d));
}
Tween Tweens::LocalMove(Transform& t, Vector3 to, float d) {
    return Moving(VectorTween(t, GetLocalPosition, SetLocalPosition, to, d));
}
Tween Tweens::LocalMoveX(Transform& t, float to, float d) {
    return Moving(AxisTween(t, GetLocalPosition, SetLocalPosition, 0, to, d));
}
Tween Tweens::LocalMoveY(Transform& t, float to, float d) {
    return Moving(AxisTween(t, GetLocalPosition, SetLocalPosition, 1, to, d));
}
Tween Tweens::LocalMoveZ(Transform& t, float to, float d) {
    return Moving(AxisTween(t, GetLocalPosition, SetLocalPosition, 2, to, d));
}
Tween Tweens::Scale(Transform& t, Vector3 to, float d) {
    return VectorTween(t, GetScale, SetScale, to, d);
}
Tween Tweens::Scale(Transform& t, float to, float d) {
    return VectorTween(t, GetScale, SetScale, {to, to, to}, d);
}
Tween Tweens::ScaleX(Transform& t, float to, float d) {
    return AxisTween(t, GetScale, SetScale, 0, to, d);
}
Tween Tweens::ScaleY(Transform& t, float to, float d) {
    return AxisTween(t, GetScale, SetScale, 1, to, d);
}
Tween Tweens::ScaleZ(Transform& t, float to, float d) {
    return AxisTween(t, GetScale, SetScale, 2, to, d);
}
Tween Tweens::Rotate(Transform& t, Vector3 to, float d, RotateMode mode) {
    return RotateTween(t, GetEuler, SetEuler, to, d, mode);
}
Tween Tweens::LocalRotate(Transform& t, Vector3 to, float d, RotateMode mode) {
    return RotateTween(t, GetLocalEuler, SetLocalEuler, to, d, mode);
}

// Punches and shakes work on local values, so a parent that moves meanwhile carries the object
// along and the stored start value still fits.
Tween Tweens::PunchPosition(Transform& t, Vector3 punch, float d, int vibrato, float elasticity) {
    return PunchTween(t, GetLocalPosition, SetLocalPosition, punch, d, vibrato, elasticity);
}
Tween Tweens::PunchScale(Transform& t, Vector3 punch, float d, int vibrato, float elasticity) {
    return PunchTween(t, GetScale, SetScale, punch, d, vibrato, elasticity);
}
Tween Tweens::PunchRotation(Transform& t, Vector3 punch, float d, int vibrato, float elasticity) {
    return PunchTween(t, GetLocalEuler, SetLocalEuler, punch, d, vibrato, elasticity);
}

// The shake functions take the duration before the strength, the reverse of the punches.
Tween Tweens::ShakePosition(Transform& t, float d, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    return ShakeTween(t, GetLocalPosition, SetLocalPosition, d, strength, vibrato, randomness, fadeOut);
}
Tween Tweens::ShakeScale(Transform& t, float d, Vector3 strength, int vibrato, float randomness,
                         bool fadeOut) {
    return ShakeTween(t, GetScale, SetScale, d, strength, vibrato, randomness, fadeOut);
}
Tween Tweens::ShakeRotation(Transform& t, float d, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    return ShakeTween(t, GetLocalEuler, SetLocalEuler, d, strength, vibrato, randomness, fadeOut);
}

}  // namespace engine

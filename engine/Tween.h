#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Ease.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

// Restart plays each loop from the start; Yoyo plays every second loop backwards; Incremental moves the
// start and end on by the change of one loop each loop.
enum class LoopType { Restart, Yoyo, Incremental };

// Fast turns each Euler angle the short way round (at most 180 degrees); FastBeyond360 turns by the
// difference as written, so 360 about z is one full turn.
enum class RotateMode { Fast, FastBeyond360 };

struct TweenCore;
class Transform;

// Components whose colour tweens can drive: a public `color` field, or color() with SetColor().
template <typename C>
concept HasColorField = requires(C& c) {
    { c.color } -> std::convertible_to<Color>;
};
template <typename C>
concept HasColorAccessors = requires(C& c, Color v) {
    { c.color() } -> std::convertible_to<Color>;
    c.SetColor(v);
};
template <typename C>
concept HasAlphaField = requires(C& c) {
    { c.alpha } -> std::convertible_to<float>;
};
template <typename C>
concept HasFillField = requires(C& c) {
    { c.fillAmount } -> std::convertible_to<float>;
};
template <typename C>
concept HasFillAccessors = requires(C& c, float v) {
    { c.fillAmount() } -> std::convertible_to<float>;
    c.SetFillAmount(v);
};

// A handle to a running tween, sequence or delayed call. The settings take effect when set before the
// tween starts (after its delay); calls on a finished or killed tween do nothing.
class Tween {
  public:
    Tween() = default;

    Tween& SetEase(Ease ease, float overshootOrAmplitude = kDefaultOvershoot, float period = 0.0f);
    Tween& SetDelay(float seconds);
    // loops: how many times it plays (-1: endlessly).
    Tween& SetLoops(int loops, LoopType loopType = LoopType::Restart);
    // Unscaled tweens run on real time (a full-screen ad's time scale of 0.01 does not slow them).
    Tween& SetUpdate(bool ignoreTimeScale);
    // The end value is taken as an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // What Tweens::Kill(target) matches; `alive` false stops the tween silently (no callbacks).
    Tween& SetTarget(const void* target, std::function<bool()> alive = {});

    Tween& OnStart(std::function<void()> fn);         // when it starts, after its delay
    Tween& OnUpdate(std::function<void()> fn);        // after every step that changed its value
    Tween& OnStepComplete(std::function<void()> fn);  // at the end of every loop
    Tween& OnComplete(std::function<void()> fn);      // once, when the last loop ends
    Tween& OnKill(std::function<void()> fn);          // when it is killed before completing

    // Stops it; with complete, it first jumps to its end value and calls OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();

    [[nodiscard]] bool IsActive() const;   // not yet completed or killed
    [[nodiscard]] bool IsPlaying() const;  // active and not paused
    explicit operator bool() const { return IsActive(); }
    // Seconds of one loop (or of all loops; -1 for endless), not counting the delay.
    [[nodiscard]] float Duration(bool includeLoops = true) const;
    // Seconds played since the delay ended, loops included.
    [[nodiscard]] float Elapsed() const;
    [[nodiscard]] int CompletedLoops() const;

    [[nodiscard]] const std::shared_ptr<TweenCore>& core() const { return core_; }
    explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

  protected:
    [[nodiscard]] TweenCore* Live() const;

  private:
    std::shared_ptr<TweenCore> core_;
};

// Tweens, intervals and callbacks laid out on one timeline. A tween added to a sequence is played by it
// (it no longer runs on its own); the sequence's ease (Linear unless set) bends the whole timeline.
class Sequence : public Tween {
  public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<TweenCore> core) : Tween(std::move(core)) {}

    Sequence& Append(const Tween& tween);                   // after everything so far
    Sequence& Join(const Tween& tween);                     // at the start of the last appended item
    Sequence& Insert(float atSeconds, const Tween& tween);  // at a time
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
};

// The tween engine: creation of generic tweens, kills, and the per-frame step.
class Tweens {
  public:
    // Tweens a value read with getter and written with setter to endValue over duration seconds.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                    float duration);
    static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                    float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                    float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                    float duration);

    // ---- transforms (target: the transform; killing its game object's tweens finds them too) ----
    static Tween Move(Transform& t, Vector3 to, float duration);  // world position
    static Tween MoveX(Transform& t, float to, float duration);
    static Tween MoveY(Transform& t, float to, float duration);
    static Tween MoveZ(Transform& t, float to, float duration);
    static Tween LocalMove(Transform& t, Vector3 to, float duration);
    static Tween LocalMoveX(Transform& t, float to, float duration);
    static Tween LocalMoveY(Transform& t, float to, float duration);
    static Tween LocalMoveZ(Transform& t, float to, float duration);
    static Tween Scale(Transform& t, Vector3 to, float duration);  // local scale
    static Tween Scale(Transform& t, float to, float duration);
    static Tween ScaleX(Transform& t, float to, float duration);
    static Tween ScaleY(Transform& t, float to, float duration);
    static Tween ScaleZ(Transform& t, float to, float duration);
    static Tween Rotate(Transform& t, Vector3 toEuler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& t, Vector3 toEuler, float duration,
                             RotateMode mode = RotateMode::Fast);

    // A punch swings out by `punch` and back, `vibrato` swings per second (at least one), each smaller than
    // the last; elasticity 0..1 is how far it swings past the start the other way. It ends where it began.
    static Tween PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
    static Tween PunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);
    static Tween PunchRotation(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
    // A shake jumps between `vibrato` random offsets per second within `strength` per axis: each leans the
    // opposite way of the last, turned by up to `randomness` degrees (0..180). With fadeOut the offsets
    // shrink to nothing. It ends where it began.
    static Tween ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);
    static Tween ShakeScale(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                            float randomness = 90.0f, bool fadeOut = true);
    static Tween ShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);

    // ---- components with a colour or a fill (images, texts, materials' owners) ----
    template <typename C>
    requires HasColorField<C> || HasColorAccessors<C>
    static Tween ColorTo(C& c, Color to, float duration) {
        return Link(To([r = Ref<C>(&c)] { return r ? ReadColor(*r) : Color{}; },
                       [r = Ref<C>(&c)](Color v) {
                           if (r) WriteColor(*r, v);
                       },
                       to, duration),
                    c);
    }
    // Alpha only: the colour's other channels stay as they are at each step.
    template <typename C>
    requires HasColorField<C> || HasColorAccessors<C>
    static Tween Fade(C& c, float toAlpha, float duration) {
        return Link(To([r = Ref<C>(&c)] { return r ? ReadColor(*r).a : 0.0f; },
                       [r = Ref<C>(&c)](float a) {
                           if (!r) return;
                           Color v = ReadColor(*r);
                           v.a = a;
                           WriteColor(*r, v);
                       },
                       toAlpha, duration),
                    c);
    }
    // A group's alpha (a canvas group fading a whole panel).
    template <typename C>
    requires HasAlphaField<C> &&(!HasColorField<C>)&&(!HasColorAccessors<C>)static Tween
        Fade(C& c, float toAlpha, float duration) {
        return Link(To([r = Ref<C>(&c)] { return r ? static_cast<float>(r->alpha) : 0.0f; },
                       [r = Ref<C>(&c)](float a) {
                           if (r) r->alpha = a;
                       },
                       toAlpha, duration),
                    c);
    }
    template <typename C>
    requires HasFillField<C> || HasFillAccessors<C>
    static Tween Fill(C& c, float to, float duration) {
        return Link(To(
                        [r = Ref<C>(&c)] {
                            if (!r) return 0.0f;
                            if constexpr (HasFillField<C>)
                                return static_cast<float>(r->fillAmount);
                            else
                                return static_cast<float>(r->fillAmount());
                        },
                        [r = Ref<C>(&c)](float v) {
                            if (!r) return;
                            if constexpr (HasFillField<C>)
                                r->fillAmount = v;
                            else
                                r->SetFillAmount(v);
                        },
                        to, duration),
                    c);
    }
    // Ties a tween to a component: its target, and it stops silently once the component is destroyed.
    template <typename C>
    static Tween Link(Tween tween, C& component) {
        tween.SetTarget(&component, [r = Ref<C>(&component)] { return r.alive(); });
        return tween;
    }
    // Calls fn after delay seconds (scaled unless ignoreTimeScale); kill the handle to cancel.
    static Tween DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = false);
    static Sequence CreateSequence();
    // A tween whose apply(eased progress, loop index) runs each step; start() runs when it starts (after
    // its delay) to read the values it starts from. The building block of every shortcut.
    static Tween Custom(float duration, std::function<void()> start, std::function<void(float, int)> apply);

    // Kills every tween with this target; with complete, each jumps to its end and completes. Returns how
    // many.
    static int Kill(const void* target, bool complete = false);
    static void KillAll(bool complete = false);
    [[nodiscard]] static bool IsTweening(const void* target);
    [[nodiscard]] static int PlayingCount();

    // One step: scaled tweens move by deltaTime, unscaled ones by unscaledDeltaTime. The runtime calls it in
    // its tween phase; tests may call it directly.
    static void Update(float deltaTime, float unscaledDeltaTime);
    // Hooks Update into the runtime's tween phase (done on first use).
    static void Install();

  private:
    template <typename C>
    static Color ReadColor(C& c) {
        if constexpr (HasColorField<C>)
            return c.color;
        else
            return c.color();
    }
    template <typename C>
    static void WriteColor(C& c, Color v) {
        if constexpr (HasColorField<C>)
            c.color = v;
        else
            c.SetColor(v);
    }
};

}  // namespace engine

/*
 * Drives the tween engine by hand: a test makes tweens on local values, advances them with
 * explicit time steps and checks the values written and the callbacks told. Later tests do the
 * same on transforms and components, partly through the runtime's own step. The tweens live in one
 * list shared by the whole program, so table-driven tests that count or reuse them clear it
 * between cases. Options are chained onto a tween before its first step. Many step lengths are
 * binary fractions such as 0.125, so that they add up to a duration without rounding.
 */
#include "engine/Tween.h"
#include "engine/TweenCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::Tweens;

namespace {

// One float the tweens move, read and written through getter and setter.
struct Value {
    // Only the address is used. Being static, it can be named in lambdas that capture nothing.
    static inline int kTarget = 0;  // a target to kill tweens by
    float v = 0.0f;
    // Both lambdas capture this, so the Value must neither move nor die while the tween can still
    // step.
    Tween To(float end, float duration) {
        return Tweens::To([this] { return v; }, [this](float x) { v = x; }, end, duration);
    }
};

// Passes the same time as scaled and unscaled, so tweens of either kind advance alike. Tests that
// need the two to differ call Tweens::Update themselves.
void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) Tweens::Update(dt, dt);
}

}  // namespace

TEST(Tween, OutBackAtHalfTimeHasTheEaseValue) {
    Value scale;
    scale.To(1.0f, 0.25f).SetEase(Ease::OutBack);
    Step(0.125f);
    // OutBack runs past its end before settling. With the usual overshoot of 1.70158, half time
    // gives 1 + 0.25 * (1.70158 - 2.70158 * 0.5) = 1.0876975.
    EXPECT_NEAR(scale.v, 1.0876975f, 1e-6f);
    Step(0.125f);
    EXPECT_FLOAT_EQ(scale.v, 1.0f);
    EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST(Tween, DefaultEaseIsOutQuadAndStartIsReadWhenTheDelayEnds) {
    Value x;
    x.v = 2.0f;
    int starts = 0;
    x.To(6.0f, 1.0f).SetDelay(0.5f).OnStart([&] { ++starts; });
    Step(0.25f);
    x.v = 4.0f;  // changed during the delay: the tween starts from here
    Step(0.25f);
    EXPECT_EQ(starts, 1);
    // The delay is used up exactly by this step, so the tween has started but made no progress
    // yet.
    EXPECT_FLOAT_EQ(x.v, 4.0f);
    Step(0.5f);
    // From 4 to 6 is a distance of 2, and OutQuad at half time gives 1 - 0.5 * 0.5 = 0.75 of it,
    // so 5.5. A start read at creation would have given 5.
    EXPECT_FLOAT_EQ(x.v, 4.0f + 2.0f * 0.75f);
}

TEST(Tween, CompletionRunsOnceAndTheHandleGoesInactive) {
    Value x;
    int completes = 0;
    Tween t = x.To(1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    EXPECT_TRUE(t.IsActive());
    // Three steps make 0.9 s for a tween of 0.5 s: the second one ends it, and the third must not
    // complete it again.
    Step(0.3f, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(x.v, 1.0f);
    EXPECT_FALSE(t.IsActive());
    t.SetDelay(3.0f).Kill(true);  // a finished handle ignores calls
    EXPECT_EQ(completes, 1);
}

TEST(Tween, LoopTypesShapeEachLoop) {
    struct Case {
        LoopType type;
        std::vector<float> expected;  // after each quarter second of a 0.5 s linear tween 0 -> 1, 3 loops
    };
    // At 0.5 s the first loop has just ended. Restart already reads the second loop's start, 0,
    // while Yoyo and Incremental read 1. Incremental adds the distance of each finished loop and
    // so ends at 3; at the very end Restart holds its end value instead of wrapping to 0.
    const Case cases[] = {
        {LoopType::Restart, {0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f}},
        {LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f}},
        {LoopType::Incremental, {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f}},
    };
    for (const Case& c : cases) {
        Value x;
        int steps = 0;
        x.To(1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3, c.type).OnStepComplete([&] { ++steps; });
        std::vector<float> seen;
        for (int i = 0; i < 6; ++i) {
            Step(0.25f);
            seen.push_back(x.v);
        }
        EXPECT_EQ(seen, c.expected) << static_cast<int>(c.type);
        // The last loop's end counts as a step completion as well, beside the completion of the
        // whole tween.
        EXPECT_EQ(steps, 3);
        // Leaves nothing in the list that could still write to this case's x, which goes out of
        // scope here.
        Tweens::KillAll();
    }
}

// Each step hands the tween the eased part of the loop it stands in (played backwards on a yoyo's odd loops)
// and the loop's number for incremental loops, with the loop ends and the completion told once each,
// whether a step ends short of a loop's end by a hair, exactly on it, or across it.
TEST(Tween, EachStepAppliesTheEasedPartOfTheLoopItStandsIn) {
    struct Case {
        const char* name;
        float duration;
        int loops;
        LoopType type;
        Ease ease;
        std::vector<float> steps;
    };
    // 50 sixtieths are about 0.83 s, longer than the 0.5 s and 0.33 s tweens, so the last steps
    // also check that a finished tween is left alone.
    const std::vector<float> sixtieths(50, 1.0f / 60.0f);
    const std::vector<float> eighths(9, 0.125f);
    // The step of no time must still apply the value once, and the 0.7 s step runs far past the
    // end of the tweens that use this list.
    const std::vector<float> uneven{0.1f, 0.0f, 0.2999999f, 1.0e-7f, 0.05f, 0.3f, 0.25f, 0.7f};
    const Case cases[] = {
        {"once, default ease, in sixtieths", 0.5f, 1, LoopType::Restart, Ease::Unset, sixtieths},
        {"a third of a second, in sixtieths", 1.0f / 3.0f, 1, LoopType::Restart, Ease::OutBack, sixtieths},
        {"three restarts ending on each step", 0.25f, 3, LoopType::Restart, Ease::InOutSine, eighths},
        {"a yoyo ending on each step", 0.25f, 4, LoopType::Yoyo, Ease::OutQuad, eighths},
        {"incremental loops in uneven steps", 0.3f, 3, LoopType::Incremental, Ease::Linear, uneven},
        {"a yoyo in uneven steps", 0.3f, 2, LoopType::Yoyo, Ease::InQuad, uneven},
        {"endless, in sixtieths", 0.2f, -1, LoopType::Restart, Ease::OutQuad, sixtieths},
    };
    for (const Case& c : cases) {
        // Holds one entry for each call of the tween's setter: the eased part and the loop number
        // it was given.
        std::vector<std::pair<float, int>> applied;
        int stepCompletes = 0;
        int completes = 0;
        Tweens::Custom(
            c.duration, [] {}, [&](float eased, int loop) { applied.emplace_back(eased, loop); })
            .SetEase(c.ease)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++stepCompletes; })
            .OnComplete([&] { ++completes; });
        // The expected position is summed in double from the float steps. Summing in float would
        // round differently, and the exact comparison below would fail.
        const double d = c.duration;
        const double full = c.loops < 0 ? INFINITY : d * c.loops;
        double position = 0.0;
        int expectedStepCompletes = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const std::size_t before = applied.size();
            Step(c.steps[i]);
            // Once the full length has been reached, a further step must not call the setter
            // again.
            if (position >= full) {
                EXPECT_EQ(applied.size(), before) << c.name << ", step " << i << ": finished";
                continue;
            }
            // Time beyond the full length is dropped, so the last step lands on the end however
            // long it was.
            position = std::min(position + static_cast<double>(c.steps[i]), full);
            double loops = std::floor(position / d);
            double local = position - loops * d;
            // Exactly at the end, floor gives a loop that does not exist. Three loops of 0.25 s at
            // 0.75 s give loop 3 with nothing of it done; this turns it into loop 2 played to its
            // full 0.25 s.
            if (c.loops >= 0 && loops >= c.loops) {
                loops = c.loops - 1;
                local = d;
            }
            const int loop = static_cast<int>(loops);
            const bool backwards = c.type == LoopType::Yoyo && loop % 2 == 1;
            // A yoyo at 0.25 s with loops of 0.25 s stands at the start of loop 1, which runs
            // backwards: the part is (0.25 - 0) / 0.25 = 1, the same value the forward loop ended
            // on.
            const float part = static_cast<float>(std::clamp((backwards ? d - local : local) / d, 0.0, 1.0));
            const Ease ease = c.ease == Ease::Unset ? Ease::OutQuad : c.ease;
            // An assert and not an expect, because the lines below read applied.back(), which
            // needs an entry.
            ASSERT_EQ(applied.size(), before + 1) << c.name << ", step " << i;
            EXPECT_EQ(applied.back().first, engine::Evaluate(ease, part, engine::kDefaultOvershoot, 0.0f))
                << c.name << ", step " << i;
            // The loop types other than Incremental are given 0, as their loops do not build on
            // each other.
            EXPECT_EQ(applied.back().second, c.type == LoopType::Incremental ? loop : 0)
                << c.name << ", step " << i;
            // The loops finished so far equal the index of the current loop: in loop 2, loops 0
            // and 1 are done. At the end the last one counts too.
            expectedStepCompletes = position >= full ? c.loops : loop;
            EXPECT_EQ(stepCompletes, expectedStepCompletes) << c.name << ", step " << i;
            EXPECT_EQ(completes, position >= full ? 1 : 0) << c.name << ", step " << i;
        }
        Tweens::KillAll();
    }
}

TEST(Tween, EndlessYoyoKeepsGoingUntilKilled) {
    Value s;
    s.v = 1.0f;
    Tween pulse = s.To(1.1f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Step(0.5f, 7);  // 3.5 s: half-way back down in the fourth loop
    EXPECT_NEAR(s.v, 1.05f, 1e-6f);
    // At 3.5 s loops 0 to 2 are done and loop 3 is half-way from 1.1 back to 1, which gives 1.05.
    EXPECT_EQ(pulse.CompletedLoops(), 3);
    // An endless tween has no total length and reports -1.
    EXPECT_FLOAT_EQ(pulse.Duration(), -1.0f);
    // Without completing, Kill leaves the value where the last step put it.
    pulse.Kill();
    Step(0.5f);
    EXPECT_NEAR(s.v, 1.05f, 1e-6f);
}

TEST(Tween, KillCompletingEndsAnEndlessLoopAtItsLoopEnd) {
    Value s;
    int completes = 0;
    Tween t =
        s.To(1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
    Step(1.25f);  // a quarter into the backward loop
    t.Kill(true);
    // The backward loop runs from 1 to 0, so its end is the tween's start value. Completing
    // finishes the loop it stands in and does not jump to the end value 1.
    EXPECT_FLOAT_EQ(s.v, 0.0f);
    EXPECT_EQ(completes, 1);
}

TEST(Tween, ScaledAndUnscaledTimeAreSeparate) {
    Value scaled;
    Value unscaled;
    scaled.To(1.0f, 1.0f).SetEase(Ease::Linear);
    unscaled.To(1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Tweens::Update(0.005f, 0.5f);  // a full-screen ad: time scale 0.01
    // The first argument of Update moves ordinary tweens and the second those with
    // SetUpdate(true): 0.005 s and 0.5 s of a one-second tween.
    EXPECT_FLOAT_EQ(scaled.v, 0.005f);
    EXPECT_FLOAT_EQ(unscaled.v, 0.5f);
}

TEST(Tween, KillByTargetWithAndWithoutCompleting) {
    // The two ints serve only as addresses to tell the targets apart; their values are not read.
    int target = 0;
    int other = 0;
    Value a;
    Value b;
    Value c;
    int completes = 0;
    int kills = 0;
    a.To(1.0f, 1.0f).SetTarget(&target).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    b.To(1.0f, 1.0f).SetTarget(&other);
    Step(0.5f);
    EXPECT_TRUE(Tweens::IsTweening(&target));
    EXPECT_EQ(Tweens::Kill(&target), 1);
    EXPECT_FALSE(Tweens::IsTweening(&target));
    EXPECT_EQ(kills, 1);
    // A kill without completing tells OnKill but not OnComplete.
    EXPECT_EQ(completes, 0);
    const float frozen = a.v;
    Step(0.5f);
    EXPECT_FLOAT_EQ(a.v, frozen);
    // The other target's tween is untouched by the kill and reaches its end in this step.
    EXPECT_FLOAT_EQ(b.v, 1.0f);

    c.To(3.0f, 1.0f).SetTarget(&target).OnComplete([&] { ++completes; });
    // This tween has not stepped yet. Completing it still writes the end value and tells
    // OnComplete, which raises the count from 0 to 1.
    EXPECT_EQ(Tweens::Kill(&target, true), 1);
    EXPECT_FLOAT_EQ(c.v, 3.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
}

TEST(Tween, ATweenWhoseTargetDiesStopsSilently) {
    // The lambda given to SetTarget holds its own share of the flag, so it can be asked for as
    // long as the tween keeps it.
    auto alive = std::make_shared<bool>(true);
    Value x;
    int callbacks = 0;
    Tween t = x.To(1.0f, 1.0f)
                  .SetTarget(alive.get(), [alive] { return *alive; })
                  .OnComplete([&] { ++callbacks; })
                  .OnKill([&] { ++callbacks; })
                  .OnUpdate([&] { ++callbacks; });
    Step(0.25f);
    EXPECT_EQ(callbacks, 1);
    *alive = false;
    Step(1.0f);
    // After the target's death none of update, completion and kill is told: the count still holds
    // the one update from the first step.
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);  // completing a dead target does not write to it either
    EXPECT_EQ(callbacks, 1);
}

TEST(Tween, AZeroDurationTweenJumpsToItsEndOnItsFirstStep) {
    Value x;
    int completes = 0;
    x.To(4.0f, 0.0f).OnComplete([&] { ++completes; });
    Tween endless = x.To(4.0f, 0.0f).SetLoops(-1);
    // A step of no time is enough to finish a tween of no length. The endless one also writes 4
    // here, but the completion counted belongs to the first.
    Step(0.0f);
    EXPECT_FLOAT_EQ(x.v, 4.0f);
    EXPECT_EQ(completes, 1);
    Step(0.1f, 3);  // an endless tween of no length keeps its end value and does not spin
    endless.Kill(true);
    EXPECT_FALSE(endless.IsActive());
}

TEST(Tween, RelativeEndIsAnOffsetFromTheStart) {
    Value fill;
    fill.v = 0.25f;
    fill.To(0.5f, 1.0f).SetRelative();
    Step(1.0f);
    // 0.25 + 0.5; taken as an absolute end, 0.5 would have been the result.
    EXPECT_FLOAT_EQ(fill.v, 0.75f);
}

TEST(Tween, DelayedCallsRunOnceAndCanBeCancelled) {
    std::vector<std::string> calls;
    Tweens::DelayedCall(0.5f, [&] { calls.push_back("chat"); });
    Tween cancelled = Tweens::DelayedCall(0.5f, [&] { calls.push_back("cancelled"); });
    // The last argument makes this call wait in unscaled time.
    Tweens::DelayedCall(
        3.0f, [&] { calls.push_back("realtime"); }, true);
    Tweens::Update(0.25f, 0.25f);
    cancelled.Kill();
    EXPECT_TRUE(calls.empty());
    Tweens::Update(0.25f, 0.25f);
    EXPECT_EQ(calls, std::vector<std::string>{"chat"});
    // Scaled time stands still while unscaled time reaches 0.25 + 0.25 + 2.5 = 3 s, so only the
    // realtime call is due.
    Tweens::Update(0.0f, 2.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"chat", "realtime"}));
    EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST(Tween, CallbacksMayStartAndKillTweens) {
    Value x;
    Value y;
    Tween first = x.To(1.0f, 0.5f).SetEase(Ease::Linear);
    // Runs while the update is going through the tweens, so adding to the list there must not
    // disturb it.
    first.OnComplete([&] { y.To(2.0f, 0.5f).SetEase(Ease::Linear).SetTarget(&y); });
    // The delay of 0.6 s ends inside the second step, which runs from 0.5 s to 0.75 s. OnStart
    // then kills the tween that the first one's completion made.
    x.To(5.0f, 0.25f).SetDelay(0.6f).OnStart([&] { Tweens::Kill(&y); });
    Step(0.5f);
    EXPECT_FLOAT_EQ(x.v, 1.0f);
    EXPECT_TRUE(Tweens::IsTweening(&y));  // the new tween waits for the next step
    Step(0.25f);
    EXPECT_FALSE(Tweens::IsTweening(&y));
}

TEST(Tween, AKillFromAnotherTweensCallbackTakesEffectWithinTheSameStep) {
    // Tweens step in the order they were made: a tween killed by an earlier one's callback does not step
    // again, one killed by a later one's callback keeps what this step gave it.
    Value a;
    Value b;
    Value c;
    Value d;
    std::vector<std::string> log;
    // The handles start empty and are filled below, so that the first tween's callback can capture
    // them by reference before their tweens exist.
    Tween second;
    Tween third;
    Tween first = a.To(1.0f, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
        log.push_back("first");
        // After the first step a is at 0.25 and nothing is killed yet; the second step brings it
        // to 0.5 and lets both kills run.
        if (a.v < 0.5f) return;
        second.Kill();
        third.Kill(true);
    });
    second = b.To(1.0f, 1.0f).SetEase(Ease::Linear).OnKill([&] { log.push_back("second killed"); });
    third = c.To(1.0f, 1.0f).SetEase(Ease::Linear).OnUpdate([&] { log.push_back("third"); }).OnComplete([&] {
        log.push_back("third complete");
    });
    d.To(1.0f, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
        log.push_back("fourth");
        // The first tween has already moved to 0.5 in this step when the fourth kills it, so it
        // keeps that value and is missing only from the next step.
        if (d.v >= 0.5f) first.Kill();
    });
    Step(0.25f);
    // The second tween has stepped as well, but it has no update callback and so leaves no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "fourth"}));
    log.clear();
    Step(0.25f);
    // Completing the third tells its update and then its completion, once each. It does not step
    // again when its own turn comes, or there would be a second "third" before "fourth".
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second killed", "third", "third complete", "fourth"}));
    EXPECT_FLOAT_EQ(a.v, 0.5f);
    // The second tween keeps the quarter from the first step, since it was killed before its turn
    // in the second.
    EXPECT_FLOAT_EQ(b.v, 0.25f);
    EXPECT_FLOAT_EQ(c.v, 1.0f);
    EXPECT_FLOAT_EQ(d.v, 0.5f);
    EXPECT_FALSE(first.IsActive());
    log.clear();
    Step(0.25f);
    EXPECT_EQ(log, std::vector<std::string>{"fourth"});
    EXPECT_FLOAT_EQ(a.v, 0.5f);
    EXPECT_EQ(Tweens::PlayingCount(), 1);
}

// However a tween finishes, in a step or between steps, the step after lets go of it and of what its
// callbacks hold.
TEST(Tween, AFinishedTweenIsLetGoByTheNextStepHoweverItFinished) {
    struct Case {
        const char* name;
        std::function<void(Tween&, bool& alive)> finish;  // runs after a first step of a quarter second
    };
    const Case cases[] = {
        {"completed in a step", [](Tween&, bool&) { Step(1.0f); }},
        {"killed between steps", [](Tween& t, bool&) { t.Kill(); }},
        {"completed between steps", [](Tween& t, bool&) { t.Complete(); }},
        {"killed by its target", [](Tween&, bool&) { Tweens::Kill(&Value::kTarget); }},
        {"its target died", [](Tween&, bool& alive) { alive = false; }},
        {"killed by a later tween's callback",
         [](Tween& t, bool&) {
             // The delayed call is made after the tween and so comes after it in the same step:
             // the kill arrives when the tween's own turn is already over.
             Tweens::DelayedCall(0.0f, [t]() mutable { t.Kill(); });
             Step(0.0f);
         }},
    };
    for (const Case& c : cases) {
        Tweens::KillAll();
        bool alive = true;
        auto held = std::make_shared<int>(1);
        // Watches the shared int without keeping it alive, so it expires once the tween has
        // dropped both callbacks.
        const std::weak_ptr<int> watch = held;
        Value x;
        Tween t = x.To(1.0f, 0.5f)
                      .SetTarget(&Value::kTarget, [&alive] { return alive; })
                      .OnComplete([held] {})
                      .OnKill([held] {});
        // From here on only the copies captured by the two callbacks keep the int alive.
        held.reset();
        // Half of the 0.5 s duration, so each way of finishing meets a tween that is under way.
        Step(0.25f);
        c.finish(t, alive);
        // Drops the test's own handle first, as the tween must not be kept alive from here when
        // the list is checked for letting go.
        t = Tween();
        // A step of no time is enough for the list to let go of a finished tween.
        Step(0.0f);
        EXPECT_TRUE(watch.expired()) << c.name;
        EXPECT_EQ(Tweens::PlayingCount(), 0) << c.name;
    }
}

TEST(Tween, ATweenClearedFromTheListByItsOwnCallbackFinishesItsStep) {
    // No handle is kept: the list alone holds these tweens, and KillAll drops them from it while the first
    // one's callback runs. A tween started after that waits for the next step.
    Value a;
    Value b;
    Value later;
    std::vector<std::string> log;
    a.To(1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .OnUpdate([&] {
            log.push_back("a");
            if (a.v < 0.5f) return;
            // The kill callbacks of both tweens run inside this call, which is why their entries
            // come before "a after kill all". The tween whose callback this is must stay usable
            // until the callback returns.
            Tweens::KillAll();
            log.push_back("a after kill all");
            later.To(2.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("later complete"); });
        })
        .OnKill([&] { log.push_back("a killed"); })
        .OnComplete([&] { log.push_back("a complete"); });
    b.To(1.0f, 1.0f).SetEase(Ease::Linear).OnKill([&] { log.push_back("b killed"); });
    Step(0.25f);
    Step(0.25f);
    // There is no "a complete", because KillAll does not complete what it kills.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "a killed", "b killed", "a after kill all"}));
    // b comes after a in the list and was killed before its turn in the second step, so it keeps
    // its first quarter.
    EXPECT_FLOAT_EQ(b.v, 0.25f);
    EXPECT_FLOAT_EQ(later.v, 0.0f);
    // Only the tween started after KillAll is left.
    EXPECT_EQ(Tweens::PlayingCount(), 1);
    // Two quarter seconds are the full length of the later tween. It would end too early if it had
    // already moved in the step that made it.
    Step(0.25f, 2);
    EXPECT_FLOAT_EQ(later.v, 2.0f);
    EXPECT_EQ(log.back(), "later complete");
    EXPECT_FLOAT_EQ(a.v, 0.5f);
    EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST(TweenSequence, AppendJoinInsertIntervalAndCallbacksKeepTheirTimes) {
    Value a;
    Value b;
    Value c;
    std::vector<std::string> log;
    engine::Sequence s = Tweens::CreateSequence();
    s.Append(a.To(1.0f, 0.5f).SetEase(Ease::Linear));
    // Join starts b together with the tween appended last, at 0. It ends at 1 s, later than a, and
    // so sets the length that the interval is added to.
    s.Join(b.To(1.0f, 1.0f).SetEase(Ease::Linear));
    s.AppendInterval(0.5f);  // the sequence is 1.5 s long now
    // The callback stands at the sequence's end at that moment, 1.5 s.
    s.AppendCallback([&] { log.push_back("end of interval"); });
    // Insert takes an absolute time: c runs from 0.25 s to 0.75 s and does not lengthen the
    // sequence.
    s.Insert(0.25f, c.To(1.0f, 0.5f).SetEase(Ease::Linear));
    s.InsertCallback(0.75f, [&] { log.push_back("0.75"); });
    s.OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);

    Step(0.5f);
    EXPECT_FLOAT_EQ(a.v, 1.0f);
    EXPECT_FLOAT_EQ(b.v, 0.5f);
    // (0.5 - 0.25) / 0.5: c has been running for half of its duration.
    EXPECT_FLOAT_EQ(c.v, 0.5f);
    EXPECT_TRUE(log.empty());
    Step(0.5f);
    EXPECT_FLOAT_EQ(b.v, 1.0f);
    EXPECT_FLOAT_EQ(c.v, 1.0f);
    // The step goes from 0.5 s to 1 s and passes over 0.75 s. A callback is told when its time is
    // crossed, not only when a step ends on it.
    EXPECT_EQ(log, std::vector<std::string>{"0.75"});
    Step(0.5f);
    // A callback at the sequence's very end is told before the sequence's own completion.
    EXPECT_EQ(log, (std::vector<std::string>{"0.75", "end of interval", "done"}));
    EXPECT_FALSE(s.IsActive());
}

TEST(TweenSequence, TheSequenceEaseBendsAllItsTweens) {
    // Three one-second tweens at time 0 under one InQuint ease, as the stream panel's fly-out.
    Value move;
    Value turn;
    Value shrink;
    shrink.v = 1.0f;
    engine::Sequence s = Tweens::CreateSequence();
    s.Insert(0.0f, move.To(100.0f, 1.0f).SetEase(Ease::Linear));
    s.Insert(0.0f, turn.To(180.0f, 1.0f).SetEase(Ease::Linear));
    s.Insert(0.0f, shrink.To(0.0f, 1.0f).SetEase(Ease::Linear));
    s.SetEase(Ease::InQuint);
    Step(0.5f);
    // InQuint at half time is 0.5 to the fifth power, 0.03125. The ease is applied to the
    // sequence's time, and the linear children read that bent time.
    EXPECT_NEAR(move.v, 100.0f * 0.03125f, 1e-4f);
    EXPECT_NEAR(turn.v, 180.0f * 0.03125f, 1e-4f);
    EXPECT_NEAR(shrink.v, 1.0f - 0.03125f, 1e-6f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(move.v, 100.0f);
    EXPECT_FLOAT_EQ(shrink.v, 0.0f);
}

TEST(TweenSequence, RestartLoopsReplayChildrenAndCallbacks) {
    Value x;
    int calls = 0;
    engine::Sequence s = Tweens::CreateSequence();
    s.Append(x.To(1.0f, 1.0f).SetEase(Ease::Linear));
    s.AppendCallback([&] { ++calls; });
    s.SetLoops(2);
    Step(0.5f);
    EXPECT_FLOAT_EQ(x.v, 0.5f);
    Step(0.75f);
    // The sequence stands at 1.25 s: it passed the loop end at 1 s, told the callback there, and
    // set x back to play the second loop's first quarter.
    EXPECT_FLOAT_EQ(x.v, 0.25f);
    EXPECT_EQ(calls, 1);
    Step(0.75f);
    EXPECT_FLOAT_EQ(x.v, 1.0f);
    // The second loop ends exactly with this step, and its callback is told again before the
    // sequence finishes.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(s.IsActive());
}

TEST(TweenSequence, KillingATargetStopsItsTweenInsideASequence) {
    int target = 0;
    Value x;
    Value y;
    engine::Sequence s = Tweens::CreateSequence();
    s.Insert(0.0f, x.To(1.0f, 1.0f).SetEase(Ease::Linear).SetTarget(&target));
    s.Insert(0.0f, y.To(1.0f, 1.0f).SetEase(Ease::Linear));
    Step(0.5f);
    // Only the child with this target is killed; the sequence goes on and carries y to its end.
    EXPECT_EQ(Tweens::Kill(&target), 1);
    Step(0.5f);
    EXPECT_FLOAT_EQ(x.v, 0.5f);
    EXPECT_FLOAT_EQ(y.v, 1.0f);
}

TEST(TweenSequence, ATweenAlreadyRunningIsNotAdopted) {
    Value x;
    Tween running = x.To(1.0f, 1.0f).SetEase(Ease::Linear);
    Step(0.25f);
    engine::Sequence s = Tweens::CreateSequence();
    // A tween that has already stepped stays on its own. The sequence remains empty with length 0,
    // and x goes on at its old pace to 0.5.
    s.Append(running);
    EXPECT_FLOAT_EQ(s.Duration(), 0.0f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(x.v, 0.5f);
}

// ---- on transforms and components, stepped by the runtime ----

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace {

// A component with a colour and a fill, as an image has.
class Tinted : public engine::Component {
  public:
    // The colour and fill tweens are given the component itself and reach these fields by name, so
    // renaming them breaks the tests below.
    engine::Color color = engine::Color::white();
    float fillAmount = 0.0f;
};

engine::Transform* NewObject(const char* name = "obj") {
    return engine::GameObject::Create(name)->transform();
}

}  // namespace

TEST(TweenOnTransform, OutBackScaleAtHalfOfAQuarterSecondThroughTheRuntime) {
    engine::Transform* popup = NewObject("popup");
    // From zero to one the scale equals the eased part itself, so the ease value can be read
    // straight from it.
    popup->SetLocalScale(engine::Vector3::zero());
    Tweens::Scale(*popup, 1.0f, 0.25f).SetEase(Ease::OutBack);
    engine::Runtime::Step(0.125);
    EXPECT_NEAR(popup->localScale().x, 1.0876975f, 1e-6f);
    EXPECT_NEAR(popup->localScale().z, 1.0876975f, 1e-6f);
    engine::Runtime::Step(0.125);
    // Compared exactly: the last step must land on one with no rounding left over.
    EXPECT_EQ(popup->localScale(), engine::Vector3::one());
}

TEST(TweenOnTransform, MovesLocalWorldAndOneAxis) {
    engine::Transform* parent = NewObject("parent");
    parent->SetLocalPosition({100.0f, 0.0f, 0.0f});
    engine::Transform* child = engine::GameObject::Create("child", parent)->transform();
    Tweens::LocalMoveX(*parent, 50.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::Move(*child, {100.0f, 40.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);  // runs after the parent's
    Tweens::Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(parent->localPosition().x, 75.0f);
    // The world move starts from where the parent's move put the child, and writes world points.
    EXPECT_NEAR(child->position().x, 87.5f, 1e-4f);
    EXPECT_NEAR(child->position().y, 20.0f, 1e-4f);
    // The child stands at 87.5 in the world and its parent at 75, which leaves 12.5 locally.
    EXPECT_NEAR(child->localPosition().x, 12.5f, 1e-4f);
}

TEST(TweenOnTransform, RotationTakesTheShortWayOrTurnsBeyondAFullCircle) {
    struct Case {
        float from;
        float to;
        engine::RotateMode mode;
        float halfWay;  // z after half of a linear tween
    };
    // Fast goes from 350 to 10 over the 20 degrees through 0. FastBeyond360 takes the numbers as
    // given, so 0 to 360 is a real full turn, and half of -30 is -15, read as 345.
    const Case cases[] = {
        {350.0f, 10.0f, engine::RotateMode::Fast, 0.0f},
        {0.0f, 180.0f, engine::RotateMode::Fast, 90.0f},
        {0.0f, 360.0f, engine::RotateMode::FastBeyond360, 180.0f},
        {0.0f, -30.0f, engine::RotateMode::FastBeyond360, 345.0f},
    };
    for (const Case& c : cases) {
        engine::Transform* t = NewObject();
        t->SetLocalEulerAngles({0.0f, 0.0f, c.from});
        Tweens::LocalRotate(*t, {0.0f, 0.0f, c.to}, 1.0f, c.mode).SetEase(Ease::Linear);
        Tweens::Update(0.5f, 0.5f);
        EXPECT_NEAR(engine::Mathf::DeltaAngle(t->localEulerAngles().z, c.halfWay), 0.0f, 1e-3f)
            << c.from << " -> " << c.to;
    }
}

TEST(TweenOnTransform, PunchSwingsOutAndBackAndEndsWhereItBegan) {
    engine::Transform* label = NewObject();
    // 2 swings per second over 1 s: out to the full punch at 0.25 s, back past the start at 0.75 s.
    Tweens::PunchScale(*label, {0.5f, 0.5f, 0.5f}, 1.0f, 2, 1.0f);
    Tweens::Update(0.25f, 0.25f);
    EXPECT_NEAR(label->localScale().x, 1.5f, 1e-5f);
    Tweens::Update(0.5f, 0.5f);
    EXPECT_NEAR(label->localScale().x, 0.75f, 1e-5f);  // the second swing is half as high
    Tweens::Update(0.25f, 0.25f);
    // The end is exactly the starting scale, so repeated punches cannot make it drift.
    EXPECT_EQ(label->localScale(), engine::Vector3::one());

    engine::Transform* stiff = NewObject();
    // The last argument is the elasticity: 1 above lets the label swing past its start, 0 here
    // keeps each swing on the punch's side.
    Tweens::PunchScale(*stiff, {0.5f, 0.5f, 0.5f}, 1.0f, 2, 0.0f);
    // 20 steps of 0.05 s sample the whole second, including the times at which the elastic punch
    // was below its start.
    for (int i = 0; i < 20; ++i) {
        Tweens::Update(0.05f, 0.05f);
        EXPECT_GE(stiff->localScale().x, 1.0f - 1e-6f);  // no elasticity: never swings below the start
    }
}

TEST(TweenOnTransform, ShakeStaysWithinStrengthFadesOutAndEndsAtTheStart) {
    // A fixed seed makes the random shakes the same on each run.
    engine::Random::Seed(7);
    engine::Transform* button = NewObject();
    button->SetLocalPosition({10.0f, 0.0f, 0.0f});
    // The strength is given along x alone, so y has to stay at 0 throughout.
    Tweens::ShakePosition(*button, 0.5f, {30.0f, 0.0f, 0.0f}, 10, 90.0f, true);
    float early = 0.0f;
    float late = 0.0f;
    for (int i = 1; i <= 50; ++i) {
        Tweens::Update(0.01f, 0.01f);
        const float offset = std::fabs(button->localPosition().x - 10.0f);
        EXPECT_LE(offset, 30.0f + 1e-4f);
        EXPECT_FLOAT_EQ(button->localPosition().y, 0.0f);
        // Compares the largest offset of the first 0.15 s with that from 0.4 s on. Single samples
        // would not do, as a shake passes through its centre.
        if (i <= 15) early = std::max(early, offset);
        if (i >= 40) late = std::max(late, offset);
    }
    EXPECT_GT(early, late);
    EXPECT_FLOAT_EQ(button->localPosition().x, 10.0f);

    // Without randomness the shakes lean strictly one way and the other.
    engine::Transform* even = NewObject();
    Tweens::ShakeScale(*even, 1.0f, {0.5f, 0.5f, 0.5f}, 2, 0.0f, false);
    Tweens::Update(1.0f / 3.0f, 1.0f / 3.0f);
    EXPECT_NEAR(even->localScale().x, 1.5f, 1e-5f);
    Tweens::Update(1.0f / 3.0f, 1.0f / 3.0f);
    // The second lean is as strong as the first, 1 - 0.5 after 1 + 0.5, since the last argument
    // turns the fading off.
    EXPECT_NEAR(even->localScale().x, 0.5f, 1e-5f);
}

TEST(TweenOnTransform, DestroyedTargetStopsItsTweensSilently) {
    engine::Transform* t = NewObject("doomed");
    int callbacks = 0;
    Tweens::Scale(*t, 2.0f, 1.0f).OnComplete([&] { ++callbacks; });
    engine::Runtime::Step(0.25);
    engine::Destroy(t->gameObject());
    engine::Runtime::Step(0.25);
    // Brings the time to 1.5 s, past the tween's one second, so a tween that had survived its
    // object would have completed by now.
    engine::Runtime::Step(1.0);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST(TweenOnTransform, KillingByObjectFindsItsTransformTweens) {
    engine::Transform* t = NewObject();
    Tweens::Scale(*t, 2.0f, 1.0f);
    Tweens::LocalMoveY(*t, 5.0f, 1.0f);
    EXPECT_TRUE(Tweens::IsTweening(t->gameObject()));
    // Tweens made on a transform are found through its game object as well as through the
    // transform itself, as the check below shows.
    EXPECT_EQ(Tweens::Kill(t->gameObject()), 2);
    EXPECT_FALSE(Tweens::IsTweening(t));
}

TEST(TweenOnTransform, OnlyAPositionTweenCountsAsMovingAndOnlyUntilItEnds) {
    engine::Transform* pulsing = NewObject();
    Tweens::Scale(*pulsing, 1.1f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    Tweens::PunchRotation(*pulsing, {0.0f, 0.0f, 10.0f}, 1.0f);
    EXPECT_FALSE(engine::tween_detail::IsMoving(pulsing)) << "a pulse or a wobble keeps it in place";
    engine::Transform* sliding = NewObject();
    Tweens::LocalMoveY(*sliding, -640.0f, 0.25f);
    engine::Transform* inSequence = NewObject();
    // The move starts only after the interval of 0.1 s. Its transform counts as moving already
    // while the sequence waits.
    Tweens::CreateSequence().AppendInterval(0.1f).Append(Tweens::Move(*inSequence, {1.0f, 0.0f, 0.0f}, 0.1f));
    EXPECT_TRUE(engine::tween_detail::IsMoving(sliding));
    EXPECT_TRUE(engine::tween_detail::IsMoving(inSequence));
    // 0.3 s is past both the slide's 0.25 s and the sequence's 0.1 + 0.1 s.
    Tweens::Update(0.3f, 0.3f);
    EXPECT_FALSE(engine::tween_detail::IsMoving(sliding)) << "in place once the slide is over";
    EXPECT_FALSE(engine::tween_detail::IsMoving(inSequence));
    // The pulse is endless and would otherwise stay in the shared list.
    Tweens::Kill(pulsing);
}

TEST(TweenOnTransform, TimeScaleSlowsScaledTweensOnly) {
    engine::Transform* slow = NewObject();
    engine::Transform* real = NewObject();
    Tweens::LocalMoveX(*slow, 100.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::LocalMoveX(*real, 100.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    // Set after the tweens were made: the scale acts on each step's time and not on a tween's
    // duration. 0.5 s becomes 0.005 s for the scaled tween, or 0.5 of its 100 units, while the
    // other covers 50.
    engine::Time::SetTimeScale(0.01f);
    engine::Runtime::Step(0.5);
    EXPECT_NEAR(slow->localPosition().x, 0.5f, 1e-3f);
    EXPECT_NEAR(real->localPosition().x, 50.0f, 1e-3f);
}

TEST(TweenOnComponent, ColourFadeAndFillOnAComponentWithThoseFields) {
    auto* go = engine::GameObject::Create("image");
    auto* image = go->AddComponent<Tinted>();
    image->color = {1.0f, 0.92156863f, 0.015686275f, 1.0f};
    Tweens::ColorTo(*image, engine::Color::white(), 0.5f).SetEase(Ease::Linear);
    Tweens::Fill(*image, 0.2f, 2.0f).SetEase(Ease::Linear);
    Tweens::Update(0.25f, 0.25f);
    // Half of the way from 0.92156863 to 1.
    EXPECT_NEAR(image->color.g, 0.96078431f, 1e-6f);
    // 0.25 s of 2 s is an eighth, and an eighth of 0.2 is 0.025.
    EXPECT_NEAR(image->fillAmount, 0.025f, 1e-6f);
    Tweens::Update(0.25f, 0.25f);
    EXPECT_EQ(image->color, engine::Color::white());

    Tweens::Fade(*image, 0.0f, 0.25f).SetEase(Ease::Linear);
    Tweens::Update(0.125f, 0.125f);
    image->color.r = 0.0f;  // changed meanwhile: the fade keeps it
    Tweens::Update(0.125f, 0.125f);
    // A fade writes the alpha alone and takes the other channels as they are at each step, so the
    // red set in between survives.
    EXPECT_EQ(image->color, (engine::Color{0.0f, 1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(Tweens::Kill(image), 1);  // the fill still runs
    engine::DestroyImmediate(go);
    Tweens::Update(1.0f, 1.0f);  // its fill tween stops without touching the destroyed image
    EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST(TweenOnComponent, SizeAndVectorsThroughGetterAndSetter) {
    engine::Vector2 size{328.0f, 112.0f};
    Tweens::To([&] { return size; }, [&](engine::Vector2 v) { size = v; }, engine::Vector2{328.0f, 180.0f},
               1.0f)
        .SetEase(Ease::Linear);
    Tweens::Update(0.5f, 0.5f);
    // y is half-way between 112 and 180, and x, equal at both ends, must not move.
    EXPECT_EQ(size, (engine::Vector2{328.0f, 146.0f}));
}

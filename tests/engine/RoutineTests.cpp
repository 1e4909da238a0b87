#include "engine/Routine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

class Host : public Component {};

// Writes a line when destroyed, so a test sees a stopped routine's cleanup.
struct Cleanup {
    std::string text;
    ~Cleanup() { g_log.push_back(text); }
};

class RoutineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_log.clear();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    static void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) Runtime::Step(dt);
    }
    Host* host = nullptr;
};

Routine Counter(std::string tag, int* count) {
    Cleanup c{tag + ":cleanup"};
    for (;;) {
        ++*count;
        co_await NextFrame();
    }
}

}  // namespace

TEST_F(RoutineTest, FirstPartRunsInsideStartRoutineThenOncePerFrame) {
    int count = 0;
    RoutineHandle h = host->StartRoutine(Counter("c", &count));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(h.isRunning());
    Frames(3);
    EXPECT_EQ(count, 4);
    host->StopRoutine(h);
    EXPECT_FALSE(h.isRunning());
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:cleanup"}));
    Frames(2);
    EXPECT_EQ(count, 4);
}

struct WaitCase {
    const char* name;
    std::function<Routine(int*)> make;
    float timeScale;
    int framesUntilDone;  // at 60 frames per second; -1 = never within 300 frames
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesAfterTheRightNumberOfFrames) {
    const WaitCase& wc = GetParam();
    Time::SetTimeScale(wc.timeScale);
    int done = 0;
    host->StartRoutine(wc.make(&done));
    int frames = 0;
    while (!done && frames < 300) {
        Runtime::Step(1.0 / 60);
        ++frames;
    }
    EXPECT_EQ(done ? frames : -1, wc.framesUntilDone);
}

Routine WaitScaled(int* done) {
    co_await WaitForSeconds(1.0);
    *done = 1;
}
Routine WaitZero(int* done) {
    co_await WaitForSeconds(0.0);
    *done = 1;
}
Routine WaitRealtime(int* done) {
    co_await WaitForSecondsRealtime(1.0);
    *done = 1;
}
Routine WaitFixed(int* done) {
    co_await WaitForFixedUpdate();
    *done = 1;
}
Routine WaitEnd(int* done) {
    co_await WaitForEndOfFrame();
    *done = 1;
}
Routine WaitFrames(int* done) {
    co_await NextFrame();
    co_await NextFrame();
    *done = 1;
}

INSTANTIATE_TEST_SUITE_P(Waits, RoutineWaitTest,
                         ::testing::Values(WaitCase{"Scaled", WaitScaled, 1.0f, 60},
                                           WaitCase{"ScaledHalfSpeed", WaitScaled, 0.5f, 120},
                                           WaitCase{"ScaledTimeScaleZero", WaitScaled, 0.0f, -1},
                                           WaitCase{"ZeroSecondsIsAFrame", WaitZero, 1.0f, 1},
                                           WaitCase{"RealtimeIgnoresScale", WaitRealtime, 0.01f, 60},
                                           WaitCase{"FixedStep", WaitFixed, 1.0f, 2},
                                           WaitCase{"FixedStepTimeScaleZero", WaitFixed, 0.0f, -1},
                                           WaitCase{"EndOfFrame", WaitEnd, 1.0f, 1},
                                           WaitCase{"TwoFrames", WaitFrames, 1.0f, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Writes each step with the frame it came in, counted from base.
Routine Relay(std::vector<std::string>* log, int64_t base) {
    const auto note = [log, base](const char* what) {
        log->push_back(std::string(what) + "@" + std::to_string(Time::frameCount() - base));
    };
    co_await WaitForFixedUpdate();  // asked for from StartRoutine
    note("fixed");
    co_await WaitForEndOfFrame();  // from a fixed step
    note("end");
    co_await WaitForFixedUpdate();  // from the end of the frame
    note("fixed again");
    co_await NextFrame();
    co_await WaitForEndOfFrame();  // after Update
    note("end again");
}

Routine AtTheEnd(std::vector<std::string>* log, std::string tag, bool firstANextFrame) {
    if (firstANextFrame) co_await NextFrame();
    for (int i = 0; i < 2; ++i) {
        co_await WaitForEndOfFrame();
        log->push_back(tag + std::to_string(i));
    }
}

}  // namespace

// Routines waiting for the end of the same frame go on in the order they were started, whenever each began
// to wait.
TEST_F(RoutineTest, RoutinesWaitingForTheFrameEndGoOnInTheOrderTheyStarted) {
    std::vector<std::string> log;
    host->StartRoutine(AtTheEnd(&log, "a", true));   // waits for it from the next frame's Update
    host->StartRoutine(AtTheEnd(&log, "b", false));  // waits for it at once
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0"}));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "a1", "b1"}));
}

// The walks for fixed steps and for the end of the frame are left out of frames in which no routine waits
// for them. A routine that starts waiting for one from any phase, or keeps waiting through frames without a
// fixed step, is still resumed at the next such point, as if every walk had been made.
TEST_F(RoutineTest, WaitsForAFixedStepOrTheFrameEndAreHeardFromEveryPhase) {
    std::vector<std::string> log;
    Time::SetTimeScale(0.0f);  // no fixed steps for a while
    host->StartRoutine(Relay(&log, Time::frameCount() + 5));
    Frames(5);
    EXPECT_EQ(log, std::vector<std::string>{});
    Time::SetTimeScale(1.0f);
    Frames(4, 0.05);  // two fixed steps a frame
    EXPECT_EQ(log, (std::vector<std::string>{"fixed@1", "end@1", "fixed again@2", "end again@3"}));
}

namespace {

// Notes each step after Update with the frame it came in, counted from base; the first wait differs per
// routine, so they come to wait after Update in another order than they started.
Routine AfterUpdateSteps(std::vector<std::string>* log, std::string tag, int firstWait, int64_t base,
                         Component* host, const bool* flag) {
    const auto note = [log, &tag, base] {
        log->push_back(tag + "@" + std::to_string(Time::frameCount() - base));
    };
    switch (firstWait) {
        case 0:
            co_await WaitForSeconds(0.05);  // left waiting through several passes
            break;
        case 1:
            co_await WaitForEndOfFrame();
            break;
        case 2:
            co_await WaitForFixedUpdate();
            break;
        default:
            co_await WaitUntil([flag] { return *flag; });
            break;
    }
    for (int i = 0; i < 3; ++i) {
        note();
        // A routine started in the middle of the pass waits for the next one.
        if (i == 0 && host) host->StartRoutine(AfterUpdateSteps(log, tag + "'", 4, base, nullptr, flag));
        co_await NextFrame();
    }
}

}  // namespace

// The pass after Update visits only the routines waiting for it, yet resumes those whose wait is over in
// the order they started, however and whenever each began to wait; one started meanwhile waits its turn.
TEST_F(RoutineTest, RoutinesGoingOnAfterUpdateGoOnInTheOrderTheyStarted) {
    std::vector<std::string> log;
    bool flag = false;
    const int64_t base = Time::frameCount();
    host->StartRoutine(AfterUpdateSteps(&log, "a", 0, base, host, &flag));
    host->StartRoutine(AfterUpdateSteps(&log, "b", 1, base, nullptr, &flag));
    host->StartRoutine(AfterUpdateSteps(&log, "c", 2, base, nullptr, &flag));
    host->StartRoutine(AfterUpdateSteps(&log, "d", 3, base, nullptr, &flag));
    Frames(2, 0.03);
    flag = true;
    Frames(4, 0.03);
    EXPECT_EQ(log, (std::vector<std::string>{"c@1", "b@1",         // a fixed step, the frame's end
                                             "a@2", "b@2", "c@2",  // a starts a' here
                                             "a@3", "b@3", "c@3", "d@3", "a'@3",  // the flag is up
                                             "a@4", "d@4", "a'@4", "d@5", "a'@5"}));
}

namespace {

// Waits each of `seconds` in turn (scaled or unscaled), noting the frame each wait ends in, counted from
// base.
Routine Timed(std::vector<std::string>* log, std::string tag, std::vector<double> seconds, bool realtime,
              int64_t base) {
    Cleanup c{tag + ":cleanup"};
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        if (realtime) {
            co_await WaitForSecondsRealtime(seconds[i]);
        } else {
            co_await WaitForSeconds(seconds[i]);
        }
        log->push_back(tag + std::to_string(i) + "@" + std::to_string(Time::frameCount() - base));
    }
}

// Starts a routine of waits of no seconds from its Update in one frame: it is due in that pass already, but
// waits for the next.
class UpdateStarter : public Component {
  public:
    std::vector<std::string>* log = nullptr;
    int64_t base = 0, at = 0;
    void Update() override {
        if (Time::frameCount() - base == at) StartRoutine(Timed(log, "s", {0.0, 0.0}, false, base));
    }
};

}  // namespace

// The pass after Update looks at a routine waiting for seconds only once its moment has come, yet each wakes
// in the very frame a look at every routine would wake it: routines due in the same frame go on in the order
// they started (not the order their moments come in), a wait of no seconds begun inside the pass ends in the
// next frame, a stopped or deactivated waiter never wakes and its handle says so at once, and a time scale
// of 0 holds the scaled waits but not the unscaled ones. A wait of no seconds begun in an Update waits for
// the next frame's pass.
TEST_F(RoutineTest, RoutinesWaitingForSecondsWakeInTheFrameAndOrderOfAWalkOverEveryRoutine) {
    std::vector<std::string> log;
    const int64_t base = Time::frameCount();
    Host* other = GameObject::Create("other")->AddComponent<Host>();
    host->StartRoutine(Timed(&log, "x", {0.10, 0.10, 0.05}, false, base));
    host->StartRoutine(Timed(&log, "y", {0.05, 0.05, 0.0, 0.05}, false, base));
    host->StartRoutine(Timed(&log, "r", {0.15, 0.10}, true, base));
    host->StartRoutine(Timed(&log, "nan", {std::nan(""), 0.0}, false, base));  // never due; the rest are
    RoutineHandle stopped = host->StartRoutine(Timed(&log, "z", {0.10}, false, base));
    RoutineHandle away = other->StartRoutine(Timed(&log, "w", {0.10}, false, base));
    auto* starter = GameObject::Create("starter")->AddComponent<UpdateStarter>();
    starter->log = &log;
    starter->base = base;
    starter->at = 2;
    Frames(1, 0.05);
    host->StopRoutine(stopped);
    EXPECT_FALSE(stopped.isRunning());
    other->gameObject()->SetActive(false);
    EXPECT_FALSE(away.isRunning());
    Frames(3, 0.05);
    Time::SetTimeScale(0.0f);
    Frames(4, 0.05);
    Time::SetTimeScale(1.0f);
    Frames(2, 0.05);
    EXPECT_EQ(log, (std::vector<std::string>{"y0@1",                  //
                                             "x0@2", "y1@2",          // due together: in start order
                                             "y2@3", "r0@3", "s0@3",  // no seconds from inside the pass
                                             "x1@4", "y3@4", "s1@4",  // or from an Update; then no scale
                                             "r1@5",                  // unscaled: wakes all the same
                                             "x2@9"}));               // scaled again
    EXPECT_FALSE(stopped) << "nothing holds a stopped waiter after its frame";
    EXPECT_FALSE(away);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "z:cleanup"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "w:cleanup"), 1);
    EXPECT_EQ(g_log.back(), "x:cleanup");
}

// A routine whose object goes inactive ends before the next pass after Update, whatever it waits for, and
// the others keep their order.
TEST_F(RoutineTest, DeactivatingAnOwnerEndsItsWaitingRoutinesAndKeepsTheOthersInOrder) {
    std::vector<std::string> log;
    bool flag = true;
    const int64_t base = Time::frameCount();
    const int before = RoutineScheduler::runningCount();
    Host* other = GameObject::Create("other")->AddComponent<Host>();
    host->StartRoutine(AfterUpdateSteps(&log, "a", 3, base, nullptr, &flag));
    other->StartRoutine(AfterUpdateSteps(&log, "x", 1, base, nullptr, &flag));
    other->StartRoutine(AfterUpdateSteps(&log, "y", 0, base, nullptr, &flag));
    host->StartRoutine(AfterUpdateSteps(&log, "b", 2, base, nullptr, &flag));
    Frames(1, 0.03);
    other->gameObject()->SetActive(false);
    Frames(3, 0.03);
    EXPECT_EQ(log, (std::vector<std::string>{"a@0", "b@1", "a@1", "x@1", "a@2", "b@2", "b@3"}));
    EXPECT_EQ(RoutineScheduler::runningCount(), before);
}

TEST_F(RoutineTest, WaitUntilAndWhileCheckEachFrame) {
    bool flag = false;
    std::vector<std::string> seen;
    auto r = [](bool* f, std::vector<std::string>* out) -> Routine {
        co_await WaitUntil([f] { return *f; });
        out->push_back("until");
        co_await WaitWhile([f] { return *f; });
        out->push_back("while");
        co_await WaitUntil([] { return true; });  // already true: no wait
        out->push_back("at once");
    };
    host->StartRoutine(r(&flag, &seen));
    Frames(3);
    EXPECT_TRUE(seen.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"until"}));
    Frames(2);
    flag = false;
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"until", "while", "at once"}));
}

namespace {

// Counts the copies alive, so a test sees a condition's captures released once each.
struct Held {
    static inline int alive = 0;
    Held() { ++alive; }
    Held(const Held&) { ++alive; }
    Held(Held&&) noexcept { ++alive; }
    Held& operator=(const Held&) = default;
    ~Held() { --alive; }
};

struct ConditionCase {
    const char* name;
    Routine (*make)(const bool* flag, bool* done);
    bool flagAtStart;
    bool flagLater;
};

void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.name;
}

// Conditions that own something are named before the wait.
Routine UntilOwning(const bool* flag, bool* done) {
    const auto raised = [flag, held = Held{}] { return *flag; };
    co_await WaitUntil(raised);
    *done = true;
}
Routine WhileOwning(const bool* flag, bool* done) {
    const auto raised = [flag, held = Held{}] { return *flag; };
    co_await WaitWhile(raised);
    *done = true;
}

// Written inside the co_await, such a condition would be destroyed twice, so the waits refuse it.
struct OwningCondition {
    Held held;
    bool operator()() const { return true; }
};
static_assert(!std::is_constructible_v<WaitUntil, OwningCondition>);
static_assert(!std::is_constructible_v<WaitWhile, OwningCondition>);
static_assert(std::is_constructible_v<WaitUntil, const OwningCondition&>);
static_assert(std::is_constructible_v<WaitWhile, OwningCondition&>);
static_assert(std::is_constructible_v<WaitUntil, bool (*)()>);

}  // namespace

class RoutineConditionTest : public RoutineTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(RoutineConditionTest, ConditionCapturesAreReleasedOnce) {
    const ConditionCase& cc = GetParam();
    Held::alive = 0;
    bool flag = cc.flagAtStart;
    bool done = false;
    RoutineHandle h = host->StartRoutine(cc.make(&flag, &done));
    Frames(1);
    flag = cc.flagLater;
    Frames(2);
    EXPECT_TRUE(done);
    EXPECT_FALSE(h.isRunning());
    EXPECT_EQ(Held::alive, 0) << "every copy the condition held is gone, none twice";
}

INSTANTIATE_TEST_SUITE_P(Routine, RoutineConditionTest,
                         ::testing::Values(ConditionCase{"UntilAlreadyTrue", UntilOwning, true, true},
                                           ConditionCase{"UntilTrueLater", UntilOwning, false, true},
                                           ConditionCase{"WhileAlreadyFalse", WhileOwning, false, false},
                                           ConditionCase{"WhileFalseLater", WhileOwning, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The condition goes with its wait: what it holds is let go as the routine goes on, not kept until the
// routine's next wait or its end.
Routine UntilThenOn(const bool* flag, int* heldOnResume, bool* done) {
    const auto raised = [flag, held = Held{}] { return *flag; };
    co_await WaitUntil(raised);
    *heldOnResume = Held::alive;
    co_await NextFrame();
    *done = true;
}

TEST_F(RoutineTest, AConditionIsLetGoWhenItsWaitEnds) {
    Held::alive = 0;
    bool flag = false;
    bool done = false;
    int heldOnResume = -1;
    host->StartRoutine(UntilThenOn(&flag, &heldOnResume, &done));
    Frames(1);
    EXPECT_EQ(Held::alive, 2) << "the routine's own condition and the copy its wait holds";
    flag = true;
    Frames(1);
    EXPECT_EQ(heldOnResume, 1) << "only the routine's own once it goes on";
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(Held::alive, 0);
}

Routine Inner(std::vector<std::string>* out, bool fail) {
    Cleanup c{"inner:cleanup"};
    out->push_back("inner:begin");
    co_await NextFrame();
    if (fail) throw std::runtime_error("inner broke");
    out->push_back("inner:end");
}

Routine Outer(std::vector<std::string>* out, bool fail) {
    Cleanup c{"outer:cleanup"};
    out->push_back("outer:begin");
    try {
        co_await Inner(out, fail);
    } catch (const std::exception& e) {
        out->push_back(std::string("caught:") + e.what());
    }
    out->push_back("outer:end");
    co_await NextFrame();
    out->push_back("outer:last");
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    for (bool fail : {false, true}) {
        std::vector<std::string> seen;
        g_log.clear();
        host->StartRoutine(Outer(&seen, fail));
        EXPECT_EQ(seen, (std::vector<std::string>{"outer:begin", "inner:begin"}));
        Frames(1);
        const std::string middle = fail ? "caught:inner broke" : "inner:end";
        EXPECT_EQ(seen, (std::vector<std::string>{"outer:begin", "inner:begin", middle, "outer:end"}));
        EXPECT_EQ(g_log, (std::vector<std::string>{"inner:cleanup"}));
        Frames(1);
        EXPECT_EQ(seen.back(), "outer:last");
        EXPECT_EQ(g_log, (std::vector<std::string>{"inner:cleanup", "outer:cleanup"}));
    }
}

TEST_F(RoutineTest, StoppingWhileNestedDestroysBothFrames) {
    std::vector<std::string> seen;
    RoutineHandle h = host->StartRoutine(Outer(&seen, false));
    host->StopRoutine(h);
    EXPECT_EQ(g_log.size(), 2u);
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "inner:cleanup"), g_log.end());
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "outer:cleanup"), g_log.end());
    Frames(2);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(RoutineTest, RoutinesEndWhenTheirObjectIsDeactivatedOrDestroyed) {
    int a = 0, b = 0, c = 0;
    GameObject* other = GameObject::Create("other");
    Host* otherHost = other->AddComponent<Host>();
    RoutineHandle ha = host->StartRoutine(Counter("a", &a));
    RoutineHandle hb = otherHost->StartRoutine(Counter("b", &b));
    Frames(1);
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(ha.isRunning());
    Destroy(other);
    Frames(1);
    EXPECT_FALSE(hb.isRunning());
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3) << "runs until the end of the frame it is destroyed in";

    // Disabling the component alone keeps its routines, as the game expects.
    host->gameObject()->SetActive(true);
    host->SetEnabled(false);
    RoutineHandle hc = host->StartRoutine(Counter("c", &c));
    Frames(2);
    EXPECT_EQ(c, 3);
    EXPECT_TRUE(hc.isRunning());
    host->StopAllRoutines();
    EXPECT_FALSE(hc.isRunning());
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:cleanup", "b:cleanup", "c:cleanup"}));
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    int count = 0;
    host->gameObject()->SetActive(false);
    RoutineHandle h = host->StartRoutine(Counter("x", &count));
    EXPECT_FALSE(h);
    EXPECT_EQ(count, 0);
}

// Stops its own routines from inside the routine.
Routine SelfStopping(Host* host, std::vector<std::string>* out) {
    Cleanup c{"self:cleanup"};
    out->push_back("before");
    co_await NextFrame();
    host->StopAllRoutines();
    out->push_back("after stop");  // runs on until the next wait, then ends
    co_await NextFrame();
    out->push_back("never");
}

TEST_F(RoutineTest, RoutineCanStopItselfSafely) {
    std::vector<std::string> seen;
    host->StartRoutine(SelfStopping(host, &seen));
    Frames(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"before", "after stop"}));
    EXPECT_EQ(g_log, (std::vector<std::string>{"self:cleanup"}));
}

Routine Throwing() {
    co_await NextFrame();
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, AnUncaughtErrorEndsOnlyThatRoutine) {
    int count = 0;
    RoutineHandle bad = host->StartRoutine(Throwing());
    RoutineHandle good = host->StartRoutine(Counter("g", &count));
    Frames(2);
    EXPECT_FALSE(bad.isRunning());
    EXPECT_TRUE(good.isRunning());
    EXPECT_EQ(count, 3);
}

TEST_F(RoutineTest, RunnerRoutinesSurviveSceneLoads) {
    SceneManager::RegisterScene("One", [] { GameObject::Create("in one"); });
    SceneManager::RegisterScene("Two", [] { GameObject::Create("in two"); });
    SceneManager::LoadScene("One");
    int persistent = 0, local = 0;
    RoutineHandle hp = RoutineRunner::Run(Counter("p", &persistent));
    auto* sceneHost = GameObject::Create("scene host")->AddComponent<Host>();
    RoutineHandle hl = sceneHost->StartRoutine(Counter("l", &local));
    SceneManager::LoadScene("Two");
    EXPECT_TRUE(hp.isRunning());
    EXPECT_FALSE(hl.isRunning());
    Frames(2);
    EXPECT_EQ(persistent, 3);
    RoutineRunner::Stop(hp);
    EXPECT_FALSE(hp.isRunning());
}

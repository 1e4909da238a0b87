/*
 * Steps the engine by hand and checks what happens within a frame: the order of phases, hooks and
 * waiting routines, the delivery of pause, focus and quit messages, and how far a thrown error
 * reaches. Probe components and frame systems write lines to one shared log, which several tests
 * clear after a warm-up step and then compare with an expected list. Other tests use plain
 * counters. Frame systems stay registered until removed by their token, so a test that adds one
 * also removes it.
 */
#include "engine/Runtime.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Light.h"
#include "engine/Renderer.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Shared by the tests in this file and not emptied by a fixture, so a test that reads it must
// clear it first.
std::vector<std::string> g_log;

// Notes every hook and keeps routines waiting at each kind of wait.
class Probe : public Component {
  public:
    // Each routine runs to its first wait inside StartRoutine, so starting them logs nothing;
    // their lines appear only once they are resumed.
    void Start() override {
        g_log.push_back("Start");
        StartRoutine(EveryFrame());
        StartRoutine(EndOfFrames());
        StartRoutine(FixedSteps());
    }
    void FixedUpdate() override { g_log.push_back("FixedUpdate"); }
    // The log line itself shows whether a queued press was already visible when Update ran.
    void Update() override { g_log.push_back(Input::GetMouseButtonDown(0) ? "Update(pressed)" : "Update"); }
    void LateUpdate() override { g_log.push_back("LateUpdate"); }
    void OnApplicationPause(bool p) override { g_log.push_back(p ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool f) override { g_log.push_back(f ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { g_log.push_back("Quit"); }

  private:
    Routine EveryFrame() {
        for (;;) {
            co_await NextFrame();
            g_log.push_back("routine:NextFrame");
        }
    }
    Routine EndOfFrames() {
        for (;;) {
            co_await WaitForEndOfFrame();
            g_log.push_back("routine:EndOfFrame");
        }
    }
    Routine FixedSteps() {
        for (;;) {
            co_await WaitForFixedUpdate();
            g_log.push_back("routine:Fixed");
        }
    }
};

using Log = std::vector<std::string>;

}  // namespace

TEST(RuntimeTest, FrameRunsItsPhasesInTheDocumentedOrder) {
    GameObject::Create("probe")->AddComponent<Probe>();
    const FramePhase phases[] = {FramePhase::AfterInput, FramePhase::AfterUpdate, FramePhase::Tweens,
                                 FramePhase::EndOfFrame, FramePhase::Render};
    const char* names[] = {"AfterInput", "AfterUpdate", "Tweens", "EndOfFrame", "Render"};
    std::vector<Runtime::SystemToken> systems;
    for (int i = 0; i < 5; ++i) {
        const std::string n = names[i];
        // The name is captured by value, since n is gone when the loop turn ends while the system
        // runs later.
        systems.push_back(Runtime::AddSystem(phases[i], [n] { g_log.push_back(n); }));
    }
    Runtime::Step(0.01);  // Start; routines begin waiting
    // Drops the Start line and the rest of the warm-up frame, so the list below describes one
    // settled frame.
    g_log.clear();
    // Queued before the step, so the press belongs to the frame under test.
    Input::QueuePointerDown({10, 10});
    Runtime::Step(0.02);
    // Waiting routines go on right after the matching hook and ahead of the systems: the NextFrame
    // routine comes between Update and AfterUpdate, and the end-of-frame routine comes before the
    // EndOfFrame system. The frame's length must give exactly one fixed step.
    EXPECT_EQ(g_log,
              (Log{"AfterInput", "FixedUpdate", "routine:Fixed", "Update(pressed)", "routine:NextFrame",
                   "AfterUpdate", "LateUpdate", "Tweens", "routine:EndOfFrame", "EndOfFrame", "Render"}));
    for (const auto token : systems) Runtime::RemoveSystem(token);
}

TEST(RuntimeTest, SystemsCanBeRemovedEvenFromInsideAFrame) {
    int calls = 0;
    // Declared before the system is added because the callback captures it by reference; it holds
    // the real token by the time a step runs the callback.
    Runtime::SystemToken self = 0;
    self = Runtime::AddSystem(FramePhase::Tweens, [&] {
        ++calls;
        Runtime::RemoveSystem(self);
    });
    int other = 0;
    const auto token = Runtime::AddSystem(FramePhase::Render, [&] { ++other; });
    Runtime::Step(0.01);
    Runtime::Step(0.01);
    Runtime::RemoveSystem(token);
    Runtime::Step(0.01);
    // The first system removes itself in frame one, so it counts 1. The other runs in frames one
    // and two and is removed before the third, so it counts 2.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other, 2);
}

TEST(RuntimeTest, StepInsideAFrameIsRefused) {
    int frames = 0;
    const auto token = Runtime::AddSystem(FramePhase::Tweens, [&] {
        ++frames;
        // If this call were accepted, it would reach the Tweens phase again and recurse without
        // end.
        Runtime::Step(0.01);
    });
    Runtime::Step(0.01);
    Runtime::RemoveSystem(token);
    EXPECT_EQ(frames, 1);
    // The refused step must not advance the frame count either.
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FALSE(Runtime::inFrame());
}

TEST(RuntimeTest, ApplicationMessagesReachActiveComponentsAndSavingFailuresAreLogged) {
    GameObject::Create("probe")->AddComponent<Probe>();
    GameObject* inactive = GameObject::Create("inactive");
    inactive->AddComponent<Probe>();
    // A second probe that must stay silent; if messages reached it, the lines below would appear
    // twice.
    inactive->SetActive(false);
    testsupport::LogCapture log;
    g_log.clear();
    Runtime::Pause(true);
    Runtime::Pause(false);
    Runtime::Focus(false);
    Runtime::Quit();
    Runtime::Quit();  // once only
    EXPECT_EQ(g_log, (Log{"Pause(true)", "Pause(false)", "Focus(false)", "Quit"}));
    EXPECT_TRUE(Runtime::hasQuit());
    // With no preference store open, the saves on pause and quit fail and say so.
    const std::vector<std::string> errors = log.Texts(LogType::Error);
    // Four messages get through but only two errors are expected: Pause(true) and the first Quit
    // try to save, while resuming and losing focus do not. The ASSERT also guards the indexing
    // below.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("pause"), std::string::npos);
    EXPECT_NE(errors[1].find("quit"), std::string::npos);
}

TEST(RuntimeTest, ApplicationQuitIsDeliveredAfterTheFrame) {
    GameObject::Create("probe")->AddComponent<Probe>();
    Runtime::Step(0.01);
    g_log.clear();
    Application::Quit();
    // Application::Quit only records the request; the quit takes effect during the next step.
    EXPECT_FALSE(Runtime::hasQuit());
    Runtime::Step(0.01);
    EXPECT_TRUE(Runtime::hasQuit());
    ASSERT_FALSE(g_log.empty());
    // Being the last line shows that the frame's hooks and routines finished before the quit was
    // delivered.
    EXPECT_EQ(g_log.back(), "Quit");
}

// Calls the application messages from inside its Update, as a quit button does.
class QuitButton : public Component {
  public:
    void Update() override {
        if (done) return;
        done = true;
        Runtime::Pause(true);
        // Adds a component while Update is still going through the components, just before the
        // quit message goes out.
        GameObject::Create("late")->AddComponent<Probe>();
        Runtime::Quit();
    }
    // Starts as true so the button does nothing in the warm-up frame; the test sets it to false to
    // arm it.
    bool done = true;
};

TEST(RuntimeTest, ApplicationMessagesFromInsideUpdateLeaveTheFrameIntact) {
    auto* button = GameObject::Create("button")->AddComponent<QuitButton>();
    GameObject::Create("probe")->AddComponent<Probe>();
    Runtime::Step(0.01);
    g_log.clear();
    button->done = false;
    Runtime::Step(0.01);
    EXPECT_TRUE(Runtime::hasQuit());
    // Runtime::Pause and Runtime::Quit deliver at once, so their lines come before the older
    // probe's Update, and the frame still runs to its end. Each line appears once because the
    // probe created in this Update gets neither the quit message nor these hooks in this frame.
    const Log want{"Pause(true)", "Quit", "Update", "routine:NextFrame", "LateUpdate", "routine:EndOfFrame"};
    Log got;
    for (const auto& s : g_log) {
        // Start and fixed-step lines are left out of the comparison, which is only about the order
        // of the others.
        if (s != "Start" && s != "FixedUpdate" && s != "routine:Fixed") got.push_back(s);
    }
    EXPECT_EQ(got, want);
}

namespace {

// Throws from the hook it is told to; counts the frames it gets.
class Thrower : public Component {
  public:
    std::string failIn;
    int updates = 0;
    void Awake() override { Maybe("Awake"); }
    void Start() override { Maybe("Start"); }
    void FixedUpdate() override { Maybe("FixedUpdate"); }
    void Update() override {
        // Counted before the throw, so a failing Update still counts as one.
        ++updates;
        Maybe("Update");
    }
    void LateUpdate() override { Maybe("LateUpdate"); }

  private:
    void Maybe(const char* hook) {
        if (failIn == hook) throw std::runtime_error(std::string("broken ") + hook);
    }
};

class Counter : public Component {
  public:
    int updates = 0;
    void Update() override { ++updates; }
};

}  // namespace

// A bug in one component must cost that component, not the game: the frame goes on and so do later ones.
TEST(RuntimeTest, AHookThatThrowsDisablesItsComponentAndTheFramesGoOn) {
    for (const char* hook : {"Awake", "Start", "FixedUpdate", "Update", "LateUpdate"}) {
        SCOPED_TRACE(hook);
        testsupport::LogCapture log;
        GameObject* go = GameObject::Create("faulty");
        // Kept inactive while components are added, so that Awake runs only at SetActive(true),
        // after failIn has been set.
        go->SetActive(false);
        auto* thrower = go->AddComponent<Thrower>();
        thrower->failIn = hook;
        auto* neighbour = go->AddComponent<Counter>();
        go->SetActive(true);
        for (int i = 0; i < 5; ++i) Runtime::Step(0.02);
        EXPECT_FALSE(Runtime::inFrame());
        EXPECT_FALSE(thrower->enabled());
        EXPECT_GE(neighbour->updates, 3) << "the other components keep running";
        // With a fault in LateUpdate, Update has already run once in that frame, so 1 is allowed
        // as well as 0.
        EXPECT_LE(thrower->updates, 1) << "a disabled component gets no more frames";
        const std::vector<std::string> errors = log.Texts(LogType::Error);
        // Five steps but one error: the broken hook is not called again.
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(std::string(hook) + " of 'faulty' ("), std::string::npos) << errors[0];
        // Checked apart from the opening bracket, so text in front of the class name, such as a
        // namespace, does not matter.
        EXPECT_NE(errors[0].find("Thrower)"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(std::string("broken ") + hook), std::string::npos) << errors[0];
        // Clears the object away before the next hook's turn.
        DestroyImmediate(go);
    }
}

TEST(RuntimeTest, AFrameSystemThatThrowsDoesNotStopLaterFrames) {
    testsupport::LogCapture log;
    auto* counter = GameObject::Create("counter")->AddComponent<Counter>();
    const auto token =
        Runtime::AddSystem(FramePhase::AfterInput, [] { throw std::runtime_error("system down"); });
    for (int i = 0; i < 4; ++i) Runtime::Step(0.02);
    Runtime::RemoveSystem(token);
    EXPECT_FALSE(Runtime::inFrame());
    // Update comes after the failing AfterInput phase in the same frame, so these counts show that
    // the frame itself goes on.
    EXPECT_GE(counter->updates, 3) << "Update runs every frame";
    // Unlike a component, a throwing system is not switched off: four steps give four errors.
    EXPECT_EQ(log.Count("system down"), 4);
    DestroyImmediate(counter->gameObject());
}

namespace {

// Subclasses of engine components that take no frame calls of their own still get theirs.
template <typename Base>
class Ticking : public Base {
  public:
    int updates = 0;
    void Update() override { ++updates; }
};

}  // namespace

TEST(RuntimeTest, ASubclassOfAnEngineComponentGetsItsUpdate) {
    GameObject* go = GameObject::Create("subclasses");
    auto* camera = go->AddComponent<Ticking<Camera>>();
    auto* light = go->AddComponent<Ticking<Light>>();
    auto* renderer = go->AddComponent<Ticking<Renderer>>();
    for (int i = 0; i < 3; ++i) Runtime::Step(0.02);
    // At least 2 of the 3 steps must reach Update, which leaves room for one frame without it.
    EXPECT_GE(camera->updates, 2);
    EXPECT_GE(light->updates, 2);
    EXPECT_GE(renderer->updates, 2);
    DestroyImmediate(go);
}

#include "engine/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Routine.h"
#include "engine/Time.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

// Notes every hook and keeps routines waiting at each kind of wait.
class Probe : public Component {
  public:
    void Start() override {
        g_log.push_back("Start");
        StartRoutine(EveryFrame());
        StartRoutine(EndOfFrames());
        StartRoutine(FixedSteps());
    }
    void FixedUpdate() override { g_log.push_back("FixedUpdate"); }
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
    for (int i = 0; i < 5; ++i) {
        const std::string n = names[i];
        Runtime::AddSystem(phases[i], [n] { g_log.push_back(n); });
    }
    Runtime::Step(0.01);  // Start; routines begin waiting
    g_log.clear();
    Input::QueuePointerDown({10, 10});
    Runtime::Step(0.02);
    EXPECT_EQ(g_log,
              (Log{"AfterInput", "FixedUpdate", "routine:Fixed", "Update(pressed)", "routine:NextFrame",
                   "AfterUpdate", "LateUpdate", "Tweens", "routine:EndOfFrame", "EndOfFrame", "Render"}));
}

TEST(RuntimeTest, SystemsCanBeRemovedEvenFromInsideAFrame) {
    int calls = 0;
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
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other, 2);
}

TEST(RuntimeTest, StepInsideAFrameIsRefused) {
    int frames = 0;
    Runtime::AddSystem(FramePhase::Tweens, [&] {
        ++frames;
        Runtime::Step(0.01);
    });
    Runtime::Step(0.01);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FALSE(Runtime::inFrame());
}

TEST(RuntimeTest, ApplicationMessagesReachActiveComponentsAndSavingFailuresAreLogged) {
    GameObject::Create("probe")->AddComponent<Probe>();
    GameObject* inactive = GameObject::Create("inactive");
    inactive->AddComponent<Probe>();
    inactive->SetActive(false);
    std::vector<std::string> errors;
    Debug::AddHandler([&](std::string_view m, LogType t) {
        if (t == LogType::Error) errors.emplace_back(m);
    });
    g_log.clear();
    Runtime::Pause(true);
    Runtime::Pause(false);
    Runtime::Focus(false);
    Runtime::Quit();
    Runtime::Quit();  // once only
    EXPECT_EQ(g_log, (Log{"Pause(true)", "Pause(false)", "Focus(false)", "Quit"}));
    EXPECT_TRUE(Runtime::hasQuit());
    // With no preference store open, the saves on pause and quit fail and say so.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("pause"), std::string::npos);
    EXPECT_NE(errors[1].find("quit"), std::string::npos);
}

TEST(RuntimeTest, ApplicationQuitIsDeliveredAfterTheFrame) {
    GameObject::Create("probe")->AddComponent<Probe>();
    Runtime::Step(0.01);
    g_log.clear();
    Application::Quit();
    EXPECT_FALSE(Runtime::hasQuit());
    Runtime::Step(0.01);
    EXPECT_TRUE(Runtime::hasQuit());
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log.back(), "Quit");
}

// Calls the application messages from inside its Update, as a quit button does.
class QuitButton : public Component {
  public:
    void Update() override {
        if (done) return;
        done = true;
        Runtime::Pause(true);
        GameObject::Create("late")->AddComponent<Probe>();
        Runtime::Quit();
    }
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
    const Log want{"Pause(true)", "Quit", "Update", "routine:NextFrame", "LateUpdate", "routine:EndOfFrame"};
    Log got;
    for (const auto& s : g_log) {
        if (s != "Start" && s != "FixedUpdate" && s != "routine:Fixed") got.push_back(s);
    }
    EXPECT_EQ(got, want);
}

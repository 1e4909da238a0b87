#include "engine/Runtime.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ObjectStore.h"
#include "engine/Preferences.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"

namespace engine {

namespace {

struct System {
    Runtime::SystemToken token = 0;
    FramePhase phase = FramePhase::Render;
    std::function<void()> fn;
    bool removed = false;
};

struct RuntimeState {
    std::vector<std::shared_ptr<System>> systems;
    Runtime::SystemToken nextToken = 1;
    bool inFrame = false;
    bool quit = false;
    bool mainThreadMarked = false;
};

RuntimeState& R() {
    static RuntimeState* state = new RuntimeState();
    return *state;
}

void RunSystems(FramePhase phase) {
    auto& systems = R().systems;
    if (systems.empty()) return;
    const auto snapshot = systems;
    for (const auto& sys : snapshot) {
        if (sys->phase == phase && !sys->removed) sys->fn();
    }
}

constexpr int kFixedLane = 0;
constexpr int kUpdateLane = 1;
constexpr int kLateLane = 2;

bool Runnable(const Component* c) {
    // The list holds null for components destroyed since it was built.
    return c && c->isActiveAndEnabled();
}

void SavePreferences(const char* when) {
    std::string error;
    if (!Preferences::Save(&error))
        Debug::LogError(std::string("Saving preferences on ") + when + " failed: " + error);
}

}  // namespace

// Snapshot of every awake component on an active object, for the application messages.
std::vector<Ref<Component>> Runtime::AwakeComponents() {
    std::vector<Ref<Component>> out;
    const auto& list = ObjectStore::Ordered();
    ObjectStore::WalkGuard walk;
    for (Component* c : list) {
        if (c && c->awoken_ && c->gameObject() && c->gameObject()->activeInHierarchy()) out.emplace_back(c);
    }
    return out;
}

void Runtime::RunLane(int hook) {
    ObjectStore::Lane& lane = ObjectStore::LaneFor(hook);
    ObjectStore::WalkGuard walk;
    // The lists keep their size during the walk; a component destroyed meanwhile reads 0 / null.
    for (std::size_t i = 0, n = lane.runnable.size(); i < n; ++i) {
        if (!lane.runnable[i]) continue;
        Component* c = lane.components[i];
        switch (hook) {
            case kFixedLane:
                c->FixedUpdate();
                break;
            case kUpdateLane:
                c->Update();
                break;
            default:
                c->LateUpdate();
                break;
        }
    }
}

void Runtime::Step(double dt) {
    RuntimeState& rs = R();
    if (rs.inFrame) {
        Debug::LogError("Runtime::Step called during a frame; ignored");
        return;
    }
    if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
    rs.inFrame = true;
    if (!rs.mainThreadMarked) {
        // The thread that runs frames is the main thread, whoever logged first.
        Debug::MarkMainThread();
        rs.mainThreadMarked = true;
    }

    Time::BeginFrame(dt);
    DeviceClock::OnFrame(dt);
    Debug::SetFrame(Time::frameCount());

    Input::BeginFrame();
    RunSystems(FramePhase::AfterInput);

    SceneManager::AdvanceLoads();

    if (ObjectStore::startPending()) {
        ObjectStore::startPending() = false;
        const auto& list = ObjectStore::Ordered();
        ObjectStore::WalkGuard walk;
        for (std::size_t i = 0, n = list.size(); i < n; ++i) {
            Component* c = list[i];
            if (Runnable(c) && !c->started_) {
                c->started_ = true;
                ObjectStore::Sync(c);
                c->Start();
            }
        }
    }
    SceneManager::RaiseCompletions();

    while (Time::NextFixedStep()) {
        Time::SetInFixedStep(true);
        RunLane(kFixedLane);
        RoutineScheduler::ResumeAfterFixedStep();
        Time::SetInFixedStep(false);
    }

    RunLane(kUpdateLane);
    RoutineScheduler::ResumeAfterUpdate();
    RunSystems(FramePhase::AfterUpdate);

    RunLane(kLateLane);
    RunSystems(FramePhase::Tweens);

    WebRequest::AdvanceAll();

    RoutineScheduler::ResumeEndOfFrame();
    RunSystems(FramePhase::EndOfFrame);

    ObjectStore::FlushDestroyQueue();
    SceneManager::RunPendingLoad();

    RunSystems(FramePhase::Render);

    RoutineScheduler::Compact();
    std::erase_if(rs.systems, [](const auto& s) { return s->removed; });
    rs.inFrame = false;

    // Application::Quit asks for the end; the game hears about it once the frame is over.
    if (Application::quitRequested()) Quit();
}

void Runtime::Run(double seconds, double dt) {
    if (!(dt > 0.0)) dt = 1.0 / 60.0;
    const auto frames = static_cast<int64_t>(std::llround(seconds / dt));
    for (int64_t i = 0; i < frames; ++i) Step(dt);
}

Runtime::SystemToken Runtime::AddSystem(FramePhase phase, std::function<void()> system) {
    auto sys = std::make_shared<System>();
    sys->token = R().nextToken++;
    sys->phase = phase;
    sys->fn = std::move(system);
    R().systems.push_back(sys);
    return sys->token;
}

void Runtime::RemoveSystem(SystemToken token) {
    for (auto& sys : R().systems) {
        if (sys->token == token) sys->removed = true;
    }
}

void Runtime::Pause(bool paused) {
    for (auto& c : AwakeComponents()) {
        if (c) c->OnApplicationPause(paused);
    }
    if (paused) SavePreferences("pause");
}

void Runtime::Focus(bool focused) {
    for (auto& c : AwakeComponents()) {
        if (c) c->OnApplicationFocus(focused);
    }
}

void Runtime::Quit() {
    if (R().quit) return;
    R().quit = true;
    for (auto& c : AwakeComponents()) {
        if (c) c->OnApplicationQuit();
    }
    SavePreferences("quit");
}

bool Runtime::hasQuit() {
    return R().quit;
}

bool Runtime::inFrame() {
    return R().inFrame;
}

}  // namespace engine

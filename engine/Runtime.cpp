#include "engine/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/HookCall.h"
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

constexpr std::size_t kPhases = static_cast<std::size_t>(FramePhase::Render) + 1;

struct RuntimeState {
    std::vector<std::shared_ptr<System>> systems;
    // The same systems, each phase's apart in the order they were added.
    std::vector<System*> byPhase[kPhases];
    Runtime::SystemToken nextToken = 1;
    bool inFrame = false;
    bool quit = false;
    bool mainThreadMarked = false;
    bool anyRemoved = false;
};

RuntimeState& R() {
    static RuntimeState* state = new RuntimeState();
    return *state;
}

std::string Reason(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "an exception that is not a std::exception";
}

// Runs one step of the frame; whatever it throws is logged and the frame goes on with the next step.
template <typename F>
void Guarded(const char* what, F&& step) {
    try {
        step();
    } catch (...) {
        Debug::LogError(std::string(what) + " failed: " + Reason(std::current_exception()));
    }
}

void RunSystems(FramePhase phase) {
    // Systems are dropped from the list only once the frame is over, and one added meanwhile goes to its end:
    // the ones present now are walked by index, with no copy of the list.
    auto& systems = R().byPhase[static_cast<std::size_t>(phase)];
    const std::size_t n = systems.size();
    for (std::size_t i = 0; i < n; ++i) {
        System* sys = systems[i];
        if (!sys->removed) Guarded("A frame system", sys->fn);
    }
}

// Leaves the frame however its steps end, so a failure never makes Step refuse every later frame.
struct FrameScope {
    explicit FrameScope(RuntimeState& state) : rs(state) { rs.inFrame = true; }
    ~FrameScope() { rs.inFrame = false; }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
    RuntimeState& rs;
};

constexpr int kFixedLane = 0;
constexpr int kUpdateLane = 1;
constexpr int kLateLane = 2;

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
    // Only the runnable components are visited, in lane order. The lanes keep their slots during the walk (a
    // component destroyed meanwhile leaves a null); one that wakes or sleeps meanwhile enters or leaves the
    // runnable list, which moves the cursor so that the walk goes on where it was.
    struct Walking {
        explicit Walking(ObjectStore::Lane& l) : lane(l) {
            lane.walking = true;
            lane.cursor = 0;
            lane.at = -1;
        }
        ~Walking() { lane.walking = false; }
        Walking(const Walking&) = delete;
        Walking& operator=(const Walking&) = delete;
        ObjectStore::Lane& lane;
    } walking(lane);
    // One walk per lane, its hook known when compiled.
    const auto walkLane = [&lane]<int Hook>() {
        while (lane.cursor < lane.run.size()) {
            Component* c = lane.run[lane.cursor++];
            const int32_t at = c->laneIndex_[Hook];
            lane.at = at;
            bool ok = true;
            if constexpr (Hook == kFixedLane) {
                ok = detail::CallHook(c, "FixedUpdate", [c] { c->FixedUpdate(); });
            } else if constexpr (Hook == kUpdateLane) {
                ok = detail::CallHook(c, "Update", [c] { c->Update(); });
            } else {
                ok = detail::CallHook(c, "LateUpdate", [c] { c->LateUpdate(); });
            }
            // A component that threw is switched off rather than failing again every frame. One destroyed by
            // its own hook has left its slot empty.
            if (!ok && lane.components[static_cast<std::size_t>(at)] == c) [[unlikely]]
                c->SetEnabled(false);
        }
    };
    switch (hook) {
        case kFixedLane:
            walkLane.template operator()<kFixedLane>();
            break;
        case kUpdateLane:
            walkLane.template operator()<kUpdateLane>();
            break;
        default:
            walkLane.template operator()<kLateLane>();
            break;
    }
}

void Runtime::Step(double dt) {
    RuntimeState& rs = R();
    if (rs.inFrame) {
        Debug::LogError("Runtime::Step called during a frame; ignored");
        return;
    }
    if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
    {
        const FrameScope frame(rs);
        RunFrame(dt);
    }
    // Application::Quit asks for the end; the game hears about it once the frame is over.
    if (Application::quitRequested()) Quit();
}

void Runtime::RunFrame(double dt) {
    RuntimeState& rs = R();
    if (!rs.mainThreadMarked) {
        // The thread that runs frames is the main thread, whoever logged first.
        Debug::MarkMainThread();
        rs.mainThreadMarked = true;
    }

    Time::BeginFrame(dt);
    DeviceClock::OnFrame(dt);
    Debug::SetFrame(Time::frameCount());

    Guarded("Reading input", [] { Input::BeginFrame(); });
    RunSystems(FramePhase::AfterInput);

    Guarded("Advancing scene loads", [] { SceneManager::AdvanceLoads(); });

    if (ObjectStore::startPending()) {
        ObjectStore::startPending() = false;
        ObjectStore::RunStarts();
    }
    Guarded("Finishing scene loads", [] { SceneManager::RaiseCompletions(); });

    while (Time::NextFixedStep()) {
        Time::SetInFixedStep(true);
        Guarded("The fixed step", [] {
            RunLane(kFixedLane);
            RoutineScheduler::ResumeAfterFixedStep();
        });
        Time::SetInFixedStep(false);
    }

    Guarded("Update", [] {
        RunLane(kUpdateLane);
        RoutineScheduler::ResumeAfterUpdate();
    });
    RunSystems(FramePhase::AfterUpdate);

    Guarded("LateUpdate", [] { RunLane(kLateLane); });
    RunSystems(FramePhase::Tweens);

    Guarded("Advancing web requests", [] { WebRequest::AdvanceAll(); });

    Guarded("The end of the frame", [] { RoutineScheduler::ResumeEndOfFrame(); });
    RunSystems(FramePhase::EndOfFrame);

    Guarded("Destroying objects", [] { ObjectStore::FlushDestroyQueue(); });
    Guarded("Loading a scene", [] { SceneManager::RunPendingLoad(); });

    RunSystems(FramePhase::Render);

    RoutineScheduler::Compact();
    if (rs.anyRemoved) {
        for (auto& phase : rs.byPhase) std::erase_if(phase, [](const System* s) { return s->removed; });
        std::erase_if(rs.systems, [](const auto& s) { return s->removed; });
        rs.anyRemoved = false;
    }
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
    R().byPhase[static_cast<std::size_t>(phase)].push_back(sys.get());
    return sys->token;
}

void Runtime::RemoveSystem(SystemToken token) {
    for (auto& sys : R().systems) {
        if (sys->token == token) {
            sys->removed = true;
            R().anyRemoved = true;
        }
    }
}

void Runtime::Pause(bool paused) {
    for (auto& c : AwakeComponents()) {
        if (c)
            detail::CallHook(c.get(), "OnApplicationPause", [&c, paused] { c->OnApplicationPause(paused); });
    }
    if (paused) SavePreferences("pause");
}

void Runtime::Focus(bool focused) {
    for (auto& c : AwakeComponents()) {
        if (c)
            detail::CallHook(c.get(), "OnApplicationFocus",
                             [&c, focused] { c->OnApplicationFocus(focused); });
    }
}

void Runtime::Quit() {
    if (R().quit) return;
    R().quit = true;
    for (auto& c : AwakeComponents()) {
        if (c) detail::CallHook(c.get(), "OnApplicationQuit", [&c] { c->OnApplicationQuit(); });
    }
    SavePreferences("quit");
}

bool Runtime::hasQuit() {
    return R().quit;
}

void Runtime::ResetForTests() {
    RuntimeState& rs = R();
    // Systems stay: the engine's own (tweens, animators, audio) are added once per process.
    SceneManager::ResetForTests();
    ObjectStore::ResetForTests();
    RoutineScheduler::Compact();
    rs.inFrame = false;
    rs.quit = false;
    rs.mainThreadMarked = false;
    Time::ResetForTests();
    Input::Reset();
    Application::ResetForTests();
    Application::SetPersistentDataPath("");
    Application::SetAssetsPath("");
    Debug::SetEchoLevel(LogType::Log);
    Debug::CloseLogFile();
    Debug::SetFrame(0);
}

bool Runtime::inFrame() {
    return R().inFrame;
}

}  // namespace engine

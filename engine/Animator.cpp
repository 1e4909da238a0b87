/*
 * Runs the animators once a frame and passes their state changes and clip events on to game code.
 * Setting a controller builds the state behaviours through registered factories, so a type must be
 * registered before that; entering or leaving a state then calls the behaviours stored for its
 * layer and state. OnEnable and OnDisable keep the Live list that AdvanceAll walks, and the first
 * constructor call hooks AdvanceAll in after Update. Behaviours and event receivers run inside
 * that walk.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <map>
#include <span>
#include <utility>

#include "engine/Debug.h"
#include "engine/FrameWalk.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

namespace engine {

namespace {

// A local static is built on first use, so a Register call from another file's static initialiser
// already finds the map.
std::map<std::string, StateBehaviour::Factory>& Factories() {
    static std::map<std::string, StateBehaviour::Factory> factories;
    return factories;
}

std::vector<Animator*>& Live() {
    static std::vector<Animator*> live;
    return live;
}

void InstallSystem() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Runtime::AddSystem(FramePhase::AfterUpdate,
                       [] { Animator::AdvanceAll(Time::deltaTime(), Time::unscaledDeltaTime()); });
}

}  // namespace

void StateBehaviour::Register(const std::string& type, Factory factory) {
    Factories()[type] = std::move(factory);
}

bool StateBehaviour::IsRegistered(const std::string& type) {
    return Factories().contains(type);
}

Animator::Animator() {
    InstallSystem();
}

Animator::~Animator() {
    std::erase(Live(), this);
    FrameWalk<Animator>::Gone(this);
}

bool Animator::SetController(const std::string& name) {
    auto controller = AnimatorController::Load(name);
    // A name that fails to load still clears the behaviours, as null is then passed on as the
    // controller.
    SetController(controller);
    return controller != nullptr;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // The entries are matched by layer and state index, which mean nothing in another controller,
    // so the old ones go before the new controller is set.
    behaviours_.clear();
    AnimatorStateMachine::SetController(std::move(controller));
    BuildBehaviours();
}

void Animator::BuildBehaviours() {
    const auto& c = controller();
    if (!c) return;
    for (std::size_t li = 0; li < c->layers.size(); ++li) {
        const AnimatorLayer& layer = c->layers[li];
        for (std::size_t si = 0; si < layer.states.size(); ++si) {
            for (const StateBehaviourData& data : layer.states[si].behaviours) {
                auto it = Factories().find(data.type);
                const std::string where = c->name + ": layers[" + std::to_string(li) + "].states[" +
                                          std::to_string(si) + "] behaviour '" + data.type + "'";
                // A behaviour that cannot be built is logged and left out; the others of its state
                // are still added.
                if (it == Factories().end()) {
                    Debug::LogError("Animator " + where + " is not a registered behaviour type");
                    continue;
                }
                std::string error;
                std::unique_ptr<StateBehaviour> behaviour = it->second(data.fields, error);
                if (!behaviour) {
                    Debug::LogError("Animator " + where + ": " + error);
                    continue;
                }
                behaviours_.push_back(
                    Entry{static_cast<int>(li), static_cast<int>(si), std::move(behaviour)});
            }
        }
    }
}

AnimatorStateInfo Animator::InfoOf(int layer, int state) const {
    AnimatorStateInfo info;
    const auto& c = controller();
    const AnimatorState& s =
        c->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    info.name = s.name;
    info.length = s.clip.length;
    info.loop = s.clip.loop;
    return info;
}

void Animator::OnStateEntered(int layer, int state) {
    if (behaviours_.empty()) return;
    const AnimatorStateInfo info = InfoOf(layer, state);
    const auto keep = controller();  // a behaviour may swap the controller; finish this round on the old one
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        // After a swap behaviours_ holds entries for the other controller, whose indices could
        // match `layer` and `state` by chance, so the round stops.
        if (controller() != keep) return;
        Entry& e = behaviours_[i];
        if (e.layer == layer && e.state == state) e.behaviour->OnStateEnter(*this, info, layer);
    }
}

void Animator::OnStateLeft(int layer, int state) {
    if (behaviours_.empty()) return;
    AnimatorStateInfo info = InfoOf(layer, state);
    // A fixed value, however far the clip had got: leaving a 1 s clip at 0.3 s also reports 1.
    info.normalizedTime = 1.0f;
    const auto keep = controller();
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        if (controller() != keep) return;
        Entry& e = behaviours_[i];
        if (e.layer == layer && e.state == state) e.behaviour->OnStateExit(*this, info, layer);
    }
}

void Animator::OnClipEvent(const AnimationEvent& event) {
    bool handled = false;
    if (GameObject* go = gameObject()) {
        for (Component* c : go->GetAllComponents()) {
            if (auto* receiver = engine::detail::ComponentCast<AnimationEventReceiver>(c))
                handled |= receiver->ReceiveAnimationEvent(event);
        }
    }
    // The name is remembered only when no receiver handled the event, so a looping clip warns once
    // per name and animator.
    if (!handled && warnedEvents_.insert(event.functionName).second) {
        Debug::LogWarning("Animator on '" + (gameObject() ? gameObject()->name() : std::string("?")) +
                          "': no receiver for clip event '" + event.functionName + "'");
    }
}

void Animator::Awake() {
    // A controller set in code before waking wins over controllerName.
    if (!controller() && !controllerName.empty()) SetController(controllerName);
}

void Animator::OnEnable() {
    if (!listed_) {
        Live().push_back(this);
        listed_ = true;
    }
}

void Animator::OnDisable() {
    std::erase(Live(), this);
    listed_ = false;
}

// Flattened: every animator comes here each frame, and Advance is worked out in place for each.
[[gnu::flatten]] void Animator::AdvanceAll(float deltaTime, float unscaledDeltaTime) {
    const auto delta = [=](const Animator& a) {
        return a.updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime;
    };
    const auto advance = [&delta](Animator& a) {
        // Tested at its turn, since an earlier handler may have disabled this one.
        if (a.listed_) a.Advance(delta(a));
    };
    // The calm animators in front only move their clips on and call nothing back, so the list stays as it is
    // while they are walked in place.
    const std::vector<Animator*>& live = Live();
    std::size_t calm = 0;
    for (; calm < live.size(); ++calm) {
        Animator& a = *live[calm];
        // Dead or unlisted entries are passed over. An animator for which AdvanceIfCalm returns
        // false goes on to the walk below and gets its whole delta there, so that call must not
        // have moved it. With five animators and the third not calm, `calm` stays at 2 and the
        // walk covers the last three.
        if (a.lifeToken()->alive && a.listed_ && !a.AdvanceIfCalm(delta(a))) break;
    }
    if (calm == live.size()) return;
    // From the first that may run a transition or an event on, handlers may disable or destroy animators
    // while others still wait their turn.
    FrameWalk<Animator>::Run(
        std::span<Animator* const>(live).subspan(calm), [](const Animator&) { return true; }, advance);
}

}  // namespace engine

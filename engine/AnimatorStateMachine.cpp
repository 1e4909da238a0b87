/*
 * Plays a controller's layers over time: parameters are set by name, and AdvanceLayer moves one
 * layer by a time step, taking the transitions whose conditions hold and passing clip events.
 * SetController comes first, as it builds the arrays the rest index by parameter, layer and state.
 * OnStateEntered, OnStateLeft and OnClipEvent can run code that calls back into the machine, even
 * to change the controller. Each SetController therefore draws a new generation_, and a step that
 * sees it change stops before it uses old data.
 */
#include "engine/AnimatorStateMachine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/Debug.h"

namespace engine {

namespace {

// Step boundaries that land on an exit time in float arithmetic still count as reaching it.
constexpr double kEpsilon = 1e-6;
// Transitions one layer may take in one step; a cycle of zero-length states cannot hang a frame.
constexpr int kMaxTransitionsPerStep = 64;

}  // namespace

// Resets all parameters and layers, also when the same controller is given again. The numbers come
// from one counter for all machines, so two machines do not draw the same generation. A null
// controller leaves the arrays empty.
void AnimatorStateMachine::SetController(std::shared_ptr<const AnimatorController> controller) {
    static uint64_t generations = 0;
    generation_ = ++generations;
    calmAt_ = 0;
    controller_ = std::move(controller);
    floats_.clear();
    ints_.clear();
    bools_.clear();
    layers_.clear();
    leaving_.clear();
    reads_.clear();
    changedAt_.assign(controller_ ? controller_->parameters.size() : 0, 0);
    readers_.assign(changedAt_.size(), {});
    if (!controller_) return;
    // Each parameter takes a slot in all three arrays, so one index works whatever its type; the
    // two slots of other types go unused.
    for (const AnimatorParameter& p : controller_->parameters) {
        floats_.push_back(p.defaultFloat);
        ints_.push_back(p.defaultInt);
        bools_.push_back(p.defaultBool);
    }
    for (const AnimatorLayer& layer : controller_->layers) {
        // The enter hook is not called from here. AdvanceLayer calls it for a layer whose
        // pendingEnter is set.
        LayerRun run;
        run.state = layer.defaultState;
        if (run.state >= 0 && static_cast<std::size_t>(run.state) < layer.states.size())
            run.current = &layer.states[static_cast<std::size_t>(run.state)];
        run.weight = layer.defaultWeight;
        layers_.push_back(run);
        // A transition from any state leaves every state but its own target (unless it may return to it).
        std::vector<std::vector<int>>& byState = leaving_.emplace_back(layer.states.size());
        // Lists for each state the transitions that can leave it, in the order they are checked.
        // With states Idle, Run and Die, a transition from any state to Die goes on the lists of
        // Idle and Run only. One with a `from` state may lead back to it whatever
        // canTransitionToSelf says.
        for (std::size_t i = 0; i < layer.transitions.size(); ++i) {
            const AnimatorTransition& t = layer.transitions[i];
            for (std::size_t state = 0; state < byState.size(); ++state) {
                const int s = static_cast<int>(state);
                if (t.from >= 0 ? t.from == s : (t.to != s || t.canTransitionToSelf))
                    byState[state].push_back(static_cast<int>(i));
            }
        }
        // Notes for each parameter whether a condition in any layer reads it, and the thresholds
        // it is compared with. Moves uses this to tell whether a new float value can change an
        // answer.
        for (const AnimatorTransition& t : layer.transitions) {
            for (const AnimatorCondition& c : t.conditions) {
                Readers& readers = readers_[static_cast<std::size_t>(c.parameter)];
                readers.any = true;
                if (c.mode == AnimatorConditionMode::Greater || c.mode == AnimatorConditionMode::Less)
                    readers.thresholds.push_back(c.threshold);
            }
        }
        // The parameters each state's leaving transitions test, each listed once. HeldTransitions
        // checks only these for changes.
        std::vector<std::vector<int>>& readsByState = reads_.emplace_back(layer.states.size());
        for (std::size_t state = 0; state < byState.size(); ++state) {
            for (const int t : byState[state]) {
                for (const AnimatorCondition& c : layer.transitions[static_cast<std::size_t>(t)].conditions) {
                    std::vector<int>& reads = readsByState[state];
                    if (std::find(reads.begin(), reads.end(), c.parameter) == reads.end())
                        reads.push_back(c.parameter);
                }
            }
        }
    }
}

// Warns once per name, whatever the reason, so a call repeated each frame does not fill the log.
// SetController does not clear the names, so they stay quiet under a new controller too.
void AnimatorStateMachine::Warn(std::string_view name, const char* what) {
    if (warned_.find(name) != warned_.end()) return;
    warned_.emplace(name);
    const std::string owner = controller_ ? controller_->name : std::string("(no controller)");
    Debug::LogWarning("Animator " + owner + ": parameter '" + std::string(name) + "' " + what);
}

// The lookup behind the setters and getters that take a name. Either type is accepted; a caller
// that wants just one passes it twice. -1 means a warning was due and the caller must not index
// with it.
int AnimatorStateMachine::Parameter(std::string_view name, AnimatorParameterType a, AnimatorParameterType b) {
    const int i = controller_ ? controller_->FindParameter(name) : -1;
    if (i < 0) {
        Warn(name, "does not exist");
        return -1;
    }
    const AnimatorParameterType type = controller_->parameters[static_cast<std::size_t>(i)].type;
    if (type != a && type != b) {
        Warn(name, "has another type");
        return -1;
    }
    return i;
}

// An unknown name or a parameter of another type leaves the values as they are. The same holds for
// the setters below.
void AnimatorStateMachine::SetFloat(std::string_view name, float value) {
    const int i = Parameter(name, AnimatorParameterType::Float, AnimatorParameterType::Float);
    if (i < 0) return;
    Write(static_cast<std::size_t>(i), floats_[static_cast<std::size_t>(i)], value);
}

// Takes Int parameters only; there is no conversion to or from Float.
void AnimatorStateMachine::SetInteger(std::string_view name, int value) {
    const int i = Parameter(name, AnimatorParameterType::Int, AnimatorParameterType::Int);
    if (i < 0) return;
    Write(static_cast<std::size_t>(i), ints_[static_cast<std::size_t>(i)], value);
}

void AnimatorStateMachine::SetBool(std::string_view name, bool value) {
    const int i = Parameter(name, AnimatorParameterType::Bool, AnimatorParameterType::Bool);
    if (i < 0) return;
    Write(static_cast<std::size_t>(i), bools_[static_cast<std::size_t>(i)], value);
}

// Triggers live in the bool values. One stays set until Transition takes a transition that tests
// it, or until ResetTrigger.
void AnimatorStateMachine::SetTrigger(std::string_view name) {
    const int i = Parameter(name, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger);
    if (i < 0) return;
    Write(static_cast<std::size_t>(i), bools_[static_cast<std::size_t>(i)], true);
}

void AnimatorStateMachine::ResetTrigger(std::string_view name) {
    const int i = Parameter(name, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger);
    if (i < 0) return;
    Write(static_cast<std::size_t>(i), bools_[static_cast<std::size_t>(i)], false);
}

// 0 is also the answer for a missing parameter; HasParameter tells the two cases apart without a
// warning.
float AnimatorStateMachine::GetFloat(std::string_view name) {
    const int i = Parameter(name, AnimatorParameterType::Float, AnimatorParameterType::Float);
    return i >= 0 ? floats_[static_cast<std::size_t>(i)] : 0.0f;
}

int AnimatorStateMachine::GetInteger(std::string_view name) {
    const int i = Parameter(name, AnimatorParameterType::Int, AnimatorParameterType::Int);
    return i >= 0 ? ints_[static_cast<std::size_t>(i)] : 0;
}

// Reads triggers as well as bools, unlike SetBool, which refuses a trigger.
bool AnimatorStateMachine::GetBool(std::string_view name) {
    const int i = Parameter(name, AnimatorParameterType::Bool, AnimatorParameterType::Trigger);
    return i >= 0 && bools_[static_cast<std::size_t>(i)];
}

bool AnimatorStateMachine::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

// Records a miss too, as index -1 under the current generation. type_ is set only when the name is
// found, so it means nothing while the index is -1.
void AnimatorStateMachine::FindAgain(AnimatorParameterId& id) const {
    id.index_ = controller_ ? controller_->FindParameter(id.name_) : -1;
    if (id.index_ >= 0) id.type_ = controller_->parameters[static_cast<std::size_t>(id.index_)].type;
    id.generation_ = generation_;
}

int AnimatorStateMachine::layerCount() const {
    return static_cast<int>(layers_.size());
}

// Layer names need not be unique in the data; the first match counts.
int AnimatorStateMachine::GetLayerIndex(std::string_view layerName) const {
    if (!controller_) return -1;
    for (std::size_t i = 0; i < controller_->layers.size(); ++i)
        if (controller_->layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

// The weight is stored as given, without clamping, until SetController puts the default back.
// AdvanceLayer does not read it.
void AnimatorStateMachine::SetLayerWeight(int layer, float weight) {
    if (!ValidLayer(layer)) {
        Debug::LogWarning("Animator: no layer " + std::to_string(layer));
        return;
    }
    layers_[static_cast<std::size_t>(layer)].weight = weight;
}

float AnimatorStateMachine::GetLayerWeight(int layer) const {
    return ValidLayer(layer) ? layers_[static_cast<std::size_t>(layer)].weight : 0.0f;
}

// During a transition this describes the state being entered, not the one being left. An invalid
// layer gives a default info.
AnimatorStateInfo AnimatorStateMachine::GetCurrentStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!ValidLayer(layer)) return info;
    const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    const AnimatorState& state =
        controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(run.state)];
    info.name = state.name;
    info.length = state.clip.length;
    info.loop = state.clip.loop;
    // Not wrapped for loops: a looping clip of length 2 at time 5 gives 2.5, so the whole part
    // counts the finished loops. A state of length 0 counts as complete.
    info.normalizedTime = state.clip.length > 0.0f ? static_cast<float>(run.time / state.clip.length) : 1.0f;
    return info;
}

const std::string& AnimatorStateMachine::NoName() {
    static const std::string none;
    return none;
}

// True after a transition with a duration, until the old state has had its exit call. The new
// state is already the current one by then.
bool AnimatorStateMachine::IsInTransition(int layer) const {
    return ValidLayer(layer) && layers_[static_cast<std::size_t>(layer)].leaving >= 0;
}

// Switches at once, without conditions or a duration. Playing the current state leaves it and
// enters it again from the given time. True means the state was found, even if an exit hook then
// changed the controller and the switch was dropped.
bool AnimatorStateMachine::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!ValidLayer(layer)) {
        Debug::LogWarning("Animator: cannot play '" + std::string(stateName) + "', no layer " +
                          std::to_string(layer));
        return false;
    }
    const AnimatorLayer& data = controller_->layers[static_cast<std::size_t>(layer)];
    int target = -1;
    for (std::size_t i = 0; i < data.states.size(); ++i)
        if (data.states[i].name == stateName) target = static_cast<int>(i);
    if (target < 0) {
        Debug::LogWarning("Animator " + controller_->name + ": no state '" + std::string(stateName) + "'");
        return false;
    }
    calmAt_ = 0;
    // Exit calls keep their order: a state still being left from an earlier transition goes before
    // the current one.
    FinishLeaving(layer);
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    const uint64_t generation = generation_;
    // A state whose enter call is still pending was never announced, so it gets no exit call
    // either.
    if (!run.pendingEnter) OnStateLeft(layer, run.state);
    // The hook changed the controller, and `target` is an index into the old one.
    if (generation != generation_) return true;
    LayerRun& again = layers_[static_cast<std::size_t>(layer)];
    again.state = target;
    again.current = &data.states[static_cast<std::size_t>(target)];
    // Negative times start at 0 and times above 1 are not wrapped: on a clip of length 2, 0.5
    // starts at 1 and 1.5 at 3.
    again.time = static_cast<double>(std::max(0.0f, normalizedTime)) *
                 data.states[static_cast<std::size_t>(target)].clip.length;
    // Makes the next AdvanceClip include an event that lies exactly on the start time, which would
    // otherwise count as already passed.
    again.justEntered = true;
    again.pendingEnter = false;
    OnStateEntered(layer, target);
    return true;
}

bool AnimatorStateMachine::Holds(const AnimatorCondition& c) const {
    const auto i = static_cast<std::size_t>(c.parameter);
    // A number compared is an int or a float parameter's; only those two modes read it.
    const auto value = [this, i] {
        // Ints are compared as doubles, which hold every 32-bit value exactly; as floats, large
        // neighbours could look equal.
        return controller_->parameters[i].type == AnimatorParameterType::Int ? static_cast<double>(ints_[i])
                                                                             : floats_[i];
    };
    switch (c.mode) {
        case AnimatorConditionMode::If:
            return bools_[i];
        case AnimatorConditionMode::IfNot:
            return !bools_[i];
        case AnimatorConditionMode::Greater:
            return value() > c.threshold;
        case AnimatorConditionMode::Less:
            return value() < c.threshold;
        case AnimatorConditionMode::Equals:
            // The threshold is stored as a float and rounded to the nearest whole number, so 2.6
            // compares as 3.
            return ints_[i] == static_cast<int>(std::lround(c.threshold));
        case AnimatorConditionMode::NotEqual:
            return ints_[i] != static_cast<int>(std::lround(c.threshold));
    }
    return false;
}

// An empty list holds. A transition with only an exit time passes here and waits for its time in
// AdvanceLayer.
bool AnimatorStateMachine::ConditionsHold(const AnimatorTransition& t) const {
    return std::all_of(t.conditions.begin(), t.conditions.end(),
                       [this](const AnimatorCondition& c) { return Holds(c); });
}

// Tells whether a float going from one value to another can change any condition. With a threshold
// of 0.5, going from 0.1 to 0.4 cannot, but 0.4 to 0.6 can. The ends count because Greater and
// Less are strict: from 0.5 to 0.6, Greater turns true. NaN has no place in that order, so it is
// treated as a change.
bool AnimatorStateMachine::Moves(std::size_t i, float from, float to) const {
    const Readers& readers = readers_[i];
    if (!readers.any) return false;
    if (std::isnan(from) || std::isnan(to)) return true;
    // A float is compared with thresholds alone; an answer turns only where a threshold lies between the two
    // values or on either.
    const float low = std::min(from, to);
    const float high = std::max(from, to);
    return std::any_of(readers.thresholds.begin(), readers.thresholds.end(),
                       [low, high](float t) { return low <= t && t <= high; });
}

// The transitions that leave the current state and whose conditions hold, in checking order; exit
// times are left to the caller. The list is kept in the layer and reused while nothing it depends
// on has changed. The reference is to that kept list, so a later call may refill it.
const std::vector<int>& AnimatorStateMachine::HeldTransitions(int layerIndex, const AnimatorLayer& layer) {
    LayerRun& run = layers_[static_cast<std::size_t>(layerIndex)];
    // heldAt 0 means no list was made yet, and a list made for another state is no use. Say it was
    // made at version 7 and a parameter that this state does not read changed at 9: the list is
    // kept and marked as valid for 9.
    if (run.heldAt != 0 && run.heldState == run.state) {
        if (run.heldAt == parametersVersion_) return run.held;  // no parameter changed at all
        const std::vector<int>& reads =
            reads_[static_cast<std::size_t>(layerIndex)][static_cast<std::size_t>(run.state)];
        const bool unchanged = std::all_of(reads.begin(), reads.end(), [this, &run](int p) {
            return changedAt_[static_cast<std::size_t>(p)] <= run.heldAt;
        });
        if (unchanged) {
            run.heldAt = parametersVersion_;  // what changed so far is read by none of these
            return run.held;
        }
    }
    run.held.clear();
    for (const int leaving :
         leaving_[static_cast<std::size_t>(layerIndex)][static_cast<std::size_t>(run.state)]) {
        if (ConditionsHold(layer.transitions[static_cast<std::size_t>(leaving)])) run.held.push_back(leaving);
    }
    run.heldAt = parametersVersion_;
    run.heldState = run.state;
    return run.held;
}

// The slot is cleared before the hook runs. If the hook calls Play, that finds nothing left to
// finish and the exit is not reported twice.
void AnimatorStateMachine::FinishLeaving(int layerIndex) {
    LayerRun& run = layers_[static_cast<std::size_t>(layerIndex)];
    if (run.leaving < 0) return;
    const int left = run.leaving;
    run.leaving = -1;
    run.leaveRemaining = 0.0;
    OnStateLeft(layerIndex, left);
}

// Moves the clip time on and reports the events passed. The time keeps growing over loops. Callers
// must look the layer up again afterwards, since an event can change the controller and with it
// the storage behind `run`.
void AnimatorStateMachine::AdvanceClip(LayerRun& run, const AnimatorState& state, double clipDelta) {
    const double from = run.time;
    const bool includeStart = run.justEntered;
    run.time += clipDelta;
    // Cleared before the events run, so that an event which plays another state can set it again
    // for that state.
    run.justEntered = false;
    if (state.clip.events.empty()) return;  // most clips have none: no event walk to set up
    const double to = run.time;
    // Until the clip reaches its next event the steps pass none. Kept before the events run: one may play
    // another state, or change the controller and with it this layer.
    run.eventsOf = &state.clip;
    run.eventFreeFrom = to;
    run.eventFreeUntil = NextEventAfter(state.clip, to);
    ForEachPassedEvent(state.clip, from, to, includeStart,
                       [this](const AnimationEvent& e) { OnClipEvent(e); });
}

// Makes t.to the current state and calls the hooks. Time left over in the step is not used here;
// AdvanceLayer spends it on the new state.
void AnimatorStateMachine::Transition(int layerIndex, const AnimatorTransition& t) {
    // The triggers this transition tests are used up before any hook runs, so one that a hook sets
    // again stays set for a later transition.
    for (const AnimatorCondition& c : t.conditions) {
        const auto i = static_cast<std::size_t>(c.parameter);
        if (controller_->parameters[i].type == AnimatorParameterType::Trigger) Write(i, bools_[i], false);
    }
    const uint64_t generation = generation_;
    // A layer can be leaving only one state at a time, so an exit still waiting is finished before
    // its slot is needed again.
    FinishLeaving(layerIndex);
    if (generation != generation_) return;
    LayerRun& run = layers_[static_cast<std::size_t>(layerIndex)];
    const int old = run.state;
    // The new state is current before its hooks run, so an exit hook that asks for the current
    // state already sees the new one.
    run.state = t.to;
    run.current =
        &controller_->layers[static_cast<std::size_t>(layerIndex)].states[static_cast<std::size_t>(t.to)];
    run.time = 0.0;
    run.justEntered = true;
    // With a duration the new state's enter call comes first and the old one's exit call follows
    // in a later step, once the duration has run out. Without one, exit comes before enter.
    if (t.duration > 0.0f) {
        run.leaving = old;
        run.leaveRemaining = t.duration;
    } else {
        OnStateLeft(layerIndex, old);
        if (generation != generation_) return;
    }
    OnStateEntered(layerIndex, t.to);
}

// Moves one layer on by dt, which may be split among several states. `generation` is the caller's
// number; once generation_ differs, the controller was changed by a hook and `layer` must no
// longer be used.
void AnimatorStateMachine::AdvanceLayer(int layerIndex, double dt, uint64_t generation) {
    const AnimatorLayer& layer = controller_->layers[static_cast<std::size_t>(layerIndex)];
    // A pending enter or a state still being left needs the long path, as both end in a hook call.
    // So does a held transition whose exit time is still ahead.
    if (LayerRun& quiet = layers_[static_cast<std::size_t>(layerIndex)];
        !quiet.pendingEnter && quiet.leaving < 0 &&
        // What HeldTransitions answers first when no parameter changed at all, without the call.
        (quiet.heldAt == parametersVersion_ && quiet.heldState == quiet.state
             ? quiet.held.empty()
             : HeldTransitions(layerIndex, layer).empty())) {
        // No transition can leave the state in this step (what the walk below would find first, and tests
        // again only after a parameter changes): only its clip moves on.
        const AnimatorState& state = layer.states[static_cast<std::size_t>(quiet.state)];
        const double clipDelta = dt * static_cast<double>(state.speed);
        if (state.clip.events.empty()) {
            quiet.time += clipDelta;  // AdvanceClip's whole work for a clip without events
            quiet.justEntered = false;
        } else {
            AdvanceClip(quiet, state, clipDelta);
        }
        return;
    }
    // Looks the layer up at each use, because a hook can change the controller and rebuild
    // layers_, leaving a stored reference dangling.
    auto run = [this, layerIndex]() -> LayerRun& { return layers_[static_cast<std::size_t>(layerIndex)]; };

    if (run().pendingEnter) {
        // Cleared before the hook, so that a Play from inside it gives this state, now announced,
        // its exit call.
        run().pendingEnter = false;
        OnStateEntered(layerIndex, run().state);
        if (generation != generation_) return;
    }
    // The duration runs on dt itself; the speed of neither state changes it.
    if (run().leaving >= 0) {
        run().leaveRemaining -= dt;
        if (run().leaveRemaining <= kEpsilon) {
            FinishLeaving(layerIndex);
            if (generation != generation_) return;
        }
    }

    double remaining = dt;
    // Each round takes the earliest transition due in the time that is left, then goes on with the
    // new state. After 64 transitions none is looked for, so the rest of the step goes to the clip
    // and the loop ends.
    for (int taken = 0;; ++taken) {
        const AnimatorState& state = layer.states[static_cast<std::size_t>(run().state)];
        const double clipSpeed = state.speed;
        const double clipDelta = remaining * clipSpeed;
        const double length = state.clip.length;
        const AnimatorTransition* best = nullptr;
        double bestOffset = std::numeric_limits<double>::infinity();
        if (taken < kMaxTransitionsPerStep) {
            for (const int leaving : HeldTransitions(layerIndex, layer)) {
                const AnimatorTransition& t = layer.transitions[static_cast<std::size_t>(leaving)];
                double offset = 0.0;
                // Without an exit time the offset stays 0 and the transition is taken before the
                // clip moves.
                if (t.hasExitTime) {
                    const double now = run().time;
                    // Counted once from the start of the state: exit time 1.5 on a length of 2 is
                    // due at 3. If that point has passed, as when a condition came true late, the
                    // offset below is 0 and it fires at once.
                    double at = t.exitTime * length;
                    if (state.clip.loop && t.exitTime < 1.0f && length > 0.0) {
                        // The exit point of the current loop, or of the next if that is behind.
                        // With length 2, exit time 0.25 and now at 5, two loops are done: 4.5 has
                        // passed, so it becomes 6.5 and the offset is 1.5.
                        at = (std::floor(now / length) + t.exitTime) * length;
                        if (at < now - kEpsilon) at += length;
                    }
                    offset = std::max(0.0, at - now);
                    if (offset > clipDelta + kEpsilon) continue;
                }
                // Only a strictly smaller offset replaces the best, so on a tie the earlier
                // transition wins, any-state ones before the others.
                if (offset < bestOffset) {
                    bestOffset = offset;
                    best = &t;
                }
            }
        }
        if (!best) {
            AdvanceClip(run(), state, clipDelta);
            return;
        }
        // The tolerance lets an exit point lie slightly beyond the step; the clip still moves no
        // further than the step allows.
        const double clipUsed = std::min(bestOffset, clipDelta);
        // The clip first runs up to the exit point, so events before it are passed before the
        // state is left.
        AdvanceClip(run(), state, clipUsed);
        // An event can change the controller, and then `best`, which points into the old one's
        // data, must not be used.
        if (generation != generation_) return;
        // Turns clip time back into step time. With dt 0.5, speed 2 and an exit point 0.4 ahead,
        // the clip uses 0.2 of the step and the next state gets 0.3. At speed 0 the clip uses no
        // time, and dividing by it is avoided.
        remaining = clipSpeed > 0.0 ? std::max(0.0, remaining - clipUsed / clipSpeed) : remaining;
        Transition(layerIndex, *best);
        if (generation != generation_) return;
    }
}

}  // namespace engine

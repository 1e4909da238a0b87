#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AnimatorController.h"

namespace engine {

// Where a layer's state stands.
struct AnimatorStateInfo {
    std::string name;
    float length = 0.0f;          // clip seconds
    float normalizedTime = 0.0f;  // loops counted: 2.5 is half-way through the third loop
    bool loop = false;
    [[nodiscard]] bool IsName(std::string_view stateName) const { return name == stateName; }
};

// A parameter named once and found by its number after that, for code that reads or sets the same parameter
// every frame. It is looked up again whenever it meets another machine or another controller.
class AnimatorParameterId {
  public:
    explicit constexpr AnimatorParameterId(std::string_view name) : name_(name) {}
    [[nodiscard]] std::string_view name() const { return name_; }

  private:
    friend class AnimatorStateMachine;
    std::string_view name_;
    uint64_t generation_ = 0;  // the controller setting it was found in (0: none yet)
    int index_ = -1;
    AnimatorParameterType type_ = AnimatorParameterType::Float;  // the found parameter's
};

// Runs an AnimatorController over plain data: parameters, one state per layer, transitions, clip events.
// Time advances only through Advance, exactly: a transition with an exit time happens at that instant
// inside a step and the rest of the step is spent in the next state.
class AnimatorStateMachine {
  public:
    AnimatorStateMachine() = default;
    virtual ~AnimatorStateMachine() = default;
    AnimatorStateMachine(const AnimatorStateMachine&) = delete;
    AnimatorStateMachine& operator=(const AnimatorStateMachine&) = delete;

    // Starts the controller from its default states with default parameters (null: no controller).
    // The default states are entered at the next Advance.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    [[nodiscard]] const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // Parameters by name. An unknown name or a wrong type logs a warning (once per name) and reads as
    // 0/false.
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);  // stays set until a transition uses it
    void ResetTrigger(std::string_view name);
    [[nodiscard]] float GetFloat(std::string_view name);
    [[nodiscard]] int GetInteger(std::string_view name);
    [[nodiscard]] bool GetBool(std::string_view name);
    [[nodiscard]] bool HasParameter(std::string_view name) const;
    // The same through an id: by number once found, with the same warnings for an unknown name. Code that
    // reads or sets a parameter every frame comes here, so the found case is worked out in place.
    void SetFloat(AnimatorParameterId& id, float value) {
        const int i = Parameter(id, AnimatorParameterType::Float);
        if (i < 0) return SetFloat(id.name(), value);  // warns as by name
        Write(static_cast<std::size_t>(i), floats_[static_cast<std::size_t>(i)], value);
    }
    [[nodiscard]] float GetFloat(AnimatorParameterId& id) {
        const int i = Parameter(id, AnimatorParameterType::Float);
        return i >= 0 ? floats_[static_cast<std::size_t>(i)] : GetFloat(id.name());
    }
    [[nodiscard]] bool GetBool(AnimatorParameterId& id) {
        if (Find(id) >= 0 &&
            (id.type_ == AnimatorParameterType::Bool || id.type_ == AnimatorParameterType::Trigger))
            return bools_[static_cast<std::size_t>(id.index_)];
        return GetBool(id.name());  // warns as by name
    }
    [[nodiscard]] bool HasParameter(AnimatorParameterId& id) const { return Find(id) >= 0; }

    [[nodiscard]] int layerCount() const;
    [[nodiscard]] int GetLayerIndex(std::string_view layerName) const;  // -1 when absent
    // Weights are kept for the renderer; headless every layer advances whatever its weight.
    void SetLayerWeight(int layer, float weight);
    [[nodiscard]] float GetLayerWeight(int layer) const;

    [[nodiscard]] AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    // The name of the layer's state, without making a whole state info (empty for an unknown layer).
    [[nodiscard]] const std::string& CurrentStateName(int layer) const {
        return ValidLayer(layer) ? layers_[static_cast<std::size_t>(layer)].current->name : NoName();
    }
    // True while the state left by a transition with a duration is still being left.
    [[nodiscard]] bool IsInTransition(int layer) const;
    // Jumps to a state at once (leaving the current one); false for an unknown state or layer.
    bool Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);

    // Advances every layer by dt seconds times `speed`. Every animator comes here each frame, and most of
    // their layers are quiet, so the walk is worked out in place.
    void Advance(float dt) {
        if (!controller_) return;
        const double step = Step(dt);
        if (AdvanceCalm(step)) return;
        const uint64_t generation = generation_;
        bool allQuiet = true;
        // The layers change only with the controller, which ends the walk.
        const int count = static_cast<int>(layers_.size());
        for (int i = 0; i < count; ++i) {
            // A quiet layer, as AdvanceLayer finds it first when no parameter changed since its transitions
            // were last tested and its clip passes no event in this step: only its clip moves on, without the
            // call.
            if (LayerRun& run = layers_[static_cast<std::size_t>(i)];
                run.heldAt == parametersVersion_ && run.heldState == run.state && run.held.empty() &&
                !run.pendingEnter && run.leaving < 0 && run.current) {
                const double clipDelta = step * static_cast<double>(run.current->speed);
                if (run.current->clip.events.empty() || PassesNoEvent(run, clipDelta)) {
                    run.time += clipDelta;
                    run.justEntered = false;
                    continue;
                }
            }
            allQuiet = false;
            AdvanceLayer(i, step, generation);
            if (generation != generation_) return;
        }
        if (allQuiet) {
            calmAt_ = parametersVersion_;
            calmWithEvents_ = std::any_of(layers_.begin(), layers_.end(), [](const LayerRun& run) {
                return !run.current->clip.events.empty();
            });
        }
    }

    // The next Advance(dt) when it only moves the clips on, calling nothing back: no controller, or every
    // layer quiet at the last Advance with no parameter its transitions read changed and no state played
    // since, and no clip event passed in this step. False, having done nothing, otherwise.
    bool AdvanceIfCalm(float dt) { return !controller_ || AdvanceCalm(Step(dt)); }

    float speed = 1.0f;

  protected:
    // Told when a layer enters and leaves a state (indexes into controller()->layers[layer].states).
    virtual void OnStateEntered(int /*layer*/, int /*state*/) {}
    virtual void OnStateLeft(int /*layer*/, int /*state*/) {}
    // A clip event whose time was passed.
    virtual void OnClipEvent(const AnimationEvent& /*event*/) {}

  private:
    struct LayerRun {
        int state = 0;
        const AnimatorState* current = nullptr;  // the controller's data of `state`
        double time = 0.0;                       // clip seconds since the state was entered
        bool justEntered = true;
        bool pendingEnter = true;
        float weight = 1.0f;
        int leaving = -1;
        double leaveRemaining = 0.0;
        // The transitions leaving `heldState` whose conditions held when the parameters were at
        // `heldAt`: conditions read the parameters alone, so they are tested again only once one that
        // the state's transitions read changed.
        uint64_t heldAt = 0;
        int heldState = -1;
        std::vector<int> held;
        // No event of `eventsOf` lies after `eventFreeFrom` and before `eventFreeUntil` (clip seconds, loops
        // unwrapped), so a step between the two passes none: set when a step walks the clip's events.
        const AnimationClip* eventsOf = nullptr;
        double eventFreeFrom = 0.0;
        double eventFreeUntil = 0.0;
    };

    [[nodiscard]] double Step(float dt) const {
        return std::max(0.0, static_cast<double>(dt) * std::max(0.0f, speed));
    }
    // Whether moving the layer's clip on by clipDelta passes none of its events (its first step in a state
    // includes the start, and walks them).
    [[nodiscard]] static bool PassesNoEvent(const LayerRun& run, double clipDelta) {
        return !run.justEntered && run.eventsOf == &run.current->clip && run.time >= run.eventFreeFrom &&
               run.time + clipDelta < run.eventFreeUntil;
    }
    // The calm step (see AdvanceIfCalm), or false with nothing done.
    bool AdvanceCalm(double step) {
        if (calmAt_ != parametersVersion_) return false;
        if (calmWithEvents_) {
            for (const LayerRun& run : layers_) {
                if (!run.current->clip.events.empty() &&
                    !PassesNoEvent(run, step * static_cast<double>(run.current->speed)))
                    return false;
            }
        }
        for (LayerRun& run : layers_) {
            run.time += step * static_cast<double>(run.current->speed);
            run.justEntered = false;
        }
        return true;
    }

    int Parameter(std::string_view name, AnimatorParameterType a, AnimatorParameterType b);
    // The id's parameter (found again for a new controller), or -1; of that type, or -1.
    int Find(AnimatorParameterId& id) const {
        if (id.generation_ != generation_) FindAgain(id);
        return id.index_;
    }
    void FindAgain(AnimatorParameterId& id) const;
    int Parameter(AnimatorParameterId& id, AnimatorParameterType type) const {
        return Find(id) >= 0 && id.type_ == type ? id.index_ : -1;
    }
    void Warn(std::string_view name, const char* what);
    // Stores parameter i's value. It counts as a change only when a condition reading the parameter may
    // answer otherwise than before: a float moving on between two thresholds leaves every transition as it
    // was.
    template <typename Slot, typename V>
    void Write(std::size_t i, Slot&& slot, V value) {
        const V old = slot;
        slot = value;
        if (!(old == value) && Moves(i, old, value)) changedAt_[i] = ++parametersVersion_;
    }
    // Whether a condition reading parameter i may answer otherwise after the value went from `from` to `to`.
    [[nodiscard]] bool Moves(std::size_t i, float from, float to) const;
    [[nodiscard]] bool Moves(std::size_t i, int, int) const { return readers_[i].any; }
    [[nodiscard]] bool Moves(std::size_t i, bool, bool) const { return readers_[i].any; }
    [[nodiscard]] bool Holds(const AnimatorCondition& c) const;
    const std::vector<int>& HeldTransitions(int layerIndex, const AnimatorLayer& layer);
    [[nodiscard]] bool ConditionsHold(const AnimatorTransition& t) const;
    void AdvanceLayer(int layerIndex, double dt, uint64_t generation);
    void AdvanceClip(LayerRun& run, const AnimatorState& state, double clipDelta);
    void Transition(int layerIndex, const AnimatorTransition& t);
    void FinishLeaving(int layerIndex);
    [[nodiscard]] bool ValidLayer(int layer) const {
        return layer >= 0 && layer < static_cast<int>(layers_.size());
    }
    static const std::string& NoName();

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> floats_;
    std::vector<int> ints_;
    std::vector<bool> bools_;
    std::vector<LayerRun> layers_;
    // For each layer and state, the transitions that may leave it, in the controller's order.
    std::vector<std::vector<std::vector<int>>> leaving_;
    // For each layer and state, the parameters those transitions read.
    std::vector<std::vector<std::vector<int>>> reads_;
    // For each parameter, the count of writes when it last changed.
    std::vector<uint64_t> changedAt_;
    // For each parameter, whether any condition of any layer reads it, and the thresholds it is compared
    // with as a number (a float's value reaches no other condition).
    struct Readers {
        bool any = false;
        std::vector<float> thresholds;
    };
    std::vector<Readers> readers_;
    std::set<std::string, std::less<>> warned_;
    // Set anew (unique over every machine) when the controller changes, so a hook that swaps it stops the
    // walk and a parameter id found for the old one is looked up again.
    uint64_t generation_ = 0;
    // Counts the changes of parameters (from 1, so a layer that never tested its conditions differs).
    uint64_t parametersVersion_ = 1;
    // The count of parameter changes when an Advance last found every layer quiet (0: not since the
    // controller was set or a state was played).
    uint64_t calmAt_ = 0;
    // Whether a layer's clip has events while calm: each calm step then looks whether it passes one.
    bool calmWithEvents_ = false;
};

}  // namespace engine

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// If / IfNot test a bool or trigger; Greater / Less a float or int; Equals / NotEqual an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = -1;  // index into the controller's parameters
    float threshold = 0.0f;
};

// A transition fires when all its conditions hold and, with an exit time, once the source state's
// normalized time reaches it (each loop for an exit time below 1 on a looping state).
struct AnimatorTransition {
    int from = -1;  // state index, or -1 for "from any state"
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;             // normalized
    float duration = 0.0f;             // seconds the source is still being left after the switch
    bool canTransitionToSelf = false;  // for any-state transitions
};

// A state behaviour as written in the controller: a registered type name and its fields.
struct StateBehaviourData {
    std::string type;
    nlohmann::ordered_json fields;
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;  // length 0 for a state without motion
    float speed = 1.0f;
    std::vector<StateBehaviourData> behaviours;
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.0f;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // checked in this order, any-state ones first
};

// An animation state machine as data, loaded from assets/animators/<name>.json.
struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    // Index of the parameter, or -1.
    [[nodiscard]] int FindParameter(std::string_view parameterName) const;

    // Parses controller JSON; on failure returns null and sets `error` to a message naming `source` and
    // the field at fault.
    [[nodiscard]] static std::shared_ptr<const AnimatorController> Parse(std::string_view text,
                                                                         const std::string& source,
                                                                         std::string& error);
    // Parses a JSON list of clips (as a controller's "clips"); nullopt with `error` set when broken.
    [[nodiscard]] static std::optional<std::vector<AnimationClip>> ParseClips(std::string_view text,
                                                                              const std::string& source,
                                                                              std::string& error);
    // The controller "animators/<name>" from the assets, parsed once and shared; null (with the error
    // logged) when missing or broken.
    [[nodiscard]] static std::shared_ptr<const AnimatorController> Load(const std::string& name);
};

}  // namespace engine

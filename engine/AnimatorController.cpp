/*
 * Turns JSON text into controller data or a list of clips, with names resolved to indices on the
 * way. Parse and ParseClips hand the text to ParseJson, then walk the tree through a Reader, whose
 * first failed check throws a ParseError that both turn into the `error` string. The order of
 * reading matters, since later parts name earlier ones: states name clips, conditions name
 * parameters, and a layer's default and transitions name its states. The result therefore holds
 * valid indices, which AnimatorStateMachine uses directly.
 */
#include "engine/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "engine/Debug.h"
#include "engine/Json.h"

namespace engine {

namespace {

// Thrown by Reader::Fail and caught in Parse and ParseClips, so a check deep in the tree can give
// up without passing a result back through each level.
struct ParseError {
    std::string message;
};

// Reads one field with a type check; the path names the field in error messages.
class Reader {
  public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    // Does not return, so the code after a failed check can rely on the value. With source
    // "animators/door" and path "layers[0].states[1].clip" the message starts "animators/door:
    // layers[0].states[1].clip: ".
    [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
        throw ParseError{source_ + ": " + path + ": " + what};
    }

    // Hands back the same reference, so a check can stand in an initializer; it stays valid only
    // as long as the parsed tree. Called before the field readers, because a lookup in a
    // non-object finds nothing and would be reported as a missing field.
    const Json& Object(const Json& parent, const std::string& path) const {
        if (!parent.is_object()) Fail(path, "expected an object");
        return parent;
    }

    // The fallback stands in for an absent key only. A key that is present with another type, null
    // included, fails even when the field is optional.
    std::string String(const Json& obj, const char* key, const std::string& path, bool required,
                       const std::string& fallback = {}) const {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(path + "." + key, "missing");
            return fallback;
        }
        if (!it->is_string()) Fail(path + "." + key, "expected a string");
        return it->get<std::string>();
    }

    // Whole numbers are accepted as well as fractions. An absent key gives the fallback without
    // any check.
    float Number(const Json& obj, const char* key, const std::string& path, float fallback) const {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        if (!it->is_number()) Fail(path + "." + key, "expected a number");
        const double v = it->get<double>();
        if (!std::isfinite(v)) Fail(path + "." + key, "expected a finite number");
        return static_cast<float>(v);
    }

    // A number that must not be negative: lengths, durations, speeds.
    float NonNegative(const Json& obj, const char* key, const std::string& path, float fallback) const {
        const float v = Number(obj, key, path, fallback);
        if (v < 0.0f) Fail(path + "." + key, "must not be negative");
        return v;
    }

    // Only the JSON literals true and false pass; 0, 1 or null under a present key fails.
    bool Bool(const Json& obj, const char* key, const std::string& path, bool fallback) const {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        if (!it->is_boolean()) Fail(path + "." + key, "expected true or false");
        return it->get<bool>();
    }

    // Null means the key is absent, so optional lists can be skipped with a plain `if`. The
    // pointer leads into the parsed tree and must not outlive it.
    const Json* Array(const Json& obj, const char* key, const std::string& path) const {
        auto it = obj.find(key);
        if (it == obj.end()) return nullptr;
        if (!it->is_array()) Fail(path + "." + key, "expected an array");
        return &*it;
    }

  private:
    std::string source_;
};

// Index("clips", 2) gives "clips[2]"; ParseClips passes an empty path, so entries of its root list
// show as "[2]".
std::string Index(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// Used for a controller's "clips" and for the entries of ParseClips. Only the name is required;
// without other fields the clip has length 1, does not loop, and has no frames or events.
AnimationClip ParseClip(const Reader& r, const Json& j, const std::string& path) {
    r.Object(j, path);
    AnimationClip clip;
    clip.name = r.String(j, "name", path, true);
    clip.length = r.NonNegative(j, "length", path, 1.0f);
    clip.loop = r.Bool(j, "loop", path, false);
    if (const Json* frames = r.Array(j, "frames", path)) {
        for (std::size_t i = 0; i < frames->size(); ++i) {
            if (!(*frames)[i].is_string()) r.Fail(Index(path + ".frames", i), "expected a sprite name");
            clip.frames.push_back((*frames)[i].get<std::string>());
        }
    }
    if (const Json* events = r.Array(j, "events", path)) {
        for (std::size_t i = 0; i < events->size(); ++i) {
            const std::string ep = Index(path + ".events", i);
            const Json& e = r.Object((*events)[i], ep);
            AnimationEvent ev;
            ev.time = r.Number(e, "time", ep, 0.0f);
            ev.functionName = r.String(e, "function", ep, true);
            // hasInt keeps an event without "int" apart from one that passes 0.
            if (auto it = e.find("int"); it != e.end()) {
                if (!it->is_number_integer()) r.Fail(ep + ".int", "expected an integer");
                // Read as 64 bits first, so that 2147483648 is seen as too large instead of being
                // cut down to an int.
                const auto v = it->get<int64_t>();
                if (v < INT32_MIN || v > INT32_MAX) r.Fail(ep + ".int", "out of range");
                ev.hasInt = true;
                ev.intParameter = static_cast<int>(v);
            }
            clip.events.push_back(std::move(ev));
        }
        // Puts events in time order however the data lists them. The sort is stable, so two events
        // at 0.5 stay in the order they were written.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    return clip;
}

// Names must match exactly, case included: "float" gives nullopt, and the caller reports it with
// the field's path.
std::optional<AnimatorParameterType> ParameterType(const std::string& s) {
    if (s == "Float") return AnimatorParameterType::Float;
    if (s == "Int") return AnimatorParameterType::Int;
    if (s == "Bool") return AnimatorParameterType::Bool;
    if (s == "Trigger") return AnimatorParameterType::Trigger;
    return std::nullopt;
}

// Gives nullopt for an unknown name, which the caller turns into an error at the condition's path.
std::optional<AnimatorConditionMode> ConditionMode(const std::string& s) {
    if (s == "If") return AnimatorConditionMode::If;
    if (s == "IfNot") return AnimatorConditionMode::IfNot;
    if (s == "Greater") return AnimatorConditionMode::Greater;
    if (s == "Less") return AnimatorConditionMode::Less;
    if (s == "Equals") return AnimatorConditionMode::Equals;
    if (s == "NotEqual") return AnimatorConditionMode::NotEqual;
    return std::nullopt;
}

// Keeps each condition on the value its mode reads: AnimatorStateMachine::Holds takes If from the
// bool values and Equals from the int values without looking at the type again. A float with
// Equals is refused here for that reason.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case AnimatorConditionMode::If:
        case AnimatorConditionMode::IfNot:
            return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less:
            return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual:
            return type == AnimatorParameterType::Int;
    }
    return false;
}

// Returns a complete controller or throws; it does not return null. A single bad field rejects the
// whole controller.
std::shared_ptr<AnimatorController> ParseController(const Json& root, const Reader& r) {
    auto c = std::make_shared<AnimatorController>();
    r.Object(root, "(root)");

    if (const Json* params = r.Array(root, "parameters", "(root)")) {
        for (std::size_t i = 0; i < params->size(); ++i) {
            const std::string path = Index("parameters", i);
            const Json& p = r.Object((*params)[i], path);
            AnimatorParameter param;
            param.name = r.String(p, "name", path, true);
            auto type = ParameterType(r.String(p, "type", path, true));
            if (!type) r.Fail(path + ".type", "expected Float, Int, Bool or Trigger");
            param.type = *type;
            // The new parameter is not in the list yet, so a hit is an earlier one. Conditions
            // find parameters by name, and a second one of the same name could not be reached.
            if (c->FindParameter(param.name) >= 0)
                r.Fail(path + ".name", "duplicate parameter '" + param.name + "'");
            // Without "default" the member initializers stay: 0, 0 and false.
            if (auto it = p.find("default"); it != p.end()) {
                switch (param.type) {
                    case AnimatorParameterType::Float:
                        param.defaultFloat = r.Number(p, "default", path, 0.0f);
                        break;
                    case AnimatorParameterType::Int:
                        if (!it->is_number_integer()) r.Fail(path + ".default", "expected an integer");
                        // A default beyond 32 bits is clamped, not refused as an event's "int" is:
                        // 3000000000 becomes 2147483647.
                        param.defaultInt =
                            static_cast<int>(std::clamp<int64_t>(it->get<int64_t>(), INT32_MIN, INT32_MAX));
                        break;
                    case AnimatorParameterType::Bool:
                    case AnimatorParameterType::Trigger:
                        // A trigger shares the bool default, so "default": true makes it start out
                        // set.
                        param.defaultBool = r.Bool(p, "default", path, false);
                        break;
                }
            }
            c->parameters.push_back(std::move(param));
        }
    }

    std::map<std::string, AnimationClip> clips;
    if (const Json* list = r.Array(root, "clips", "(root)")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            AnimationClip clip = ParseClip(r, (*list)[i], Index("clips", i));
            // Copied first, because the clip that owns the name is moved from in the next call.
            // emplace keeps the entry already there, so of two clips with one name the first
            // counts.
            const std::string clipName = clip.name;
            clips.emplace(clipName, std::move(clip));
        }
    }

    // An absent list and an empty one fail alike. Together with the same check on states, this
    // gives a parsed controller at least one layer and each layer at least one state, so the
    // default index 0 is valid.
    const Json* layers = r.Array(root, "layers", "(root)");
    if (!layers || layers->empty()) r.Fail("layers", "a controller needs at least one layer");
    for (std::size_t li = 0; li < layers->size(); ++li) {
        const std::string lp = Index("layers", li);
        const Json& lj = r.Object((*layers)[li], lp);
        AnimatorLayer layer;
        layer.name = r.String(lj, "name", lp, false, "Layer " + std::to_string(li));
        // The first layer has weight 1 and a "weight" written there is not read. Later layers
        // start at 0 unless the data gives a weight.
        layer.defaultWeight = li == 0 ? 1.0f : r.Number(lj, "weight", lp, 0.0f);

        const Json* states = r.Array(lj, "states", lp);
        if (!states || states->empty()) r.Fail(lp + ".states", "a layer needs at least one state");
        // Searches the states read so far. It captures the layer by reference, so the same lambda
        // serves the duplicate check while the list grows and the name lookups once it is full.
        auto stateIndex = [&layer](const std::string& stateName) {
            for (std::size_t i = 0; i < layer.states.size(); ++i)
                if (layer.states[i].name == stateName) return static_cast<int>(i);
            return -1;
        };
        for (std::size_t si = 0; si < states->size(); ++si) {
            const std::string sp = Index(lp + ".states", si);
            const Json& sj = r.Object((*states)[si], sp);
            AnimatorState state;
            state.name = r.String(sj, "name", sp, true);
            if (stateIndex(state.name) >= 0) r.Fail(sp + ".name", "duplicate state '" + state.name + "'");
            if (sj.contains("clip")) {
                const std::string clipName = r.String(sj, "clip", sp, true);
                auto it = clips.find(clipName);
                if (it == clips.end()) r.Fail(sp + ".clip", "unknown clip '" + clipName + "'");
                // The state gets its own copy of the clip, so the map can go away after parsing.
                // "duration" and "loop" on a state are read only when it names no clip.
                state.clip = it->second;
            } else {
                // A state without a clip still gets one, named after the state and without frames
                // or events, so the state machine can time both kinds alike. With "duration": 2 an
                // exit time of 0.5 falls at 1; without a duration the length is 0.
                state.clip.name = state.name;
                state.clip.length = r.NonNegative(sj, "duration", sp, 0.0f);
                state.clip.loop = r.Bool(sj, "loop", sp, false);
            }
            // Zero is allowed and holds the clip still. Negative speeds are refused, so clip time
            // does not run backwards.
            state.speed = r.NonNegative(sj, "speed", sp, 1.0f);
            if (const Json* behaviours = r.Array(sj, "behaviours", sp)) {
                for (std::size_t bi = 0; bi < behaviours->size(); ++bi) {
                    const std::string bp = Index(sp + ".behaviours", bi);
                    const Json& bj = r.Object((*behaviours)[bi], bp);
                    StateBehaviourData data;
                    data.type = r.String(bj, "type", bp, true);
                    // The behaviour gets the whole object minus "type". Removing that key matters:
                    // a behaviour that takes no fields accepts only an empty object. Whether the
                    // type is registered is not checked here.
                    data.fields = bj;
                    data.fields.erase("type");
                    state.behaviours.push_back(std::move(data));
                }
            }
            layer.states.push_back(std::move(state));
        }
        // Looked up after all states are read, so the default may be any of them. Without the key
        // the first state is the default.
        if (lj.contains("default")) {
            const std::string def = r.String(lj, "default", lp, true);
            layer.defaultState = stateIndex(def);
            if (layer.defaultState < 0) r.Fail(lp + ".default", "unknown state '" + def + "'");
        }

        // Collected apart so that any-state transitions come first wherever they were written,
        // with the order inside each group kept. Idle to Run, Any to Die, Run to Idle is stored as
        // Any to Die, Idle to Run, Run to Idle. AdvanceLayer lets the earlier one win a tie.
        std::vector<AnimatorTransition> anyState;
        std::vector<AnimatorTransition> fromState;
        if (const Json* transitions = r.Array(lj, "transitions", lp)) {
            for (std::size_t ti = 0; ti < transitions->size(); ++ti) {
                const std::string tp = Index(lp + ".transitions", ti);
                const Json& tj = r.Object((*transitions)[ti], tp);
                AnimatorTransition t;
                const std::string from = r.String(tj, "from", tp, true);
                // -1 stands both for "Any" and for a name not found, so the next line tests the
                // text again to tell them apart. "Any" is taken as the keyword even if a state
                // bears that name.
                t.from = from == "Any" ? -1 : stateIndex(from);
                if (from != "Any" && t.from < 0) r.Fail(tp + ".from", "unknown state '" + from + "'");
                const std::string to = r.String(tj, "to", tp, true);
                t.to = stateIndex(to);
                if (t.to < 0) r.Fail(tp + ".to", "unknown state '" + to + "'");
                // The presence of the key turns the exit time on. The fallback of 1 on the next
                // line only fills the field when the key is absent.
                t.hasExitTime = tj.contains("exitTime");
                t.exitTime = r.NonNegative(tj, "exitTime", tp, 1.0f);
                t.duration = r.NonNegative(tj, "duration", tp, 0.0f);
                t.canTransitionToSelf = r.Bool(tj, "canTransitionToSelf", tp, false);
                if (const Json* conds = r.Array(tj, "conditions", tp)) {
                    for (std::size_t ci = 0; ci < conds->size(); ++ci) {
                        const std::string cp = Index(tp + ".conditions", ci);
                        const Json& cj = r.Object((*conds)[ci], cp);
                        AnimatorCondition cond;
                        const std::string paramName = r.String(cj, "parameter", cp, true);
                        cond.parameter = c->FindParameter(paramName);
                        if (cond.parameter < 0)
                            r.Fail(cp + ".parameter", "unknown parameter '" + paramName + "'");
                        // Leaving out the mode means If, which suits a bool or trigger; on a Float
                        // or Int parameter the check below then refuses it.
                        auto mode = ConditionMode(r.String(cj, "mode", cp, false, "If"));
                        if (!mode)
                            r.Fail(cp + ".mode", "expected If, IfNot, Greater, Less, Equals or NotEqual");
                        cond.mode = *mode;
                        if (!ModeFits(cond.mode,
                                      c->parameters[static_cast<std::size_t>(cond.parameter)].type))
                            r.Fail(cp + ".mode", "does not fit the type of parameter '" + paramName + "'");
                        // If and IfNot do not use the threshold. Equals and NotEqual round it to a
                        // whole number when they are tested.
                        cond.threshold = r.Number(cj, "threshold", cp, 0.0f);
                        t.conditions.push_back(cond);
                    }
                }
                // An empty condition list counts as holding, so without an exit time such a
                // transition would fire as soon as its source state is current.
                if (!t.hasExitTime && t.conditions.empty())
                    r.Fail(tp, "a transition needs conditions or an exit time");
                (t.from < 0 ? anyState : fromState).push_back(std::move(t));
            }
        }
        layer.transitions = std::move(anyState);
        layer.transitions.insert(layer.transitions.end(), fromState.begin(), fromState.end());
        c->layers.push_back(std::move(layer));
    }
    return c;
}

}  // namespace

// Compares exactly, case included. The position found also indexes the value arrays that
// AnimatorStateMachine keeps for each parameter.
int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

// All or nothing: the first broken clip drops those already read. `error` is left alone on
// success.
std::optional<std::vector<AnimationClip>> AnimatorController::ParseClips(std::string_view text,
                                                                         const std::string& source,
                                                                         std::string& error) {
    std::string parseError;
    const std::optional<Json> root = ParseJson(text, &parseError);
    if (!root) {
        error = source + ": " + parseError;
        return std::nullopt;
    }
    // A ParseError message already names the source. Exceptions from the JSON library do not, so
    // it is put in front of them.
    try {
        const Reader r(source);
        if (!root->is_array()) r.Fail("(root)", "expected a list of clips");
        std::vector<AnimationClip> clips;
        for (std::size_t i = 0; i < root->size(); ++i)
            clips.push_back(ParseClip(r, (*root)[i], Index("", i)));
        return clips;
    } catch (const ParseError& e) {
        error = e.message;
    } catch (const nlohmann::json::exception& e) {
        error = source + ": " + e.what();
    }
    return std::nullopt;
}

// The controller is named after `source` here; Load puts the short name in its place. The caller
// gets it as const, since animators may share one.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text,
                                                                    const std::string& source,
                                                                    std::string& error) {
    std::string parseError;
    const std::optional<Json> root = ParseJson(text, &parseError);
    if (!root) {
        error = source + ": " + parseError;
        return nullptr;
    }
    try {
        auto c = ParseController(*root, Reader(source));
        c->name = source;
        return c;
    } catch (const ParseError& e) {
        error = e.message;
    } catch (const nlohmann::json::exception& e) {
        error = source + ": " + e.what();
    }
    return nullptr;
}

}  // namespace engine

#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/AnimationClip.h"
#include "engine/AnimatorStateMachine.h"
#include "engine/Component.h"
#include "engine/Reflect.h"

namespace engine {

class Animator;

// Code placed on states of a controller, told when its state is entered and left. Each animator gets its
// own instances, made by the factory registered under the type name the controller data gives.
class StateBehaviour {
  public:
    virtual ~StateBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}

    // Makes a behaviour from its data fields; null with `error` set when the fields do not fit.
    using Factory = std::function<std::unique_ptr<StateBehaviour>(const nlohmann::ordered_json& fields,
                                                                  std::string& error)>;
    static void Register(const std::string& type, Factory factory);
    // Registers T under `type`: its declared editor fields (TAPCAST_FIELDS) are read from the data.
    template <typename T>
    static void Register(const std::string& type) {
        Register(
            type,
            [](const nlohmann::ordered_json& fields, std::string& error) -> std::unique_ptr<StateBehaviour> {
                auto behaviour = std::make_unique<T>();
                if constexpr (reflect::Reflected<T>) {
                    reflect::ReadContext ctx;
                    if (!reflect::ReadObject(T::StaticTypeInfo(), behaviour.get(), fields, ctx, error))
                        return nullptr;
                } else if (!fields.empty()) {
                    error = "takes no fields";
                    return nullptr;
                }
                return behaviour;
            });
    }
    [[nodiscard]] static bool IsRegistered(const std::string& type);
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

template <>
struct reflect::EnumNames<AnimatorUpdateMode> {
    static constexpr std::string_view names[] = {"Normal", "UnscaledTime"};
};

// Runs an animator controller on a game object, advanced after Update each frame (scaled time unless
// updateMode says otherwise). Clip events call methods by name on the object's AnimationEventReceivers.
class Animator : public Component, public AnimatorStateMachine {
  public:
    Animator();
    ~Animator() override;

    // Loads "animators/<name>" and starts it; false (logged) when it is missing or broken.
    bool SetController(const std::string& name);
    void SetController(std::shared_ptr<const AnimatorController> controller);

    // The behaviours of type T on every state of the current controller, layer by layer, state by state.
    template <typename T>
    std::vector<T*> GetBehaviours() const {
        std::vector<T*> out;
        for (const auto& entry : behaviours_) {
            if (auto* t = dynamic_cast<T*>(entry.behaviour.get())) out.push_back(t);
        }
        return out;
    }

    // Every enabled animator on an active object moves on by its delta (the runtime calls this).
    static void AdvanceAll(float deltaTime, float unscaledDeltaTime);

    std::string controllerName;  // editor value: the controller loaded when the animator wakes
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    TAPCAST_FIELDS(Animator, Component, controllerName, updateMode)

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    void OnStateEntered(int layer, int state) override;
    void OnStateLeft(int layer, int state) override;
    void OnClipEvent(const AnimationEvent& event) override;

  private:
    struct Entry {
        int layer = 0;
        int state = 0;
        std::unique_ptr<StateBehaviour> behaviour;
    };
    void BuildBehaviours();
    AnimatorStateInfo InfoOf(int layer, int state) const;

    std::vector<Entry> behaviours_;
    std::set<std::string> warnedEvents_;
    bool listed_ = false;
};

}  // namespace engine

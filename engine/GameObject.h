#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

class Transform;
struct Scene;

// A named object in a scene: it owns its components and its children (through its Transform's
// hierarchy). Root objects belong to a scene. Hierarchy walks go depth first, parents before
// children, siblings in order.
class GameObject final : public Object {
  public:
    // A new object under parent (a root of the active scene when null), with a plain Transform or,
    // e.g. Create<RectTransform>, with a subclass of it. The object is active.
    template <typename TTransform = Transform>
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr) {
        static_assert(std::is_base_of_v<Transform, TTransform>);
        return Create(std::move(name), parent, std::make_unique<TTransform>());
    }
    // With active false the object is made switched off, as SetActive(false) right after would leave it,
    // without waking and putting to sleep what it holds (a template's objects, wired before they wake).
    static GameObject* Create(std::string name, Transform* parent, std::unique_ptr<Transform> transform,
                              bool active = true);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    Transform* transform() const { return transform_; }

    // Activating runs Awake/OnEnable of the components that become active; deactivating runs
    // OnDisable and ends the routines of every component below.
    void SetActive(bool value);
    bool activeSelf() const { return activeSelf_; }
    // Active, and so are all its parents.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // The scene the object's root belongs to.
    Scene scene() const;
    // Destroy has been asked for (it happens at the end of the frame).
    bool isDestroyPending() const { return destroyQueued_ || destroying_; }

    // Adds a component; Awake (and OnEnable) run at once when the object is active.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    // The first component of type T on this object, or null.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroying_) continue;
            if (T* t = detail::ComponentCast<T>(c.get())) return t;
        }
        return nullptr;
    }
    // Finds T on this object or, when absent, adds it.
    template <typename T>
    T* GetOrAddComponent() {
        if (T* t = GetComponent<T>()) return t;
        return AddComponent<T>();
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (c->destroying_) continue;
            if (T* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
        }
        return out;
    }
    // Calls visit with each component of type T on this object, the last first, until it returns false
    // (false then). Lists nothing: a hit test asks it of every object a point lands on.
    template <typename T, typename F>
    bool ForEachComponentLastFirst(F&& visit) const {
        for (std::size_t i = components_.size(); i-- > 0;) {
            if (i >= components_.size()) continue;  // a visit took components away
            Component* c = components_[i].get();
            if (c->destroying_) continue;
            if (T* t = detail::ComponentCast<T>(c); t != nullptr && !visit(t)) return false;
        }
        return true;
    }
    // This object and its descendants; active ones only unless includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(includeInactive, [&found](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Walk(includeInactive, [&out](const GameObject& go) {
            for (const auto& c : go.components_) {
                if (c->destroying_) continue;
                if (T* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
            }
            return true;
        });
        return out;
    }
    // This object, then its parents.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* go = this; go; go = go->parent_) {
            if (!includeInactive && !go->activeInHierarchy_) continue;
            if (T* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    // Every component, the Transform first.
    std::vector<Component*> GetAllComponents() const;

    // The first T on an active object in the loaded scenes (DontDestroyOnLoad ones included),
    // in hierarchy order.
    template <typename T>
    static T* FindObjectOfType() {
        T* found = nullptr;
        ForEachRoot([&found](const GameObject& root) {
            found = root.GetComponentInChildren<T>(false);
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    static std::vector<T*> FindObjectsOfType() {
        std::vector<T*> out;
        ForEachRoot([&out](const GameObject& root) {
            for (T* t : root.GetComponentsInChildren<T>(false)) out.push_back(t);
            return true;
        });
        return out;
    }

    // Children, in order (the same as through the Transform).
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const {
        if (index >= 0 && index < childCount()) [[likely]]
            return children_[static_cast<std::size_t>(index)].get();
        return NoChildAt(index);
    }
    GameObject* parent() const { return parent_; }

  private:
    friend class Transform;
    friend class ObjectStore;

    GameObject(std::string name, std::unique_ptr<Transform> transform);

    // Visits this object and its descendants in hierarchy order until visit returns false.
    template <typename F>
    bool Walk(bool includeInactive, F&& visit) const {
        if (destroying_ || (!includeInactive && !activeInHierarchy_)) return true;
        if (!visit(*this)) return false;
        for (const auto& child : children_) {
            if (!child->Walk(includeInactive, visit)) return false;
        }
        return true;
    }
    static void ForEachRoot(const std::function<bool(const GameObject&)>& visit);
    // Logs that there is no child at the index; null.
    GameObject* NoChildAt(int index) const;

    std::string name_;
    Transform* transform_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<Component>, detail::PoolAllocator<std::unique_ptr<Component>>> components_;
    GameObjectList children_;
    int sceneHandle_ = 0;  // for roots: the scene they belong to
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool destroyQueued_ = false;
    // The object store's own byte: its low two bits while it lists changed objects again (1 this object, 2
    // its whole subtree), the next two while the object waits in its list of changed objects.
    uint8_t relist_ = 0;
};

template <typename T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <typename T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_ ? gameObject_->GetComponents<T>() : std::vector<T*>{};
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>(includeInactive) : nullptr;
}

}  // namespace engine

#include "engine/Transform.h"

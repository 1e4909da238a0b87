#include "engine/GameObject.h"

#include <utility>

#include "engine/Debug.h"
#include "engine/ObjectStore.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

GameObject::GameObject(std::string name, std::unique_ptr<Transform> transform) : name_(std::move(name)) {
    if (!transform) transform = std::make_unique<Transform>();
    // Most objects hold a few components: room for them at once instead of growing one by one.
    components_.reserve(4);
    transform_ = transform.get();
    transform->gameObject_ = this;
    detail::ComponentClassIndex(*transform);
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    ObjectStore::Freeing();
    lifeToken()->alive = false;
    children_.clear();
    components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent, std::unique_ptr<Transform> transform,
                               bool active) {
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name), std::move(transform)));
    GameObject* go = owned.get();
    go->activeSelf_ = active;
    if (parent && parent->gameObject()) {
        GameObject* p = parent->gameObject();
        if (p->destroying_) {
            Debug::LogWarning("Creating '" + go->name_ + "' under '" + p->name_ +
                              "', which is being destroyed");
        }
        go->parent_ = p;
        p->children_.push_back(std::move(owned));
        if (p->destroying_) ObjectStore::NoteMadeUnderDying(go);
    } else {
        auto& scene = ObjectStore::ActiveScene();
        go->sceneHandle_ = scene.handle;
        scene.roots.push_back(std::move(owned));
    }
    ObjectStore::MarkChanged(go, true);
    ui::Canvas::NoteObjectChanged(*go);
    // Made switched off, or under a parent that is not active, it is not active either, as it was made:
    // nothing wakes (a template's objects, built under their sleeping root).
    if (active && (go->parent_ == nullptr || go->parent_->activeInHierarchy_))
        ObjectStore::RefreshActivation(go);
    return go;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    ObjectStore::TouchHierarchy();  // layouts lay out the active children
    ui::Canvas::NoteActivationChanged(*this);
    if (!destroying_) ObjectStore::RefreshActivation(this);
}

Scene GameObject::scene() const {
    const GameObject* root = this;
    while (root->parent_) root = root->parent_;
    return SceneManager::SceneOfHandle(root->sceneHandle_);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    if (destroying_) {
        Debug::LogError("Can't add a component to '" + name_ + "' while it is being destroyed");
        return nullptr;
    }
    if (component->gameObject_) {
        Debug::LogError("The component added to '" + name_ + "' already belongs to another object");
        return nullptr;
    }
    Component* c = component.get();
    // Numbered now, while its class is complete, not later from a destructor.
    detail::ComponentClassIndex(*c);
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    ObjectStore::MarkChanged(this, false);
    ui::Canvas::NoteObjectChanged(*this);
    ObjectStore::Reconcile(c);
    return c;
}

std::vector<Component*> GameObject::GetAllComponents() const {
    std::vector<Component*> out;
    for (const auto& c : components_) {
        if (!c->destroying_) out.push_back(c.get());
    }
    return out;
}

GameObject* GameObject::NoChildAt(int index) const {
    Debug::LogError("'" + name_ + "' has no child at index " + std::to_string(index));
    return nullptr;
}

void GameObject::ForEachRoot(const std::function<bool(const GameObject&)>& visit) {
    // Walk a copy of the active scene's roots so a visit cannot disturb the iteration.
    auto& active = ObjectStore::ActiveScene();
    std::vector<const GameObject*> roots;
    for (auto& r : active.roots) roots.push_back(r.get());
    for (auto& r : ObjectStore::PersistentScene().roots) roots.push_back(r.get());
    for (const GameObject* r : roots) {
        if (!visit(*r)) return;
    }
}

}  // namespace engine

#include "engine/Instantiate.h"

#include <functional>
#include <memory>
#include <vector>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/ReflectComponent.h"
#include "engine/Template.h"
#include "engine/TemplatePose.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

class Builder {
  public:
    explicit Builder(std::vector<std::function<bool(std::string&)>>& deferred) : deferred_(deferred) {}

    // Builds one object and its children; references resolve against the root of the template it is in.
    bool Object(const TemplateData& data, const TemplateObject& spec, Transform* parent,
                GameObject*& templateRoot, GameObject*& made, const std::string& path, std::string& error) {
        if (spec.instanceOf) {
            const bool isRoot = templateRoot == nullptr;
            GameObject* nestedRoot = nullptr;
            const bool ok =
                Object(*spec.instanceOf, spec.instanceOf->root, parent, nestedRoot, made, "", error);
            if (isRoot) templateRoot = nestedRoot;
            if (!ok) return false;
            made->SetName(spec.name);
            // The outermost root wakes last, when Instantiate ends.
            if (!isRoot && made->activeSelf() != spec.active) made->SetActive(spec.active);
            if (!spec.pose.is_null() && !ApplyPose(*made->transform(), spec.rect, spec.pose, error))
                return Fail(data, path, error, error);
            // Components the instance adds to its root, wired against the template that holds the instance.
            return AddComponents(data, spec, made, templateRoot, path, error);
        }
        std::unique_ptr<Transform> transform;
        if (spec.rect) {
            transform = std::make_unique<ui::RectTransform>();
        } else {
            transform = std::make_unique<Transform>();
        }
        made = GameObject::Create(spec.name, parent, std::move(transform));
        const bool isRoot = templateRoot == nullptr;
        if (isRoot) {
            templateRoot = made;
            // Nothing wakes until the whole tree is built and wired.
            made->SetActive(false);
        } else if (!spec.active) {
            made->SetActive(false);
        }
        if (!ApplyPose(*made->transform(), spec.rect, spec.pose, error))
            return Fail(data, path, error, error);

        if (!AddComponents(data, spec, made, templateRoot, path, error)) return false;
        for (const TemplateObject& child : spec.children) {
            GameObject* childObject = nullptr;
            const std::string childPath = path.empty() ? child.name : path + "/" + child.name;
            if (!Object(data, child, made->transform(), templateRoot, childObject, childPath, error))
                return false;
        }
        return true;
    }

  private:
    bool AddComponents(const TemplateData& data, const TemplateObject& spec, GameObject* made,
                       GameObject* templateRoot, const std::string& path, std::string& error) {
        GameObject* const rootObject = templateRoot;
        reflect::ReadContext ctx;
        ctx.deferred = &deferred_;
        ctx.findObject = [rootObject](std::string_view refPath) -> GameObject* {
            if (refPath.empty()) return rootObject;
            Transform* t = rootObject->transform()->Find(refPath);
            return t ? t->gameObject() : nullptr;
        };
        for (const TemplateComponent& c : spec.components) {
            Component* component = c.type->add(*made);
            void* self = component ? c.type->self(component) : nullptr;
            std::string reason;
            if (self == nullptr) return Fail(data, path, c.type->name + ": cannot be added here", error);
            const std::size_t before = deferred_.size();
            if (!reflect::ReadObject(*c.type->fields, self, c.values, ctx, reason))
                return Fail(data, path, c.type->name + "." + reason, error);
            // Name the file and the field on references that fail once the tree exists.
            for (std::size_t i = before; i < deferred_.size(); ++i) {
                auto inner = std::move(deferred_[i]);
                const std::string where =
                    data.file + ": " + (path.empty() ? "@" : "@" + path) + ": " + c.type->name;
                deferred_[i] = [inner = std::move(inner), where](std::string& err) {
                    if (inner(err)) return true;
                    err = where + "." + err;
                    return false;
                };
            }
        }
        return true;
    }

    static bool Fail(const TemplateData& data, const std::string& path, const std::string& message,
                     std::string& error) {
        error = data.file + ": " + (path.empty() ? "@" : "@" + path) + ": " + message;
        return false;
    }

    std::vector<std::function<bool(std::string&)>>& deferred_;
};

void RegisterOnce() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterEngineComponents();
    }
}

}  // namespace

GameObject* Instantiate(const TemplateData& data, Transform* parent, std::string* error) {
    RegisterOnce();
    std::vector<std::function<bool(std::string&)>> deferred;
    Builder builder(deferred);
    std::string reason;
    GameObject* root = nullptr;
    GameObject* made = nullptr;
    bool ok = builder.Object(data, data.root, parent, root, made, "", reason);
    for (std::size_t i = 0; ok && i < deferred.size(); ++i) ok = deferred[i](reason);
    if (!ok) {
        if (root) DestroyImmediate(root);
        if (error) *error = reason;
        return nullptr;
    }
    if (data.root.active) root->SetActive(true);
    return root;
}

GameObject* Instantiate(std::string_view name, Transform* parent) {
    RegisterOnce();
    if (const Templates::Builder* build = Templates::FindBuilder(name)) return (*build)(parent);
    std::string error;
    std::shared_ptr<const TemplateData> data = Templates::Load(name, &error);
    if (!data) {
        Debug::LogError("Instantiate: " + error);
        return nullptr;
    }
    GameObject* made = Instantiate(*data, parent, &error);
    if (made == nullptr) Debug::LogError("Instantiate: " + error);
    return made;
}

}  // namespace engine

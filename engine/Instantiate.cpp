#include "engine/Instantiate.h"

#include <functional>
#include <memory>
#include <vector>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/ObjectStore.h"
#include "engine/ReflectComponent.h"
#include "engine/Template.h"
#include "engine/TemplatePose.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Builds from the prepared form of a template: fields already looked up and poses already decoded, so
// making an object sets the plain values decoded then and reads only references and the like.
class Builder {
  public:
    explicit Builder(std::vector<std::function<bool(std::string&)>>& deferred) : deferred_(deferred) {}

    // Runs the references and bound calls read while building, once the whole tree exists; a failure names
    // the file, the object and the component it came from.
    bool ResolveDeferred(std::string& error) {
        std::size_t ref = 0;
        for (std::size_t i = 0; i <= deferred_.size(); ++i) {
            // The references read before this call, then the call: the order they were read in.
            for (; ref < references_.size() && references_[ref].deferredBefore == i; ++ref) {
                if (SetReference(ref, error)) continue;
                error = *refWhere_[ref].where + "." + error;
                return false;
            }
            if (i == deferred_.size()) break;
            if (deferred_[i](error)) continue;
            error = *deferredWhere_[i] + "." + error;
            return false;
        }
        return true;
    }

    // Builds one object and its children; references resolve against the root of the template it is in
    // (templateRoot, built from templateData's root).
    // (madeAs: the switch an instance's root is made with below the sleeping outermost root, the instance's
    // own, where nothing can wake; -1 elsewhere.)
    bool Object(const TemplateObject& spec, Transform* parent, GameObject*& templateRoot,
                const TemplateData* templateData, GameObject*& made, std::string& error, int madeAs = -1) {
        if (spec.instanceOf) {
            const bool isRoot = templateRoot == nullptr;
            GameObject* nestedRoot = nullptr;
            const int nestedAs = !isRoot && !spec.instanceOf->root.instanceOf ? int(spec.active) : -1;
            const bool ok = Object(spec.instanceOf->root, parent, nestedRoot, spec.instanceOf.get(), made,
                                   error, nestedAs);
            if (isRoot) templateRoot = nestedRoot;
            if (!ok) return false;
            made->SetName(spec.name);
            // The outermost root wakes last, when Instantiate ends.
            if (!isRoot && made->activeSelf() != spec.active) made->SetActive(spec.active);
            if (!spec.pose.is_null() && !ApplyPose(*made->transform(), spec.preparedPose, error))
                return Fail(spec.where, error, error);
            // Components the instance adds to its root, wired against the template that holds the instance.
            return AddComponents(spec, made, templateRoot, templateData, error);
        }
        std::unique_ptr<Transform> transform;
        if (spec.rect) {
            transform = std::make_unique<ui::RectTransform>();
        } else {
            transform = std::make_unique<Transform>();
        }
        const bool isRoot = templateRoot == nullptr;
        // Nothing wakes until the whole tree is built and wired: the root is made switched off.
        made = GameObject::Create(spec.name, parent, std::move(transform),
                                  madeAs >= 0 ? madeAs == 1 : !isRoot && spec.active);
        if (isRoot) templateRoot = made;
        if (!ApplyPose(*made->transform(), spec.preparedPose, error)) return Fail(spec.where, error, error);

        if (!AddComponents(spec, made, templateRoot, templateData, error)) return false;
        if (!spec.children.empty()) ObjectStore::ReserveChildren(made, spec.children.size());
        for (const TemplateObject& child : spec.children) {
            GameObject* childObject = nullptr;
            if (!Object(child, made->transform(), templateRoot, templateData, childObject, error))
                return false;
        }
        return true;
    }

  private:
    bool AddComponents(const TemplateObject& spec, GameObject* made, GameObject* templateRoot,
                       const TemplateData* templateData, std::string& error) {
        if (spec.components.empty()) return true;
        reflect::ReadContext& ctx = ContextFor(templateRoot, templateData);
        for (const TemplateComponent& c : spec.components) {
            Component* component = c.type->add(*made);
            void* self = component ? SelfOf(c, component) : nullptr;
            if (self == nullptr) return Fail(spec.where, c.type->name + ": cannot be added here", error);
            for (const PreparedField& f : c.fields) {
                if (f.field == nullptr)
                    return Fail(spec.where,
                                c.type->name + "." + f.key + ": " + std::string(c.type->fields->name) +
                                    " has no such field",
                                error);
                void* target = self;
                const reflect::TypeInfo* type = c.type->fields;
                for (int step = 0; step < f.baseSteps; ++step) {
                    target = type->toBase(target);
                    type = type->base;
                }
                if (f.assign) {
                    f.assign(target);
                    continue;
                }
                if (f.reference) {
                    // What reading the value defers: the reference, set once the whole tree exists.
                    references_.push_back(reflect::PendingRef{static_cast<char*>(target) + f.referenceOffset,
                                                              f.referencePath, f.setReference,
                                                              deferred_.size()});
                    NotePositions(f.positions);
                    continue;
                }
                const std::size_t referencesBefore = references_.size();
                const std::size_t deferredBefore = deferred_.size();
                std::string reason;
                if (!f.field->read(target, *f.value, ctx, reason))
                    return Fail(spec.where, c.type->name + "." + f.key + ": " + reason, error);
                if (f.positions != nullptr) Learn(f, target, referencesBefore, deferredBefore);
            }
            // Name the file and the field on references that fail once the tree exists.
            deferredWhere_.resize(deferred_.size(), &c.where);
            refWhere_.resize(references_.size(), RefOrigin{&c.where, templateRoot, templateData});
        }
        return true;
    }

    // A "@Path" value that was read into one deferred reference alone is set so from then on.
    void Learn(const PreparedField& f, void* target, std::size_t referencesBefore,
               std::size_t deferredBefore) {
        if (references_.size() != referencesBefore + 1 || deferred_.size() != deferredBefore) return;
        const reflect::PendingRef& ref = references_.back();
        if (ref.path.data() != f.referencePath.data() || ref.path.size() != f.referencePath.size()) return;
        f.referenceOffset = static_cast<char*>(ref.field) - static_cast<char*>(target);
        f.setReference = ref.set;
        f.reference = true;
        NotePositions(f.positions);
    }

    // Where the last reference deferred leads in its template, so setting it looks no path up.
    void NotePositions(const TemplateChildPath* positions) {
        refPositions_.emplace_back(references_.size() - 1, positions);
    }

    // The child positions noted for a reference; they are asked for in the order the references were read.
    const TemplateChildPath* PositionsOf(std::size_t index) {
        while (positionsAt_ < refPositions_.size() && refPositions_[positionsAt_].first < index)
            ++positionsAt_;
        return positionsAt_ < refPositions_.size() && refPositions_[positionsAt_].first == index
                   ? refPositions_[positionsAt_].second
                   : nullptr;
    }

    // The component seen as its entry's class, as the entry's type gives it; the distance is kept per class,
    // so only the first component of a class built from the entry is cast.
    static void* SelfOf(const TemplateComponent& c, Component* component) {
        const int32_t cls = detail::ComponentClassIndex(*component);
        if (cls == c.selfClass) return reinterpret_cast<char*>(component) + c.selfOffset;
        void* self = c.type->self(component);
        if (self != nullptr) {
            c.selfClass = cls;
            c.selfOffset = static_cast<char*>(self) - reinterpret_cast<char*>(component);
        }
        return self;
    }

    // How the fields of a template's objects find the objects they refer to, made once per template root
    // rather than once per object.
    reflect::ReadContext& ContextFor(GameObject* rootObject, const TemplateData* templateData) {
        if (ctxRoot_ != rootObject || ctxData_ != templateData || !ctx_.findObject) {
            ctxRoot_ = rootObject;
            ctxData_ = templateData;
            ctx_.deferred = &deferred_;
            ctx_.references = &references_;
            ctx_.boundCalls = &templateData->BoundCalls();
            ctx_.findObject = [rootObject, templateData](std::string_view refPath) -> GameObject* {
                if (refPath.empty()) return rootObject;
                if (GameObject* go = ByPosition(rootObject, *templateData, refPath)) return go;
                Transform* t = rootObject->transform()->Find(refPath);
                return t ? t->gameObject() : nullptr;
            };
        }
        return ctx_;
    }

    // The object at a template path reached by the child positions the template gives it, as the tree
    // was built; nullptr when the built tree does not match there (then it is searched for by name).
    static GameObject* ByPosition(GameObject* rootObject, const TemplateData& templateData,
                                  std::string_view refPath) {
        return ByPosition(rootObject, templateData.ChildPositions(refPath));
    }
    static GameObject* ByPosition(GameObject* rootObject, const TemplateChildPath& path) {
        if (!path.found) return nullptr;
        GameObject* at = rootObject;
        for (const TemplateChildPath::Step& step : path.steps) {
            if (at->childCount() != step.siblings) return nullptr;
            GameObject* child = at->GetChild(step.index);
            if (child == nullptr || child->isDestroyPending() || child->name() != *step.name) return nullptr;
            at = child;
        }
        return at;
    }

    // Sets a reference read while building from the object its path names below its template's root.
    bool SetReference(std::size_t index, std::string& error) {
        const reflect::PendingRef& ref = references_[index];
        const RefOrigin& origin = refWhere_[index];
        GameObject* go = nullptr;
        if (ref.path.empty()) {
            go = origin.root;
        } else if (const TemplateChildPath* positions = PositionsOf(index);
                   (go = positions != nullptr ? ByPosition(origin.root, *positions)
                                              : ByPosition(origin.root, *origin.data, ref.path)) == nullptr) {
            Transform* t = origin.root->transform()->Find(ref.path);
            go = t ? t->gameObject() : nullptr;
        }
        if (go == nullptr) {
            error = "no object at @" + std::string(ref.path);
            return false;
        }
        return ref.set(ref.field, go, ref.path, error);
    }

    static bool Fail(const std::string& where, const std::string& message, std::string& error) {
        error = where + ": " + message;
        return false;
    }

    // Where a reference was read: the file and field for messages, and the template root it is below.
    struct RefOrigin {
        const std::string* where = nullptr;
        GameObject* root = nullptr;
        const TemplateData* data = nullptr;
    };

    std::vector<std::function<bool(std::string&)>>& deferred_;
    std::vector<const std::string*> deferredWhere_;
    std::vector<reflect::PendingRef> references_;
    std::vector<RefOrigin> refWhere_;
    // (reference index, child positions) for the references set by the plan, in the order read.
    std::vector<std::pair<std::size_t, const TemplateChildPath*>> refPositions_;
    std::size_t positionsAt_ = 0;
    reflect::ReadContext ctx_;
    GameObject* ctxRoot_ = nullptr;
    const TemplateData* ctxData_ = nullptr;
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
    if (!data.prepared) {
        if (error) *error = data.file + ": the template was not prepared for building (Templates::Prepare)";
        return nullptr;
    }
    std::vector<std::function<bool(std::string&)>> deferred;
    Builder builder(deferred);
    std::string reason;
    GameObject* root = nullptr;
    GameObject* made = nullptr;
    bool ok = builder.Object(data.root, parent, root, &data, made, reason);
    ok = ok && builder.ResolveDeferred(reason);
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

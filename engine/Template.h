#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Json.h"
#include "engine/ReflectRegistry.h"
#include "engine/TemplatePose.h"

namespace engine {

class GameObject;
class Transform;

struct TemplateData;

// Where a path below a template's root leads, as child positions: each step the child's index, how many
// children its parent has and the child's name, so an object built from the template is reached without
// searching siblings by name (and the step is known not to fit when the built tree differs).
struct TemplateChildPath {
    struct Step {
        int index = 0;
        int siblings = 0;
        const std::string* name = nullptr;
    };
    // False when the path names no object below the root (it is then searched for by name).
    bool found = false;
    std::vector<Step> steps;
};

// One member of a component's values, looked up once: the field it sets and how to reach it from the
// component's class.
struct PreparedField {
    std::string key;
    const reflect::FieldInfo* field = nullptr;
    // The base classes to step through from the component's class to the one that declares the field.
    int baseSteps = 0;
    const Json* value = nullptr;
    // The value decoded once when it is plain; empty when each build reads it (references and the like).
    reflect::Assign assign;
    // A "@Path" value read each build: the path below the template root (into the value) and where it leads
    // in the template holding the component, found once. When a build sees that reading it defers that one
    // reference and nothing else, it keeps where the field lies in the object of its declaring class and how
    // the reference is set, and later builds defer it themselves without reading the value (set by building).
    std::string_view referencePath;
    const TemplateChildPath* positions = nullptr;
    mutable bool reference = false;
    mutable std::ptrdiff_t referenceOffset = 0;
    mutable bool (*setReference)(void* field, GameObject* target, std::string_view path,
                                 std::string& error) = nullptr;
};

// One component of a template object: its class and its editor values (the JSON members but "type").
struct TemplateComponent {
    const reflect::ComponentType* type = nullptr;
    Json values;
    // The values in their order, ready to set; where names the file, the object and the class in messages.
    std::vector<PreparedField> fields;
    std::string where;
    // Where the component's own class (the one its fields are read through) lies in the component last built
    // from this entry: that component's class number and the distance, so builds of the same class need no
    // cast (set by building).
    mutable int32_t selfClass = -1;
    mutable std::ptrdiff_t selfOffset = 0;
};

// One object of a template. A member "template" makes it an instance of another template whose own
// name, active flag and pose it may override.
struct TemplateObject {
    std::string name;
    bool active = true;
    bool hasName = false, hasActive = false;
    // "rect" (a UI rectangle) or "transform" (a plain pose); null when neither is given.
    bool rect = false;
    Json pose;
    std::vector<TemplateComponent> components;
    std::vector<TemplateObject> children;
    std::shared_ptr<const TemplateData> instanceOf;
    // The pose read once, and the file and the path of the object for messages.
    PreparedPose preparedPose;
    std::string where;
};

struct TemplateData {
    std::string name;
    std::string file;
    TemplateObject root;
    // Set once the fields are looked up and the poses read for building (Templates do it as they read a
    // file). The prepared form points into this data's own values: prepare a copy again before building.
    bool prepared = false;

    // The child positions of a path below the root, found on first use and kept (Prepare forgets them).
    const TemplateChildPath& ChildPositions(std::string_view path) const;
    // The bound calls of this template's values, read on the first build and kept (Prepare forgets them).
    reflect::BoundCallPlans& BoundCalls() const { return cache_.boundCalls; }

  private:
    struct PathHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // What building found out once; it points into this data's own tree, so a copy starts without it.
    struct BuildCache {
        BuildCache() = default;
        BuildCache(const BuildCache&) {}
        BuildCache& operator=(const BuildCache&) {
            Clear();
            return *this;
        }
        void Clear() {
            paths.clear();
            boundCalls.byValue.clear();
        }
        std::unordered_map<std::string, TemplateChildPath, PathHash, std::equal_to<>> paths;
        reflect::BoundCallPlans boundCalls;
    };
    mutable BuildCache cache_;
    friend class Templates;
};

// Editor templates as data under <assets>/templates/, read once and checked whole before use, so a broken
// file fails with the file, the object and the field named instead of building half an object.
//
// File format: one object {"name", "active", "rect" | "transform", "components": [{"type": "Image", ...}],
// "children": [...]} or {"template": "Other", ...overrides}; an instance may add "components" of its own to
// the other template's root (a label's translation key, a button's bindings), never children. A field that
// refers to another object or component of the same template holds its path below the root: "@" is the root,
// "@Panel/OkButton" a child.
class Templates {
  public:
    // The template of this name ("Popup", "GDPR/ConsentDialog"); nullptr with the reason in *error.
    static std::shared_ptr<const TemplateData> Load(std::string_view name, std::string* error = nullptr);
    // Reads a template from text; file names it in messages.
    static std::shared_ptr<const TemplateData> Parse(std::string_view text, const std::string& file,
                                                     std::string* error = nullptr);
    static std::shared_ptr<const TemplateData> FromJson(const Json& json, const std::string& file,
                                                        std::string* error = nullptr);
    // The same, taking the document's values instead of copying them (the document is left spent).
    static std::shared_ptr<const TemplateData> FromJson(Json&& json, const std::string& file,
                                                        std::string* error = nullptr);
    // Looks every field up and reads every pose once, so building finds no names and reads no poses again;
    // false with the reason in *error when a pose does not fit. Parse and FromJson do this themselves.
    static bool Prepare(TemplateData& data, std::string* error = nullptr);
    // Forgets every loaded template (tests that rewrite files, the editor's reload).
    static void ClearCache();

    // A C++ function that builds this template's object under parent, used where data does not fit.
    using Builder = std::function<GameObject*(Transform* parent)>;
    static void RegisterBuilder(const std::string& name, Builder builder);
    static const Builder* FindBuilder(std::string_view name);

  private:
    static std::shared_ptr<const TemplateData> Read(const Json& json, bool owned, const std::string& file,
                                                    std::string* error);
};

// Finds the object at a template path ("", "Panel", "Panel/OkButton") below root; nullptr if none.
const TemplateObject* FindTemplateObject(const TemplateObject& root, std::string_view path);

}  // namespace engine

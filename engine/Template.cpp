/*
 * Reads template JSON into a checked and prepared tree, and caches the trees loaded by name. Load
 * goes through Parse and FromJson to Read, where Reader::Object builds the tree (calling Load
 * again for nested templates), Reader::Check tests component values, and Prepare works out poses,
 * fields and reference paths. The order matters: a reference may name an object that comes later
 * in the document, and prepared fields point into the finished tree. Names being loaded are
 * tracked in the cache, so a template that includes itself ends in an error.
 */
#include "engine/Template.h"

#include <map>
#include <set>

#include "engine/Application.h"
#include "engine/TemplatePose.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

// Only successful loads enter loaded, so a template that failed is read again on the next request.
// The std::less<> comparator allows lookups by string_view without building a string.
struct Cache {
    std::map<std::string, std::shared_ptr<const TemplateData>, std::less<>> loaded;
    std::map<std::string, Templates::Builder, std::less<>> builders;
    std::set<std::string, std::less<>> loading;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// Writes a path the way references in the data do: the root is "@", a child is "@Board/Cell".
std::string Where(const std::string& path) {
    return path.empty() ? "@" : "@" + path;
}

std::string ChildPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// Template names are resource paths: no absolute paths, no way out of the templates folder.
bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    std::size_t start = 0;
    // For "ui/Button" the parts are "ui" (start 0) and "Button" (start 3); start then becomes 10,
    // past the size of 9, and the loop ends. "a//b" fails on its empty part.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos ||
            part.find('\0') != std::string_view::npos)
            return false;
        start = end + 1;
    }
    return true;
}

// Reads one document: Object first, then Check on the finished tree. The first failure stops the
// reading, and Error returns its message.
class Reader {
  public:
    // owned: the reader may move values out of the document it reads (the caller drops it afterwards).
    Reader(const std::string& file, bool owned) : file_(file), owned_(owned) {}

    // Objects under a UI rectangle are rectangles too unless they give a plain transform.
    bool Object(const Json& j, TemplateObject& out, const std::string& path, bool isRoot, bool underRect) {
        if (!j.is_object()) return Fail(path, "expected an object, got " + std::string(reflect::KindName(j)));
        // Only a default: a rect or transform member, the pose of an included template or a UI
        // component may still change it below.
        out.rect = underRect;
        for (const auto& [key, value] : j.items()) {
            if (key == "name") {
                if (!value.is_string()) return Fail(path, "name: expected a string");
                out.name = value.get<std::string>();
                out.hasName = true;
                if (out.name.find('/') != std::string::npos) return Fail(path, "name: may not hold '/'");
            } else if (key == "active") {
                if (!value.is_boolean()) return Fail(path, "active: expected true or false");
                out.active = value.get<bool>();
                out.hasActive = true;
            } else if (key == "rect" || key == "transform") {
                if (!out.pose.is_null()) return Fail(path, key + ": give either rect or transform");
                out.rect = key == "rect";
                out.pose = Take(value);
                std::string error;
                reflect::ReadContext ctx;
                const bool ok =
                    out.rect ? CheckRectPose(out.pose, ctx, error) : CheckTransformPose(out.pose, ctx, error);
                if (!ok) return Fail(path, key + "." + error);
            } else if (key == "components") {
                if (!value.is_array()) return Fail(path, "components: expected an array");
                for (std::size_t i = 0; i < value.size(); ++i) {
                    if (!Component(value[i], out, path, i)) return false;
                }
            } else if (key == "children") {
                // Only the shape is checked here. Children are read after the loop, because they
                // need this object's final rect and the document may list them before it.
                if (!value.is_array()) return Fail(path, "children: expected an array");
            } else if (key == "template") {
                if (!value.is_string()) return Fail(path, "template: expected a string");
                std::string error;
                // The included tree is shared, not copied, so all instances of a template point to
                // the same data.
                out.instanceOf = Templates::Load(value.get<std::string>(), &error);
                if (!out.instanceOf) return Fail(path, "template: " + error);
            } else {
                return Fail(path, key + ": unknown member");
            }
        }
        // What the instance gives wins, and the rest comes from the template's root: {"template":
        // "MainGame", "active": false} keeps that root's name and pose but is inactive. This waits
        // until all members are read, since they may come in any order.
        if (out.instanceOf) {
            if (j.contains("children"))
                return Fail(path, "template: an instance takes no children of its own");
            if (!out.hasName) out.name = out.instanceOf->root.name;
            if (!out.hasActive) out.active = out.instanceOf->root.active;
            if (out.pose.is_null()) {
                out.pose = out.instanceOf->root.pose;
                // rect says which kind of pose this is, so the two are taken over together.
                out.rect = out.instanceOf->root.rect;
            }
        }
        // A canvas or a widget lives on a UI rectangle even when the data gives no pose.
        if (!out.rect && out.pose.is_null() && !out.instanceOf) {
            // A given transform has already filled the pose, so a Canvas on it keeps the plain
            // transform. The result is also what the children below inherit.
            for (const TemplateComponent& c : out.components) {
                if (c.type->fields->IsA(typeid(ui::Canvas)) || c.type->fields->IsA(typeid(ui::Graphic)) ||
                    c.type->fields->IsA(typeid(ui::Selectable)))
                    out.rect = true;
            }
        }
        // A root may go without a name, and Load then names it after the last part of the template
        // name. Children need one, because paths find them by it.
        if (!out.hasName && !out.instanceOf) {
            if (!isRoot) return Fail(path, "name: missing");
        }
        if (auto it = j.find("children"); it != j.end()) {
            for (std::size_t i = 0; i < it->size(); ++i) {
                const Json& child = (*it)[i];
                TemplateObject item;
                // Used only for the path in error messages: a third child without a usable name
                // appears as "[2]".
                const std::string childName =
                    child.is_object() && child.contains("name") && child["name"].is_string()
                        ? child["name"].get<std::string>()
                        : "[" + std::to_string(i) + "]";
                if (!Object(child, item, ChildPath(path, childName), false, out.rect)) return false;
                out.children.push_back(std::move(item));
            }
        }
        return true;
    }

    // Finds the type and collects the values without checking them; Check does that later, when
    // the whole tree can be searched for references. The index names the component in messages,
    // since its type may be what is wrong.
    bool Component(const Json& j, TemplateObject& out, const std::string& path, std::size_t index) {
        const std::string at = "components[" + std::to_string(index) + "]";
        if (!j.is_object()) return Fail(path, at + ": expected an object");
        auto type = j.find("type");
        if (type == j.end() || !type->is_string()) return Fail(path, at + ": type: missing");
        const std::string typeName = type->get<std::string>();
        TemplateComponent c;
        c.type = reflect::ComponentRegistry::Find(typeName);
        if (c.type == nullptr) return Fail(path, at + ": unknown component type \"" + typeName + "\"");
        c.values = Json::object();
        // The names of an object are distinct already, so the members go in as they come.
        auto& values = c.values.get_ref<Json::object_t&>();
        // One less than the members of j, because "type" was found above and is left out.
        values.reserve(j.size() - 1);
        for (const auto& [key, value] : j.items()) {
            // With an owned document this empties the value but leaves the member in place, so the
            // loop over j goes on undisturbed.
            if (key != "type") values.emplace_back(key, Take(value));
        }
        out.components.push_back(std::move(c));
        return true;
    }

    // Checks every component's values once the whole tree is known, so references can be checked too.
    bool Check(const TemplateObject& root, const TemplateObject& object, const std::string& path) {
        // An instance's own template was checked when it was loaded; the components it adds are checked here.
        for (const TemplateComponent& c : object.components) {
            reflect::ReadContext ctx;
            // root is the top of the document at every depth, so reference paths count from there
            // and not from the object that holds the component.
            ctx.checkRef = [&root](std::string_view refPath, std::type_index wanted, std::string& error) {
                return CheckReference(root, refPath, wanted, error);
            };
            std::string error;
            if (!reflect::CheckObject(*c.type->fields, c.values, ctx, error))
                return Fail(path, c.type->name + "." + error);
        }
        if (object.instanceOf) return true;
        for (const TemplateObject& child : object.children) {
            if (!Check(root, child, ChildPath(path, child.name))) return false;
        }
        return true;
    }

    // Tells whether the object at refPath can supply the wanted type. A missing object and a
    // missing component give different errors.
    static bool CheckReference(const TemplateObject& root, std::string_view refPath, std::type_index wanted,
                               std::string& error) {
        const TemplateObject* target = FindTemplateObject(root, refPath);
        if (target == nullptr) {
            error = "no object at @" + std::string(refPath);
            return false;
        }
        // The pose is not in the components list, so a reference to it is settled by the rect flag
        // first.
        if (PoseSatisfies(target->rect, wanted)) return true;
        // An instance also has the components of its template's root, and that root may be an
        // instance itself, so the search follows the chain. A bare {"template": "Button"} thus
        // satisfies a reference to a component on Button's root.
        for (const TemplateObject* holder = target; holder != nullptr;
             holder = holder->instanceOf ? &holder->instanceOf->root : nullptr) {
            for (const TemplateComponent& c : holder->components) {
                if (c.type->fields->IsA(wanted)) return true;
            }
        }
        error = "the object at @" + std::string(refPath) + " has no component of the wanted type";
        return false;
    }

    const std::string& Error() const { return error_; }

  private:
    // A member's value for the template: moved out of the document when the reader owns it, else copied.
    Json Take(const Json& value) const { return owned_ ? std::move(const_cast<Json&>(value)) : value; }

    bool Fail(const std::string& path, const std::string& message) {
        error_ = file_ + ": " + Where(path) + ": " + message;
        return false;
    }

    std::string file_;
    bool owned_ = false;
    std::string error_;
};

// Does the lookups for an object and its children ahead of time: error prefix, pose, and for each
// component value its field, decoded form and reference target. The results point into the tree,
// so changing the values afterwards calls for another Prepare.
bool PrepareObject(const TemplateData& data, TemplateObject& object, const std::string& path,
                   std::string& error) {
    const std::string& file = data.file;
    object.where = file + ": " + Where(path);
    if (!PreparePose(object.rect, object.pose, object.preparedPose, error)) {
        error = object.where + ": " + (object.rect ? "rect." : "transform.") + error;
        return false;
    }
    for (TemplateComponent& c : object.components) {
        c.where = object.where + ": " + c.type->name;
        // Emptied first, so preparing the same data twice does not list the fields twice.
        c.fields.clear();
        for (const auto& [key, value] : c.values.items()) {
            PreparedField f;
            f.key = key;
            f.value = &value;
            const reflect::TypeInfo* declaring = c.type->fields;
            // Searches from the component's own type up through its bases, so a field of the
            // derived type hides a base field of the same name. baseSteps is 0 for the type itself
            // and 1 for its direct base.
            while (declaring != nullptr) {
                for (const reflect::FieldInfo& info : declaring->fields) {
                    if (info.name == key) {
                        f.field = &info;
                        break;
                    }
                }
                // Leaves before counting, so baseSteps stays at the level where the field was
                // found.
                if (f.field != nullptr || declaring->base == nullptr) break;
                declaring = declaring->base;
                ++f.baseSteps;
            }
            if (f.field != nullptr && f.field->decode) f.assign = f.field->decode(value);
            // Text counts as a reference only when decoding produced no assign; a field that
            // decodes its text keeps a leading '@' as part of it.
            if (f.field != nullptr && !f.assign && value.is_string()) {
                const std::string& text = value.get_ref<const std::string&>();
                if (!text.empty() && text[0] == '@') {
                    // A view into the stored string, without the '@': "@Board/Cell" gives
                    // "Board/Cell".
                    f.referencePath = std::string_view(text).substr(1);
                    f.positions = &data.ChildPositions(f.referencePath);
                }
            }
            c.fields.push_back(std::move(f));
        }
    }
    // An instance's own template was prepared when it was read.
    if (object.instanceOf) return true;
    for (TemplateObject& child : object.children) {
        if (!PrepareObject(data, child, ChildPath(path, child.name), error)) return false;
    }
    return true;
}

}  // namespace

// Follows a path from root, with or without a leading '@'. An empty path gives root itself and a
// part without a matching child gives null; among children of the same name the first is taken.
const TemplateObject* FindTemplateObject(const TemplateObject& root, std::string_view path) {
    if (!path.empty() && path.front() == '@') path.remove_prefix(1);
    const TemplateObject* at = &root;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        while (at->instanceOf) at = &at->instanceOf->root;
        const TemplateObject* next = nullptr;
        for (const TemplateObject& child : at->children) {
            if (child.name == part) {
                next = &child;
                break;
            }
        }
        if (next == nullptr) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // The last object is returned without stepping into its template, so the caller still sees the
    // components an instance adds.
    return at;
}

// Finds the child index at each step of a path and remembers the answer. With Board second of
// three children, "Board/Cell" begins with a step of position 1 and count 3.
const TemplateChildPath& TemplateData::ChildPositions(std::string_view path) const {
    auto& paths = cache_.paths;
    if (auto it = paths.find(path); it != paths.end()) return it->second;
    // Walks the way Transform::Find does: empty parts are skipped, the first child of the name is taken.
    TemplateChildPath found;
    const TemplateObject* at = &root;
    std::string_view rest = path;
    bool ok = true;
    while (ok && !rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // Advanced before the empty part is skipped; otherwise "a//b" would never get past its
        // second slash.
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (part.empty()) continue;
        while (at->instanceOf) at = &at->instanceOf->root;
        // False until a child matches, so a missing part ends the outer loop.
        ok = false;
        for (std::size_t i = 0; i < at->children.size(); ++i) {
            if (at->children[i].name != part) continue;
            // Keeps a pointer to the child's name, so the entry is good only while the tree stays
            // as it is.
            found.steps.push_back(TemplateChildPath::Step{
                static_cast<int>(i), static_cast<int>(at->children.size()), &at->children[i].name});
            at = &at->children[i];
            ok = true;
            break;
        }
    }
    // A path without any named part, such as "" or "/", counts as not found. The steps of a path
    // that broke off halfway are dropped too.
    found.found = ok && !found.steps.empty();
    if (!found.found) found.steps.clear();
    // Misses are stored as well, so a wrong path is walked only once.
    return paths.emplace(std::string(path), std::move(found)).first->second;
}

std::shared_ptr<const TemplateData> Templates::Parse(std::string_view text, const std::string& file,
                                                     std::string* error) {
    std::string parseError;
    std::optional<Json> json = ParseJson(text, &parseError, 256);
    if (!json) {
        if (error) *error = file + ": " + parseError;
        return nullptr;
    }
    return FromJson(std::move(*json), file, error);
}

std::shared_ptr<const TemplateData> Templates::FromJson(const Json& json, const std::string& file,
                                                        std::string* error) {
    return Read(json, false, file, error);
}

std::shared_ptr<const TemplateData> Templates::FromJson(Json&& json, const std::string& file,
                                                        std::string* error) {
    // json is an lvalue here and passes as const; the true flag tells the reader that it may still
    // move values out. That is allowed because the caller handed over a non-const document.
    return Read(json, true, file, error);
}

std::shared_ptr<const TemplateData> Templates::Read(const Json& json, bool owned, const std::string& file,
                                                    std::string* error) {
    auto data = std::make_shared<TemplateData>();
    data->file = file;
    Reader reader(file, owned);
    // Check runs only after Object has succeeded, as it relies on a complete tree with known
    // component types.
    if (!reader.Object(json, data->root, "", true, false) || !reader.Check(data->root, data->root, "")) {
        if (error) *error = reader.Error();
        return nullptr;
    }
    if (!Prepare(*data, error)) return nullptr;
    return data;
}

bool Templates::Prepare(TemplateData& data, std::string* error) {
    std::string reason;
    // Cached positions point to names in the tree, so they are dropped before the paths are worked
    // out again.
    data.cache_.Clear();
    data.prepared = PrepareObject(data, data.root, "", reason);
    if (!data.prepared && error) *error = reason;
    return data.prepared;
}

std::shared_ptr<const TemplateData> Templates::Load(std::string_view name, std::string* error) {
    Cache& cache = TheCache();
    if (auto it = cache.loaded.find(name); it != cache.loaded.end()) return it->second;
    const std::string key(name);
    if (!SafeName(name)) {
        if (error) *error = "template name \"" + key + "\" is not a resource path";
        return nullptr;
    }
    // If A includes B and B includes A, the inner request for A finds it still loading and fails;
    // B and then the outer A fail with it, and none of them is cached.
    if (cache.loading.contains(name)) {
        if (error) *error = "template \"" + key + "\" includes itself";
        return nullptr;
    }
    const std::string file = Files::Join(Files::Join(Application::assetsPath(), "templates"), key + ".json");
    std::string text;
    std::string readError;
    if (!Files::Read(file, text, &readError)) {
        if (error) *error = "template \"" + key + "\" not found (" + file + ")";
        return nullptr;
    }
    // Entered before Parse, which calls Load for nested templates. It is taken out again after
    // failure too, or the next attempt would be reported as including itself.
    cache.loading.insert(key);
    auto data = Parse(text, file, error);
    cache.loading.erase(key);
    if (!data) return nullptr;
    // Read created the object non-const and nobody else holds it yet, so it can still be named
    // here.
    auto named = std::const_pointer_cast<TemplateData>(data);
    named->name = key;
    // "ui/Button" gives "Button". Without a slash, rfind returns npos and adding 1 wraps to 0,
    // which keeps the whole name.
    if (named->root.name.empty()) named->root.name = key.substr(key.rfind('/') + 1);
    cache.loaded.emplace(key, data);
    return data;
}

// Drops the cache's references only: a template still held elsewhere lives on, and registered
// builders stay.
void Templates::ClearCache() {
    TheCache().loaded.clear();
}

void Templates::RegisterBuilder(const std::string& name, Builder builder) {
    TheCache().builders[name] = std::move(builder);
}

// Null for an unknown name. The pointer leads into the map and survives the adding of other names,
// but registering the same name again replaces the builder behind it.
const Templates::Builder* Templates::FindBuilder(std::string_view name) {
    auto& builders = TheCache().builders;
    auto it = builders.find(name);
    return it == builders.end() ? nullptr : &it->second;
}

}  // namespace engine

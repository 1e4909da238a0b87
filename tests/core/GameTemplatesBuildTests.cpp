#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "core/CoreTestEnvironment.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Json.h"
#include "engine/Ref.h"
#include "engine/ReflectRegistry.h"
#include "engine/Template.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

using Plain = std::map<const TemplateData*, std::shared_ptr<const TemplateData>>;

void ForgetPlannedReferences(TemplateObject& object) {
    for (TemplateComponent& c : object.components) {
        for (PreparedField& f : c.fields) {
            f.referencePath = {};
            f.positions = nullptr;
            f.reference = false;
        }
    }
    if (object.instanceOf) return;
    for (TemplateObject& child : object.children) ForgetPlannedReferences(child);
}

std::shared_ptr<const TemplateData> WithoutPlan(const std::shared_ptr<const TemplateData>& data, Plain& done);

void UseTemplatesWithoutPlan(TemplateObject& object, Plain& done) {
    if (object.instanceOf) {
        object.instanceOf = WithoutPlan(object.instanceOf, done);
        return;
    }
    for (TemplateObject& child : object.children) UseTemplatesWithoutPlan(child, done);
}

// A copy of the template, and of every template it holds instances of, whose references are read from the
// data as each object is built instead of from the plan made when it was prepared.
std::shared_ptr<const TemplateData> WithoutPlan(const std::shared_ptr<const TemplateData>& data,
                                                Plain& done) {
    if (auto it = done.find(data.get()); it != done.end()) return it->second;
    auto copy = std::make_shared<TemplateData>(*data);
    UseTemplatesWithoutPlan(copy->root, done);
    std::string error;
    EXPECT_TRUE(Templates::Prepare(*copy, &error)) << error;
    ForgetPlannedReferences(copy->root);
    done[data.get()] = copy;
    return copy;
}

// Where each reference field the builds learned lies in the object of its declaring class.
void PlannedReferences(const TemplateObject& object,
                       std::map<const reflect::FieldInfo*, std::ptrdiff_t>& out) {
    for (const TemplateComponent& c : object.components) {
        for (const PreparedField& f : c.fields) {
            if (f.reference) out[f.field] = f.referenceOffset;
        }
    }
    if (object.instanceOf) return PlannedReferences(object.instanceOf->root, out);
    for (const TemplateObject& child : object.children) PlannedReferences(child, out);
}

// Pairs each object and component of one built tree with its twin in the other, checking the tree's shape,
// names, switches, poses and component classes on the way.
void Pair(const GameObject& a, const GameObject& b, const std::string& where,
          std::map<const Object*, const Object*>& twins, std::map<const void*, const void*>& starts) {
    SCOPED_TRACE(where);
    twins[&a] = &b;
    starts[dynamic_cast<const void*>(&a)] = dynamic_cast<const void*>(&b);
    EXPECT_EQ(a.name(), b.name());
    EXPECT_EQ(a.activeSelf(), b.activeSelf());
    const Transform& ta = *a.transform();
    const Transform& tb = *b.transform();
    ASSERT_EQ(typeid(ta), typeid(tb));
    EXPECT_EQ(ta.localPosition(), tb.localPosition());
    EXPECT_EQ(ta.localEulerAngles(), tb.localEulerAngles());
    EXPECT_EQ(ta.localScale(), tb.localScale());
    if (const auto* ra = dynamic_cast<const ui::RectTransform*>(&ta)) {
        const auto& rb = dynamic_cast<const ui::RectTransform&>(tb);
        EXPECT_EQ(ra->anchorMin(), rb.anchorMin());
        EXPECT_EQ(ra->anchorMax(), rb.anchorMax());
        EXPECT_EQ(ra->pivot(), rb.pivot());
        EXPECT_EQ(ra->anchoredPosition(), rb.anchoredPosition());
        EXPECT_EQ(ra->sizeDelta(), rb.sizeDelta());
    }
    const std::vector<Component*> ca = a.GetAllComponents();
    const std::vector<Component*> cb = b.GetAllComponents();
    ASSERT_EQ(ca.size(), cb.size());
    for (std::size_t i = 0; i < ca.size(); ++i) {
        ASSERT_EQ(typeid(*ca[i]), typeid(*cb[i])) << "component " << i;
        twins[ca[i]] = cb[i];
        starts[dynamic_cast<const void*>(ca[i])] = dynamic_cast<const void*>(cb[i]);
    }
    ASSERT_EQ(a.childCount(), b.childCount());
    for (int i = 0; i < a.childCount(); ++i)
        Pair(*a.GetChild(i), *b.GetChild(i), where + "/" + a.GetChild(i)->name(), twins, starts);
}

// A reference's target as its field holds it (the pointer it keeps first, whatever class it points to).
const void* HeldTarget(const void* field) {
    static_assert(sizeof(Ref<Component>) == sizeof(void*) + sizeof(std::shared_ptr<int>));
    return *static_cast<const void* const*>(field);
}

// Every reference field the plan sets refers, in the one tree, to the twin of what it refers to in the other
// (a pointer into an object or component, from where the whole object starts, maps to the same place in its
// twin).
void ExpectReferencesTwin(const GameObject& a, const std::string& where,
                          const std::map<const Object*, const Object*>& twins,
                          const std::map<const void*, const void*>& starts,
                          const std::map<const reflect::FieldInfo*, std::ptrdiff_t>& planned) {
    for (Component* c : a.GetAllComponents()) {
        const reflect::ComponentType* type = reflect::ComponentRegistry::Find(std::type_index(typeid(*c)));
        if (type == nullptr) continue;
        Component* twin = const_cast<Component*>(static_cast<const Component*>(twins.at(c)));
        void* self = type->self(c);
        void* twinSelf = type->self(twin);
        ASSERT_TRUE(self && twinSelf);
        for (const reflect::TypeInfo* info = type->fields; info != nullptr; info = info->base) {
            for (const reflect::FieldInfo& field : info->fields) {
                const auto offset = planned.find(&field);
                if (offset == planned.end()) continue;
                const char* held =
                    static_cast<const char*>(HeldTarget(static_cast<char*>(self) + offset->second));
                const void* twinHeld = HeldTarget(static_cast<char*>(twinSelf) + offset->second);
                const void* expected = nullptr;
                if (held != nullptr) {
                    auto at = starts.upper_bound(held);
                    ASSERT_NE(at, starts.begin()) << where << ": " << type->name << "." << field.name;
                    --at;
                    expected =
                        static_cast<const char*>(at->second) + (held - static_cast<const char*>(at->first));
                }
                EXPECT_EQ(expected, twinHeld) << where << ": " << type->name << "." << field.name;
            }
            if (info->base == nullptr) break;
            self = info->toBase(self);
            twinSelf = info->toBase(twinSelf);
        }
    }
    for (int i = 0; i < a.childCount(); ++i)
        ExpectReferencesTwin(*a.GetChild(i), where + "/" + a.GetChild(i)->name(), twins, starts, planned);
}

class GameTemplates : public CoreTestEnvironment {
  protected:
    // Builds the template through its plan and again reading every reference from the data, under a
    // switched-off shelf so nothing wakes, and checks that both give the same tree (or the same error).
    void ExpectSameBuildBothWays(const std::shared_ptr<const TemplateData>& data, const std::string& where) {
        SCOPED_TRACE(where);
        GameObject* shelf = GameObject::Create("Shelf");
        shelf->SetActive(false);
        Plain done;
        const std::shared_ptr<const TemplateData> plain = WithoutPlan(data, done);
        std::string error, plainError;
        // The first build finds out what the plan holds; the second builds by it.
        GameObject* first = Instantiate(*data, shelf->transform(), &error);
        if (first != nullptr) DestroyImmediate(first);
        GameObject* planned = Instantiate(*data, shelf->transform(), &error);
        GameObject* read = Instantiate(*plain, shelf->transform(), &plainError);
        EXPECT_EQ(error, plainError);
        ASSERT_EQ(planned == nullptr, read == nullptr);
        if (planned != nullptr) {
            std::map<const Object*, const Object*> twins;
            std::map<const void*, const void*> starts;
            Pair(*planned, *read, where, twins, starts);
            std::map<const reflect::FieldInfo*, std::ptrdiff_t> references;
            PlannedReferences(data->root, references);
            ExpectReferencesTwin(*planned, where, twins, starts, references);
            planned_ += static_cast<int>(references.size());
        }
        DestroyImmediate(shelf);
    }
    int planned_ = 0;
};

// Every template the game ships, and every root of its scenes, builds through the plan its data is prepared
// into exactly as through reading each reference from the data while it is built.
TEST_F(GameTemplates, EveryShippedTemplateAndSceneRootBuildsTheSameThroughItsPlan) {
    const std::filesystem::path assets = Application::assetsPath();
    const std::filesystem::path templates = assets / "templates";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(templates)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::string name = std::filesystem::relative(entry.path(), templates).replace_extension().string();
        std::string error;
        const auto data = Templates::Load(name, &error);
#if !defined(TAPCAST_DEVELOPER_BUILD)
        // Most of the developer's tools are in the developer build alone.
        if (data == nullptr && name.starts_with("Developer/")) continue;
#endif
        ASSERT_NE(data, nullptr) << name << ": " << error;
        ExpectSameBuildBothWays(data, name);
    }
    std::string list;
    ASSERT_TRUE(Files::Read((assets / "scenes" / "build.json").string(), list));
    const std::optional<Json> scenes = ParseJson(list, nullptr, 256);
    ASSERT_TRUE(scenes && scenes->contains("scenes"));
    for (const Json& scene : (*scenes)["scenes"]) {
        const std::string file = scene.get<std::string>() + ".json";
        std::string text;
        ASSERT_TRUE(Files::Read((assets / "scenes" / file).string(), text)) << file;
        const std::optional<Json> json = ParseJson(text, nullptr, 256);
        ASSERT_TRUE(json && json->contains("roots")) << file;
        for (std::size_t i = 0; i < (*json)["roots"].size(); ++i) {
            const std::string where = file + " roots[" + std::to_string(i) + "]";
            std::string error;
            const auto data = Templates::FromJson((*json)["roots"][i], where, &error);
            ASSERT_NE(data, nullptr) << where << ": " << error;
            ExpectSameBuildBothWays(data, where);
        }
    }
    EXPECT_GT(planned_, 0) << "the game's templates hold references the plan sets";
}

}  // namespace

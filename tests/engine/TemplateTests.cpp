/*
 * Checks how JSON templates become live object trees. Text written under the fixture's templates
 * directory is loaded and prepared into TemplateData, and Instantiate then creates the objects,
 * sets their component fields, resolves "@path" references and bound calls against the new tree,
 * and only then lets it wake. Component types have to be registered before a template naming them
 * is loaded. Results are compared with hand-built trees, with a plain read of the same data, or
 * with expected error text, and a failed build must leave no root object behind.
 */
#include "engine/Template.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/ReflectComponent.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using namespace engine;

// A mood names its values in data.
enum class CardMood { Calm, Busy, Wild };
template <>
struct engine::reflect::EnumNames<CardMood> {
    // A name's position is its value, so the list must follow the order of the enumerators: "Wild"
    // is at index 2, as CardMood::Wild is 2. Data may give the number as well, and a 0 means Calm.
    static constexpr std::string_view names[] = {"Calm", "Busy", "Wild"};
};

namespace {

// A game-side component: fields of every kind the game uses, references, and methods data binds to.
class Probe : public Component {
  public:
    int count = 0;
    std::string label;
    Ref<ui::Button> button;
    Ref<GameObject> target;
    Ref<ui::Text> caption;
    // Bound calls in the order they arrived. Hit takes no argument and is noted as -1, so it can
    // be told from HitWith.
    std::vector<int> calls;
    bool fieldsSetBeforeAwake = false;

    void Awake() override {
        // The 7 is the count given in kPopup. The flag can only become true if plain values were
        // set and references resolved before Awake ran, so in other templates it may well stay
        // false.
        fieldsSetBeforeAwake = count == 7 && button.get() != nullptr && caption.get() != nullptr;
    }
    void Hit() { calls.push_back(-1); }
    void HitWith(int v) { calls.push_back(v); }

    // Only the members listed here can be set from data. calls and fieldsSetBeforeAwake are left
    // out, so a template naming them would be refused as having no such field.
    TAPCAST_FIELDS(Probe, engine::Component, count, label, button, target, caption)
    TAPCAST_METHODS(Probe, engine::Component, Hit, HitWith)
};

// A value of every kind a field takes, with defaults that a partly given value must keep.
struct CardLook {
    float strength = 0.5f;
    std::string tag = "base";
    Vector2 offset{3.0f, 4.0f};
    TAPCAST_FIELDS(CardLook, reflect::NoBase, strength, tag, offset)
};

class CardFields : public Component {
  public:
    // The numbers, the label and the mood start with values that differ from those in the card
    // template below, so a field that was skipped, or a default that was wiped, shows up in the
    // comparison.
    int count = 4;
    float speed = 1.5f;
    bool on = true;
    std::string label = "x";
    CardMood mood = CardMood::Busy;
    Vector3 offset{7.0f, 8.0f, 9.0f};
    Vector2 size{5.0f, 6.0f};
    Color tint{0.1f, 0.2f, 0.3f, 0.4f};
    Color shade{0.6f, 0.7f, 0.8f, 0.9f};
    // An array in the data replaces this element and does not append to it: [3, 1, 2] gives three
    // steps, not four.
    std::vector<int> steps{1};
    std::vector<Vector3> path;
    CardLook look;
    std::vector<CardLook> looks;
    Ref<GameObject> target;
    Ref<ui::Text> caption;
    std::vector<Ref<ui::Image>> images;
    TAPCAST_FIELDS(CardFields, engine::Component, count, speed, on, label, mood, offset, size, tint, shade,
                   steps, path, look, looks, target, caption, images)
};

// Fields of a base class are found through the derived one.
class CardFieldsMore : public CardFields {
  public:
    int extra = 0;
    // Naming CardFields as the base is what lets data for this type set inherited fields such as
    // mood next to extra.
    TAPCAST_FIELDS(CardFieldsMore, CardFields, extra)
};

// Compares two components field by field, with references compared by address, so both sides must
// have been resolved against the same live tree. Floats are compared exactly because both sides
// come from the same data. The parameters are of the base type, so a caller with a CardFieldsMore
// has to check extra itself.
void ExpectSameSample(const CardFields& made, const CardFields& read, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(made.count, read.count);
    EXPECT_EQ(made.speed, read.speed);
    EXPECT_EQ(made.on, read.on);
    EXPECT_EQ(made.label, read.label);
    EXPECT_EQ(made.mood, read.mood);
    EXPECT_EQ(made.offset, read.offset);
    EXPECT_EQ(made.size, read.size);
    EXPECT_EQ(made.tint, read.tint);
    EXPECT_EQ(made.shade, read.shade);
    EXPECT_EQ(made.steps, read.steps);
    EXPECT_EQ(made.path, read.path);
    const auto sameLook = [](const CardLook& a, const CardLook& b) {
        return a.strength == b.strength && a.tag == b.tag && a.offset == b.offset;
    };
    EXPECT_TRUE(sameLook(made.look, read.look));
    // Leaves the helper when the lengths differ, which keeps the indexing below in range. The
    // calling test carries on.
    ASSERT_EQ(made.looks.size(), read.looks.size());
    for (std::size_t i = 0; i < made.looks.size(); ++i) EXPECT_TRUE(sameLook(made.looks[i], read.looks[i]));
    EXPECT_EQ(made.target.get(), read.target.get());
    EXPECT_EQ(made.caption.get(), read.caption.get());
    ASSERT_EQ(made.images.size(), read.images.size());
    for (std::size_t i = 0; i < made.images.size(); ++i)
        EXPECT_EQ(made.images[i].get(), read.images[i].get());
}

// The shared fixture for several tests. A path after "@" starts at the template's own root, so "@"
// is Popup and "@Panel/OkButton" its grandchild. The root's Probe points down at the button while
// the button's calls point back up at the Probe, so neither can be wired until both objects exist.
// One press runs the calls in listed order, giving 5 and then -1.
const char* kPopup = R"({
  "name": "Popup",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [
    {"type": "Canvas"},
    {"type": "Probe", "count": 7, "label": "hi", "button": "@Panel/OkButton", "target": "@Panel",
     "caption": "@Panel/Title"}
  ],
  "children": [
    {"name": "Panel", "rect": {"sizeDelta": [300, 200]},
     "components": [{"type": "Image", "sprite": "panel_bg", "color": "#10203040"}],
     "children": [
       {"name": "Title", "components": [{"type": "Text", "text": "<b>Hello</b>", "fontSize": 20}]},
       {"name": "OkButton", "rect": {"anchoredPosition": [0, -60], "sizeDelta": [120, 40]},
        "components": [
          {"type": "Image", "fillAmount": 0.5},
          {"type": "Button", "interactable": true, "onClick": [
            {"target": "@", "component": "Probe", "method": "HitWith", "argument": 5},
            {"target": "@", "component": "Probe", "method": "Hit"}]}
        ]},
       {"name": "Hidden", "active": false, "transform": {"localPosition": [1, 2, 3]}}
     ]}
  ]
})";

class TemplateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tapcast-templates-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::filesystem::create_directories(dir_ + "/templates");
        Application::SetAssetsPath(dir_);
        // Type names in the data are looked up among the registered components, so this has to
        // come before the first template is read.
        RegisterEngineComponents();
        reflect::ComponentRegistry::Register<Probe>();
        Templates::ClearCache();
        handler_ = Debug::AddHandler([this](std::string_view message, LogType type) {
            // Keeps errors only, so a test can count them without other log messages getting in
            // the way.
            if (type == LogType::Error) errors_.emplace_back(message);
        });
    }
    void TearDown() override {
        // The handler holds a pointer to this fixture, so leaving it in place would have later
        // errors written into a destroyed object.
        Debug::RemoveHandler(handler_);
        std::filesystem::remove_all(dir_);
    }

    void Write(const std::string& name, const std::string& text) {
        const std::filesystem::path file = dir_ + "/templates/" + name + ".json";
        // Names may contain slashes, as "Ui/Screen" does, and opening a file does not create the
        // directories above it.
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is fully
        // on disk before a template is loaded.
        std::ofstream(file) << text;
    }
    // Taken before and after a build that should fail; a tree left behind would raise the number.
    static int RootCount() { return SceneManager::GetActiveScene().rootCount(); }

    std::string dir_;
    std::vector<std::string> errors_;
    int handler_ = 0;
};

TEST_F(TemplateTest, InstantiateBuildsTheTreeWithValuesAndReferencesBeforeAnythingWakes) {
    Write("Popup", kPopup);
    GameObject* popup = Instantiate("Popup");
    // The log is checked for being empty first, since a failed build without any message would
    // otherwise index past its end.
    ASSERT_NE(popup, nullptr) << (errors_.empty() ? "" : errors_[0]);
    EXPECT_EQ(popup->name(), "Popup");
    EXPECT_TRUE(popup->activeInHierarchy());

    auto* probe = popup->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->fieldsSetBeforeAwake);
    EXPECT_EQ(probe->label, "hi");
    Transform* ok = popup->transform()->Find("Panel/OkButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(probe->button.get(), ok->gameObject()->GetComponent<ui::Button>());
    EXPECT_EQ(probe->target.get(), popup->transform()->Find("Panel")->gameObject());
    EXPECT_EQ(probe->caption->text, "<b>Hello</b>");
    EXPECT_EQ(probe->caption->fontSize, 20);

    auto* panelImage = popup->transform()->Find("Panel")->gameObject()->GetComponent<ui::Image>();
    EXPECT_EQ(panelImage->sprite, "panel_bg");
    // Two hex digits make one channel in the order red, green, blue, alpha. In "#10203040" red is
    // 0x10, or 16/255, and alpha is 0x40, or 64/255.
    EXPECT_FLOAT_EQ(panelImage->color.r, 0x10 / 255.0f);
    EXPECT_FLOAT_EQ(panelImage->color.a, 0x40 / 255.0f);
    EXPECT_FLOAT_EQ(ok->gameObject()->GetComponent<ui::Image>()->fillAmount, 0.5f);

    auto* okRect = dynamic_cast<ui::RectTransform*>(ok);
    ASSERT_NE(okRect, nullptr);
    EXPECT_FLOAT_EQ(okRect->anchoredPosition().y, -60);
    EXPECT_FLOAT_EQ(okRect->sizeDelta().x, 120);
    // The title had no pose of its own: under a rectangle it is a rectangle with the defaults.
    EXPECT_NE(dynamic_cast<ui::RectTransform*>(popup->transform()->Find("Panel/Title")), nullptr);

    Transform* hidden = popup->transform()->Find("Panel/Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->gameObject()->activeSelf());
    // Hidden asks for a "transform" in the data, and that explicit choice wins over the rectangle
    // it would get from its parent.
    EXPECT_EQ(dynamic_cast<ui::RectTransform*>(hidden), nullptr);
    EXPECT_FLOAT_EQ(hidden->localPosition().z, 3);

    ok->gameObject()->GetComponent<ui::Button>()->onClick.Invoke();
    // Both calls reach the Probe at the root, first with the bound argument 5 and then without
    // one.
    EXPECT_EQ(probe->calls, (std::vector<int>{5, -1}));
}

// A rect's pose from a template sets anchors, pivot, position and size together: laid out in a group it lands
// where the same fields set one by one on a tree built by hand do.
TEST_F(TemplateTest, ARectPoseLaysOutAsItsFieldsSetOneByOne) {
    Write("Column",
          R"({"name": "Column", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": [{"type": "Canvas"}],
        "children": [{"name": "List", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                               "anchoredPosition": [10, -10], "sizeDelta": [120, 300]},
                      "components": [{"type": "VerticalLayoutGroup", "spacing": 4}],
                      "children": [
                        {"name": "Row0", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.25, 0.75],
                                                  "anchoredPosition": [3, 4], "sizeDelta": [-10, 30]}},
                        {"name": "Row1", "rect": {"pivot": [1, 0], "sizeDelta": [40, 50]}}]}]})");
    GameObject* made = Instantiate("Column");
    ASSERT_NE(made, nullptr) << (errors_.empty() ? "" : errors_[0]);

    // Twin carries the canvas one level above its Column, whereas the built tree has it on Column
    // itself.
    GameObject* twin = GameObject::Create<ui::RectTransform>("Twin");
    twin->AddComponent<ui::Canvas>();
    const auto place = [](Transform* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                          Vector2 pivot, Vector2 position, Vector2 size) {
        auto* rt = dynamic_cast<ui::RectTransform*>(
            GameObject::Create<ui::RectTransform>(name, parent)->transform());
        // Each setter works on whatever the earlier ones left, while the template applies the pose
        // in one go. Both routes have to end in the same place.
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetPivot(pivot);
        rt->SetAnchoredPosition(position);
        rt->SetSizeDelta(size);
        return rt;
    };
    // Anchors from 0 to 1 with no size delta make Column fill Twin, so the extra level changes
    // nothing for the list inside it.
    place(twin->transform(), "Column", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Transform* column = twin->transform()->GetChild(0);
    ui::RectTransform* list = place(column, "List", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {120, 300});
    list->gameObject()->AddComponent<ui::VerticalLayoutGroup>()->spacing = 4;
    place(list, "Row0", {0, 0}, {1, 0}, {0.25f, 0.75f}, {3, 4}, {-10, 30});
    // The data for Row1 gives only pivot and size. The centred anchors and the zero position here
    // are the defaults it is expected to fall back on.
    place(list, "Row1", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 0}, {40, 50});
    // Runs the layout now, with both trees complete. Without it the rows could be compared before
    // the group has placed them.
    ui::Canvas::ForceUpdateCanvases();

    for (const char* path : {"List", "List/Row0", "List/Row1"}) {
        const auto* a = dynamic_cast<ui::RectTransform*>(made->transform()->Find(path));
        // The search starts at Column and not at Twin, so the same path fits both trees.
        const auto* b = dynamic_cast<ui::RectTransform*>(column->Find(path));
        ASSERT_TRUE(a && b) << path;
        EXPECT_EQ(a->rect(), b->rect()) << path;
        EXPECT_EQ(a->localPosition(), b->localPosition()) << path;
        EXPECT_EQ(a->anchoredPosition(), b->anchoredPosition()) << path;
        EXPECT_EQ(a->sizeDelta(), b->sizeDelta()) << path;
    }
    DestroyImmediate(made);
    DestroyImmediate(twin);
}

TEST_F(TemplateTest, InstantiateUnderAParentAndTwiceGivesSeparateCopies) {
    Write("Popup", kPopup);
    GameObject* holder = GameObject::Create<ui::RectTransform>("Holder");
    GameObject* a = Instantiate("Popup", holder->transform());
    GameObject* b = Instantiate("Popup", holder->transform());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(holder->childCount(), 2);
    EXPECT_EQ(a->parent(), holder);
    // Each copy's references point into that copy.
    EXPECT_EQ(b->GetComponent<Probe>()->button->gameObject()->transform()->root(), holder->transform());
    // Both copies share Holder as their root, so the check above cannot tell them apart. Only
    // different button addresses show that neither copy points into the other.
    EXPECT_NE(a->GetComponent<Probe>()->button.get(), b->GetComponent<Probe>()->button.get());
}

TEST_F(TemplateTest, NestedTemplatesKeepTheirOwnReferencesAndTakeOverrides) {
    Write("Popup", kPopup);
    // The first instance overrides name, active state and pose, and the second gives none, so an
    // override that leaked into the shared Popup data would show on the second.
    Write("Ui/Screen", R"({"name": "Screen", "rect": {},
        "children": [{"template": "Popup", "name": "First", "active": false, "rect": {"anchoredPosition": [5, 6]}},
                     {"template": "Popup"}]})");
    GameObject* screen = Instantiate("Ui/Screen");
    ASSERT_NE(screen, nullptr) << (errors_.empty() ? "" : errors_[0]);
    ASSERT_EQ(screen->childCount(), 2);
    GameObject* first = screen->GetChild(0);
    EXPECT_EQ(first->name(), "First");
    EXPECT_FALSE(first->activeSelf());
    EXPECT_FLOAT_EQ(dynamic_cast<ui::RectTransform*>(first->transform())->anchoredPosition().x, 5);
    EXPECT_EQ(screen->GetChild(1)->name(), "Popup");
    EXPECT_TRUE(screen->GetChild(1)->activeInHierarchy());
    Probe* second = screen->GetChild(1)->GetComponent<Probe>();
    // The path was written inside Popup, so it counts from the instance and not from Screen. Going
    // up from the button leads to Panel and then to the instance itself.
    EXPECT_EQ(second->button->gameObject()->transform()->parent()->parent(),
              screen->GetChild(1)->transform());
}

// References are found by the children's positions in the template; they must land where a search by
// name lands: the first child of a repeated name, through a nested template, in each copy built.
TEST_F(TemplateTest, ReferencesByPositionLandWhereASearchByNameDoes) {
    Write("Popup", kPopup);
    Write("Row", R"({"name": "Row", "rect": {}, "children": [
        {"name": "Title", "components": [{"type": "Text", "text": "first"}]},
        {"name": "Title", "components": [{"type": "Text", "text": "second"}]}]})");
    // Rows has three children called Row, and each Row instance has two called Title.
    // "@Rows/Row/Title" must therefore pick the first of each, the Title whose text is "first".
    // The Popup instance is inactive, and its references have to be wired all the same.
    Write("List", R"({"name": "List", "rect": {},
        "components": [{"type": "Probe", "target": "@Rows/Row", "caption": "@Rows/Row/Title",
                        "button": "@Popup/Panel/OkButton"}],
        "children": [
          {"name": "Rows", "rect": {}, "children": [{"template": "Row"}, {"template": "Row"},
                                                    {"name": "Row", "rect": {}}]},
          {"template": "Popup", "active": false}]})");
    std::shared_ptr<const TemplateData> list = Templates::Load("List");
    ASSERT_NE(list, nullptr);
    const TemplateChildPath& title = list->ChildPositions("Rows/Row/Title");
    ASSERT_TRUE(title.found);
    // One step for each part of the path: Rows is child 0 of the root, the first Row is child 0 of
    // Rows, and the first Title is child 0 of that Row.
    ASSERT_EQ(title.steps.size(), 3u);
    EXPECT_EQ(title.steps[0].index, 0);
    EXPECT_EQ(title.steps[1].index, 0);
    // This counts all the children at that level, the two Row instances and the plain object of
    // the same name.
    EXPECT_EQ(title.steps[1].siblings, 3);
    EXPECT_EQ(title.steps[2].index, 0);
    EXPECT_EQ(*title.steps[2].name, "Title");
    EXPECT_FALSE(list->ChildPositions("Rows/Missing").found);
    // The path runs one level below Title, which has no children, so a match on its first three
    // parts is not enough.
    EXPECT_FALSE(list->ChildPositions("Rows/Row/Title/Deeper").found);
    // A copy points into its own tree, so it finds the positions again.
    TemplateData copy = *list;
    // Compares addresses, not text. A step points at the name inside the tree it was found in, so
    // a copy that kept the old steps would depend on the original staying alive.
    EXPECT_EQ(copy.ChildPositions("Rows/Row/Title").steps[0].name, &copy.root.children[0].name);
    EXPECT_EQ(list->ChildPositions("Rows/Row/Title").steps[0].name, &list->root.children[0].name);

    // The first round may still work out the positions and the second finds them ready. Both have
    // to agree with a search by name on the live tree.
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build);
        GameObject* made = Instantiate("List");
        ASSERT_NE(made, nullptr) << (errors_.empty() ? "" : errors_[0]);
        auto* probe = made->GetComponent<Probe>();
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->target.get(), made->transform()->Find("Rows/Row")->gameObject());
        EXPECT_EQ(probe->caption.get(),
                  made->transform()->Find("Rows/Row/Title")->gameObject()->GetComponent<ui::Text>());
        EXPECT_EQ(probe->caption->text, "first");
        EXPECT_EQ(probe->button.get(),
                  made->transform()->Find("Popup/Panel/OkButton")->gameObject()->GetComponent<ui::Button>());
        // The nested popup's own references point into the popup of this copy.
        Probe* inner = made->transform()->Find("Popup")->gameObject()->GetComponent<Probe>();
        // The outer Probe reaches the button through "@Popup/Panel/OkButton", the inner one
        // through "@Panel/OkButton". Both start from different roots and must meet at one object.
        EXPECT_EQ(inner->button.get(), probe->button.get());
    }
}

// The bound calls and references a template's values give are read on its first build and serve every
// later one; each copy is wired to its own objects, and a copy of the data prepared again reads its own.
TEST_F(TemplateTest, WiringReadOnceServesEveryBuildAndFailuresNameTheFirstFieldRead) {
    Write("Popup", kPopup);
    std::shared_ptr<const TemplateData> popup = Templates::Load("Popup");
    ASSERT_NE(popup, nullptr);
    std::vector<GameObject*> built;
    // All copies are built before the first one is looked at, so a later build that disturbed the
    // wiring of an earlier one would be noticed.
    for (int build = 0; build < 3; ++build) built.push_back(Instantiate(*popup, nullptr, nullptr));
    for (GameObject* made : built) {
        ASSERT_NE(made, nullptr);
        auto* ok = made->transform()->Find("Panel/OkButton")->gameObject()->GetComponent<ui::Button>();
        EXPECT_EQ(made->GetComponent<Probe>()->button.get(), ok);
        // Exactly the two calls from the data. A count that grew with each build would mean the
        // copies share one list.
        EXPECT_EQ(ok->onClick.GetPersistentEventCount(), 2);
        // Each button is pressed once, so a call that went to another copy would leave one probe
        // short and another with too many entries.
        ok->onClick.Invoke();
    }
    // Each press reached the probe of its own copy only.
    for (GameObject* made : built) EXPECT_EQ(made->GetComponent<Probe>()->calls, (std::vector<int>{5, -1}));

    // Data changed after loading is prepared again and read again: the new binding, not the one kept.
    TemplateData changed = *popup;
    // The indices lead from Panel to OkButton, then to its second component, the Button, and to
    // the first of its calls, whose argument was 5.
    changed.root.children[0].children[1].components[1].values["onClick"][0]["argument"] = 9;
    ASSERT_TRUE(Templates::Prepare(changed));
    GameObject* made = Instantiate(changed, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    made->transform()->Find("Panel/OkButton")->gameObject()->GetComponent<ui::Button>()->onClick.Invoke();
    EXPECT_EQ(made->GetComponent<Probe>()->calls, (std::vector<int>{9, -1}));

    // Wiring that fails only once the tree exists names the first field read that fails, builds nothing.
    struct Case {
        std::string button, onClickTarget, expected;
    };
    // Title exists but holds only a Text, so it fails by type, where "@Nowhere" fails by path.
    // When both fields are wrong, the root's Probe is the one named, because its values are read
    // before those of the button further down.
    const std::vector<Case> cases = {
        {"@Nowhere", "@", "@: Probe.no object at @Nowhere"},
        {"@Panel/Title", "@", "@: Probe.the object at @Panel/Title has no component of the wanted type"},
        {"@Panel/OkButton", "@Nowhere", "@Panel/OkButton: Button.[0].target: no object at @Nowhere"},
        {"@Nowhere", "@Elsewhere", "@: Probe.no object at @Nowhere"},
        {"@Panel/OkButton", "@Panel",
         "@Panel/OkButton: Button.[0].target: the object at @Panel has no Probe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Every case starts from a new copy of the working data, so one broken value does not
        // carry over into the next case.
        TemplateData broken = *popup;
        broken.root.components[1].values["button"] = c.button;
        broken.root.children[0].children[1].components[1].values["onClick"][0]["target"] = c.onClickTarget;
        // Preparing succeeds even with a path that leads nowhere. Whether the object exists and
        // has the right component comes out only while the tree is built.
        ASSERT_TRUE(Templates::Prepare(broken));
        const int roots = RootCount();
        std::string error;
        EXPECT_EQ(Instantiate(broken, nullptr, &error), nullptr);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(RootCount(), roots);
    }
}

// Every component built from a template holds what reading its values straight from the data gives:
// plain values decoded once, partly given values that keep the field's defaults, references inside nested
// templates and into the template that holds an instance, and an instance's overrides.
TEST_F(TemplateTest, BuiltObjectsHoldWhatReadingTheDataGives) {
    reflect::ComponentRegistry::Register<CardFields>();
    reflect::ComponentRegistry::Register<CardFieldsMore>();
    // Several values are given only in part and must keep the rest of the default. "offset" [1, 2]
    // leaves z at 9, "size" with only y gives (5, 11), and the look with just a tag keeps its
    // strength of 0.5. The null among the images stands for an empty reference, between the Image
    // of the root and that of Face.
    Write("Pieces/Card", R"({"name": "Card", "rect": {"sizeDelta": [80, 40]},
        "components": [{"type": "Image"},
          {"type": "CardFields", "count": -3, "speed": 2, "on": false, "label": "card", "mood": "Wild",
           "offset": [1, 2], "size": {"y": 11}, "tint": "#10203040", "shade": [0.25, 0.5, 0.75],
           "steps": [3, 1, 2], "path": [[1, 2, 3], [4, 5]], "look": {"tag": "card"},
           "looks": [{"strength": 2}, {"offset": {"x": 1}}], "target": "@Face",
           "caption": "@Face/Title", "images": ["@", null, "@Face"]}],
        "children": [{"name": "Face", "components": [{"type": "Image"}],
                      "children": [{"name": "Title", "components": [{"type": "Text", "text": "hi"}]}]}]})");
    // The references here cross into the nested cards, as "@Cards/First/Face/Title" does. The
    // component that Second adds is written in this file, so its "@" means Table and not the card
    // it sits on.
    Write("Table", R"({"name": "Table", "transform": {"localPosition": [1, 2, 3]},
        "components": [{"type": "CardFieldsMore", "extra": 5, "mood": 0, "offset": {"y": 1}, "tint": [1, 0, 0, 1],
                        "shade": {"g": 0.125}, "size": [3, 4], "path": [[7, 8, 9]], "steps": [],
                        "target": "@Cards/Second/Face", "caption": "@Cards/First/Face/Title"}],
        "children": [{"name": "Cards", "rect": {},
          "children": [{"template": "Pieces/Card", "name": "First"},
                       {"template": "Pieces/Card", "name": "Second", "active": false,
                        "rect": {"anchoredPosition": [5, 6], "localScale": [2, 2, 1]},
                        "components": [{"type": "CardFields", "label": "added", "target": "@",
                                        "images": ["@Cards/First/Face"]}]}]}]})");
    GameObject* table = Instantiate("Table");
    ASSERT_NE(table, nullptr) << (errors_.empty() ? "" : errors_[0]);

    // Reads one component's values the plain way onto a fresh component, references against root.
    const auto readPlainly = [](const TemplateComponent& spec, GameObject* root, Component& into) {
        // A reference cannot be looked up while the values are being read. ReadObject leaves a
        // function here for each one, and they run once the plain values are in.
        std::vector<std::function<bool(std::string&)>> deferred;
        reflect::ReadContext ctx;
        ctx.deferred = &deferred;
        ctx.findObject = [root](std::string_view path) -> GameObject* {
            // A bare "@" arrives as an empty path and means the root itself.
            if (path.empty()) return root;
            Transform* t = root->transform()->Find(path);
            return t ? t->gameObject() : nullptr;
        };
        std::string error;
        // self turns the component into the address the field table counts from, which need not be
        // the address of the component.
        ASSERT_TRUE(reflect::ReadObject(*spec.type->fields, spec.type->self(&into), spec.values, ctx, error))
            << error;
        for (auto& resolve : deferred) ASSERT_TRUE(resolve(error)) << error;
    };
    auto table_ = Templates::Load("Table");
    auto card = Templates::Load("Pieces/Card");
    ASSERT_TRUE(table_ && card);
    GameObject* scratch = GameObject::Create("Scratch");
    // Made inactive before anything is added, so the components held only for comparison take no
    // part in the running scene.
    scratch->SetActive(false);

    auto& wantTable = *scratch->AddComponent<CardFieldsMore>();
    // The references are resolved in the built table itself, so equal addresses mean the build
    // found the very same objects.
    readPlainly(table_->root.components[0], table, wantTable);
    ExpectSameSample(*table->GetComponent<CardFieldsMore>(), wantTable, "Table");
    // Checked on its own because the comparison above sees only the base class.
    EXPECT_EQ(table->GetComponent<CardFieldsMore>()->extra, 5);

    const TemplateComponent& cardSample = card->root.components[1];
    GameObject* first = table->transform()->Find("Cards/First")->gameObject();
    GameObject* second = table->transform()->Find("Cards/Second")->gameObject();
    for (GameObject* made : {first, second}) {
        // A new component each time, so the defaults are untouched before the read. Reading onto
        // one used earlier could hide a default that the build had lost.
        auto& want = *scratch->AddComponent<CardFields>();
        readPlainly(cardSample, made, want);
        const std::vector<CardFields*> samples = made->GetComponents<CardFields>();
        ASSERT_FALSE(samples.empty()) << made->name();
        // Second has two of these components. The card's own comes first, and the one added by the
        // instance follows it.
        ExpectSameSample(*samples[0], want, made->name());
        ASSERT_NE(samples[0]->caption.get(), nullptr);
        EXPECT_EQ(samples[0]->caption->text, "hi");
    }
    // The component the instance adds is wired against the table.
    const TemplateObject* secondSpec = FindTemplateObject(table_->root, "Cards/Second");
    ASSERT_NE(secondSpec, nullptr);
    auto& wantAdded = *scratch->AddComponent<CardFields>();
    // Read against the table and not against second, since the paths of an added component belong
    // to the template that holds the instance.
    readPlainly(secondSpec->components[0], table, wantAdded);
    ASSERT_EQ(second->GetComponents<CardFields>().size(), 2u);
    ExpectSameSample(*second->GetComponents<CardFields>()[1], wantAdded, "the added CardFields");

    // Plain values are decoded once when the template is prepared; values that set only part of what the
    // object holds, nested objects and references are read as each object is built.
    const auto decodedOnce = [](const TemplateComponent& spec) {
        std::vector<std::string> keys;
        for (const PreparedField& f : spec.fields) {
            // assign is set only for a value that was decoded while preparing. Where it is empty,
            // the value is read again for every object.
            if (f.assign) keys.push_back(f.key);
        }
        return keys;
    };
    // The keys come in the order of the data. "offset" lacks z, "size" lacks x, and "path" holds
    // an element of two numbers, so all three depend on what the object already has. "shade"
    // counts as complete even with three numbers.
    EXPECT_EQ(decodedOnce(cardSample),
              (std::vector<std::string>{"count", "speed", "on", "label", "mood", "tint", "shade", "steps"}));
    // Here "path" is decoded once, because its single element gives all three numbers. "offset"
    // and "shade" name one channel or axis each and are left for the build.
    EXPECT_EQ(decodedOnce(table_->root.components[0]),
              (std::vector<std::string>{"extra", "mood", "tint", "size", "path", "steps"}));
    EXPECT_EQ(decodedOnce(secondSpec->components[0]), (std::vector<std::string>{"label"}));

    // A value decoded once sets every later build the same, whatever an earlier build did with its copy.
    CardFields& firstCard = *first->GetComponent<CardFields>();
    firstCard.label = "changed";
    // If the decoded list were shared with the built component and not copied, this 9 would turn
    // up in the card built next.
    firstCard.steps.push_back(9);
    firstCard.tint = Color(0, 0, 0, 0);
    GameObject* again = Instantiate("Pieces/Card");
    ASSERT_NE(again, nullptr) << (errors_.empty() ? "" : errors_[0]);
    auto& wantAgain = *scratch->AddComponent<CardFields>();
    readPlainly(cardSample, again, wantAgain);
    ExpectSameSample(*again->GetComponent<CardFields>(), wantAgain, "a card built again");
    // The plain read gives the expected values too, but these literals also hold if both ways of
    // reading were to go wrong together.
    EXPECT_EQ(again->GetComponent<CardFields>()->label, "card");
    EXPECT_EQ(again->GetComponent<CardFields>()->steps, (std::vector<int>{3, 1, 2}));
    DestroyImmediate(again);

    // Poses and overrides as the data gives them.
    EXPECT_EQ(table->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    auto* firstRect = dynamic_cast<ui::RectTransform*>(first->transform());
    auto* secondRect = dynamic_cast<ui::RectTransform*>(second->transform());
    ASSERT_TRUE(firstRect && secondRect);
    // First gives no pose, so it keeps the one from the card.
    EXPECT_EQ(firstRect->sizeDelta(), Vector2(80, 40));
    EXPECT_EQ(secondRect->anchoredPosition(), Vector2(5, 6));
    EXPECT_EQ(secondRect->localScale(), Vector3(2, 2, 1));
    // A pose given on an instance replaces the card's pose as a whole and is not merged with it.
    // Second leaves out the size, so it gets the default of 100 by 100 and not the card's 80 by
    // 40.
    EXPECT_EQ(secondRect->sizeDelta(), Vector2(100, 100));
    DestroyImmediate(scratch);
    DestroyImmediate(table);
}

TEST_F(TemplateTest, AnInstanceAddsComponentsWiredAgainstTheTemplateThatHoldsIt) {
    Write("Pieces/Face",
          R"({"name": "Face", "rect": {"sizeDelta": [80, 40]}, "components": [{"type": "Image"}],
        "children": [{"name": "Label", "components": [{"type": "Text", "text": "piece"}]}]})");
    // Face has no Button of its own, so the root's "@Ok" can only be resolved after the instance's
    // extra component has been added. The "@" in onClick means Holder, the object with the Probe,
    // and the call passes 3.
    Write("Holder", R"({"name": "Holder", "rect": {},
        "components": [{"type": "Probe", "count": 7, "button": "@Ok", "caption": "@Ok/Label"}],
        "children": [{"template": "Pieces/Face", "name": "Ok", "components": [
            {"type": "Button", "onClick": [{"target": "@", "component": "Probe", "method": "HitWith", "argument": 3}]}]}]})");
    GameObject* holder = Instantiate("Holder");
    ASSERT_NE(holder, nullptr) << (errors_.empty() ? "" : errors_[0]);
    auto* probe = holder->GetComponent<Probe>();
    GameObject* ok = holder->transform()->Find("Ok")->gameObject();
    // The added Button joins the Image that the piece brought along and does not replace it.
    ASSERT_NE(ok->GetComponent<ui::Image>(), nullptr);
    EXPECT_EQ(probe->button.get(), ok->GetComponent<ui::Button>());
    EXPECT_EQ(probe->caption->text, "piece");
    probe->button->onClick.Invoke();
    EXPECT_EQ(probe->calls, (std::vector<int>{3}));

    // Children stay the piece's own, and the added components are checked like any other.
    Write("T", R"({"name": "T", "children": [{"template": "Pieces/Face", "children": []}]})");
    // Even an empty children list on an instance is refused.
    EXPECT_EQ(Instantiate("T"), nullptr);
    Write("U", R"({"name": "U", "children": [{"template": "Pieces/Face", "name": "F",
        "components": [{"type": "Probe", "button": "@Missing"}]}]})");
    EXPECT_EQ(Instantiate("U"), nullptr);
    ASSERT_FALSE(errors_.empty());
    // The failure of T was logged before this one, so the last entry is the one that belongs to U.
    EXPECT_NE(errors_.back().find("no object at @Missing"), std::string::npos) << errors_.back();
}

TEST_F(TemplateTest, ACanvasOrWidgetWithoutAPoseStillGetsARectangle) {
    // Bare has no pose but holds a canvas, which makes it a rectangle, and Group and Leaf take
    // that over from their parents one after the other. Free asks for a plain transform and keeps
    // it.
    Write("Bare", R"({"name": "Bare", "components": [{"type": "Canvas"}],
        "children": [{"name": "Free", "transform": {}}, {"name": "Group", "children": [{"name": "Leaf"}]}]})");
    // Here the parent is a plain transform, so it is the Text on Label that calls for the
    // rectangle.
    Write("Plain", R"({"name": "Plain", "children": [{"name": "Label", "components": [{"type": "Text"}]}]})");
    GameObject* bare = Instantiate("Bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_NE(dynamic_cast<ui::RectTransform*>(bare->transform()), nullptr);
    EXPECT_EQ(dynamic_cast<ui::RectTransform*>(bare->transform()->Find("Free")), nullptr);
    EXPECT_NE(dynamic_cast<ui::RectTransform*>(bare->transform()->Find("Group/Leaf")), nullptr);
    GameObject* plain = Instantiate("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<ui::RectTransform*>(plain->transform()), nullptr);
    EXPECT_NE(dynamic_cast<ui::RectTransform*>(plain->transform()->Find("Label")), nullptr);
}

TEST_F(TemplateTest, ABuilderStandsInWhereDataDoesNotFit) {
    // No file of this name is written; the function registered for it supplies the object. It is
    // handed the parent and has to attach the object there itself.
    Templates::RegisterBuilder("Coded", [](Transform* parent) {
        GameObject* go = GameObject::Create("Coded", parent);
        go->AddComponent<Probe>()->count = 3;
        return go;
    });
    GameObject* go = Instantiate("Coded");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<Probe>()->count, 3);
}

TEST_F(TemplateTest, BrokenTemplatesNameTheFileAndTheFieldAndBuildNothing) {
    struct Case {
        const char* text;
        const char* wanted;
    };
    // The part before the colon says where in the template the fault lies: "@" is the root and
    // "@A" its child A. A child without a name can only be given by position, hence "@[0]". The
    // cut-off text at the end is matched by file name alone.
    const Case cases[] = {
        {R"({"name":"T","components":[{"type":"Nope"}]})",
         "@: components[0]: unknown component type \"Nope\""},
        {R"({"name":"T","components":[{"type":"Probe","button":"@Missing"}]})",
         "@: Probe.button: no object at @Missing"},
        {R"({"name":"T","components":[{"type":"Probe","button":"@A"}],"children":[{"name":"A"}]})",
         "@: Probe.button: the object at @A has no component of the wanted type"},
        {R"({"name":"T","components":[{"type":"Probe","button":"A"}]})",
         "@: Probe.button: expected a reference"},
        {R"({"name":"T","children":[{"name":"A","components":[{"type":"Probe","count":"7"}]}]})",
         "@A: Probe.count: expected a whole number"},
        {R"({"name":"T","components":[{"type":"Probe","colour":1}]})",
         "@: Probe.colour: Probe has no such field"},
        {R"({"name":"T","components":[{"type":"Button","onClick":[{"target":"@","component":"Probe","method":"Gone"}]}]})",
         "@: Button.onClick: [0].method: Probe has no bindable method \"Gone\""},
        {R"({"name":"T","components":[{"type":"Button","onClick":[{"target":"@","component":"Probe","method":"HitWith"}]}]})",
         "@: Button.onClick: [0].argument: Probe.HitWith needs an argument"},
        {R"({"name":"T","components":[{"type":"Button","onClick":[{"target":"@","component":"Probe","method":"Hit"}]}]})",
         "@: Button.onClick: [0].target: the object at @ has no component of the wanted type"},
        {R"({"name":"T","rect":{"pivot":[1]}})", "@: rect.pivot: expected 2 numbers"},
        {R"({"name":"T","size":3})", "@: size: unknown member"},
        {R"({"name":"T","children":[{"active":true}]})", "@[0]: name: missing"},
        {R"({"name":"T","children":[{"template":"Loop"}]})", "includes itself"},
        {R"({"name":"T","children":[{"template":"../../etc/passwd"}]})", "is not a resource path"},
        {R"({"name":"T","children":[{"template":"Absent"}]})", "template \"Absent\" not found"},
        {R"({"name":"T", "children": [)", "T.json: "},
    };
    for (const Case& c : cases) {
        // The same name is used for every case, so the cache has to be emptied after writing, or a
        // result from an earlier round could be returned for the new text.
        Write("T", c.text);
        Write("Loop", R"({"name":"Loop","children":[{"template":"Loop"}]})");
        Templates::ClearCache();
        errors_.clear();
        const int before = RootCount();
        EXPECT_EQ(Instantiate("T"), nullptr) << c.text;
        EXPECT_EQ(RootCount(), before) << c.text;
        // Exactly one message for each failure. A fault in a nested template must not be logged
        // once for the inner file and again for the outer one.
        ASSERT_EQ(errors_.size(), 1u) << c.text;
        // The template asked for is named in every case, including those where the trouble starts
        // with another template it refers to.
        EXPECT_NE(errors_[0].find("T.json"), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find(c.wanted), std::string::npos) << c.text << "\n gave: " << errors_[0];
    }
}

// Every value of the fixture, replaced in turn by values of every wrong kind, gives an error or a
// working object: never a crash, never half a tree left behind.
TEST_F(TemplateTest, FuzzingEveryFieldGivesAnErrorOrADefault) {
    const Json fixture = Json::parse(kPopup);
    std::vector<Json::json_pointer> pointers;
    // The walk calls itself for nested values, which a plain lambda held in an auto variable could
    // not do by name, so it is stored in a std::function.
    std::function<void(const Json&, const Json::json_pointer&)> walk = [&](const Json& j,
                                                                           const Json::json_pointer& at) {
        // Objects and arrays are noted as well as single values, so whole components, child lists
        // and poses are replaced too.
        pointers.push_back(at);
        if (j.is_object()) {
            for (const auto& [key, value] : j.items()) walk(value, at / key);
        } else if (j.is_array()) {
            for (std::size_t i = 0; i < j.size(); ++i) walk(j[i], at / i);
        }
    };
    walk(fixture, Json::json_pointer());
    // Some of these have the right form but a bad value: "@Nope" is a reference without an object,
    // 4294967296 is 2 to the power of 32 and too large for a 32-bit integer, and 1e39 is beyond
    // the largest float, which is about 3.4e38.
    const Json corruptions[] = {nullptr,
                                "x",
                                "@Nope",
                                "#ZZ",
                                -1,
                                4294967296.0,
                                1e39,
                                0.5,
                                true,
                                Json::array(),
                                Json::array({1, "a"}),
                                Json::object(),
                                Json::object({{"q", 1}})};
    int failures = 0;
    int successes = 0;
    for (const auto& pointer : pointers) {
        // The empty pointer stands for the whole document, which is not a field.
        if (pointer.empty()) continue;
        for (const Json& bad : corruptions) {
            // Each try changes one place in a new copy, so a failure can be traced to one value.
            Json doc = fixture;
            doc[pointer] = bad;
            std::string error;
            const int before = RootCount();
            auto data = Templates::FromJson(doc, "Popup.json", &error);
            // The same error string serves both stages. If the data is already refused, nothing is
            // built and the message from reading it stays.
            GameObject* made = data ? Instantiate(*data, nullptr, &error) : nullptr;
            if (made == nullptr) {
                ++failures;
                // rfind with start position 0 matches only at the beginning, so the message has to
                // open with the file name.
                EXPECT_EQ(error.rfind("Popup.json", 0), 0u)
                    << pointer.to_string() << " = " << bad.dump() << ": " << error;
                EXPECT_EQ(RootCount(), before) << pointer.to_string();
            } else {
                ++successes;
                DestroyImmediate(made);
            }
        }
    }
    // Both outcomes must occur, or the loop would have exercised just one of its branches.
    EXPECT_GT(failures, 0);
    EXPECT_GT(successes, 0);
    // Cut short at every point, the file is an error, not a crash.
    const std::string text = kPopup;
    // Tries every seventh length, starting with empty text. The full length is never reached, so
    // at least the closing brace is missing each time.
    for (std::size_t n = 0; n < text.size(); n += 7) {
        std::string error;
        EXPECT_EQ(Templates::Parse(text.substr(0, n), "Popup.json", &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace

// Fields kept in a class that is not a component, behind different bases in the two component classes one
// registered type makes by turns: its place in a component depends on the component's class.
namespace {
struct TallyFields {
    virtual ~TallyFields() = default;
    int count = 0;
    std::string label;
    TAPCAST_FIELDS(TallyFields, reflect::NoBase, count, label)
};
struct TallyPadding {
    virtual ~TallyPadding() = default;
    // In FarTally these numbers lie in front of the fields. A write that used the distance
    // measured in NearTally would land in this part, and changed values would give it away.
    double pad[3] = {1.0, 2.0, 3.0};
};
class NearTally : public Component, public TallyFields {};
class FarTally : public Component, public TallyPadding, public TallyFields {};
}  // namespace

// A template entry builds its components' values into the class its type names, wherever that class lies
// in each component built, also when one type makes components of different classes in turn.
TEST_F(TemplateTest, ValuesLandInTheirClassWhicheverComponentClassATypeMakes) {
    // Static so that the function below can count its calls without capturing anything.
    static int made = 0;
    reflect::ComponentType type;
    type.name = "TurnTally";
    // The registered type is the class that holds the fields, not a component class, so nothing
    // here says which component add will return.
    type.type = std::type_index(typeid(TallyFields));
    type.fields = &TallyFields::StaticTypeInfo();
    type.add = [](GameObject& go) -> Component* {
        // Every third call makes a near component. Two calls per build over four builds give near,
        // far; far, near; far, far; near, far, so both entries meet both classes. Taking turns
        // strictly would give each entry the same class every time.
        if (made++ % 3 == 0) return go.AddComponent<NearTally>();
        return go.AddComponent<FarTally>();
    };
    // The cast is made anew for each component, because the distance from the component to its
    // fields differs between the two classes.
    type.self = [](Component* c) -> void* { return dynamic_cast<TallyFields*>(c); };
    reflect::ComponentRegistry::Add(type);
    Write("Tallies",
          R"({"name": "Tallies", "components": [{"type": "TurnTally", "count": 7, "label": "root"}],
        "children": [{"name": "Row", "components": [{"type": "TurnTally", "count": 9, "label": "row"}]}]})");
    // The pattern of near and far depends on the count starting from zero at the first build.
    made = 0;
    // Whether the root's and the row's entries met a near and a far component.
    bool met[2][2] = {};
    for (int build = 0; build < 4; ++build) {
        GameObject* root = Instantiate("Tallies");
        ASSERT_NE(root, nullptr) << (errors_.empty() ? "" : errors_[0]);
        GameObject* row = root->transform()->Find("Row")->gameObject();
        for (const auto& [entry, go, count, label] :
             {std::tuple{0, root, 7, "root"}, std::tuple{1, row, 9, "row"}}) {
            // The first index is the template entry, 0 for the root and 1 for the row. The second
            // is 0 for a near component and 1 for a far one.
            met[entry][go->GetComponent<NearTally>() != nullptr ? 0 : 1] = true;
            auto* fields = go->GetComponent<TallyFields>();
            ASSERT_NE(fields, nullptr) << build;
            EXPECT_EQ(fields->count, count) << build;
            EXPECT_EQ(fields->label, label) << build;
            if (auto* far = go->GetComponent<FarTally>()) {
                EXPECT_EQ(far->pad[0], 1.0) << build << ": the padding in front of the fields is untouched";
                EXPECT_EQ(far->pad[2], 3.0) << build;
            }
        }
        DestroyImmediate(root);
    }
    // Four builds with two entries each: add runs once per entry and never just to try a type out.
    EXPECT_EQ(made, 8);
    EXPECT_TRUE(met[0][0] && met[0][1] && met[1][0] && met[1][1]) << "each entry built both classes";
}

// Objects made under a tree while it is being destroyed, from its own OnDisable or OnDestroy: they go with
// the tree, and their components get the same hooks as the tree's (OnDisable for those woken, then
// OnDestroy), after the ones already under way. A component added to a dying object, or an object moved under
// one, is refused and leaves nothing behind.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ObjectStore.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60;

// Outlives every case: the objects a case leaves are destroyed after it, and log then.
std::vector<std::string> g_log;

// Writes its object's name into the log on each hook it is given.
class Recorder : public Component {
  public:
    void Awake() override { g_log.push_back("awake " + name()); }
    void OnEnable() override { g_log.push_back("enable " + name()); }
    void Update() override { g_log.push_back("update " + name()); }
    void OnDisable() override { g_log.push_back("disable " + name()); }
    void OnDestroy() override { g_log.push_back("destroy " + name()); }
};

GameObject* Made(const std::string& name, GameObject* parent) {
    GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
    go->AddComponent<Recorder>();
    return go;
}

enum class Hook { OnDisable, OnDestroy };

// The objects the last Maker made; they outlive it.
Ref<GameObject> g_late, g_lateChild;

// From one of its hooks, makes "late" (with a child "late-child") under the target; optionally moves "late"
// out to the scene's roots at once.
class Maker : public Component {
  public:
    Hook when = Hook::OnDisable;
    Ref<GameObject> target;
    bool moveOut = false;

    void OnDisable() override {
        if (when == Hook::OnDisable) Make();
    }
    void OnDestroy() override {
        if (when == Hook::OnDestroy) Make();
    }

  private:
    void Make() {
        g_late = Made("late", target.get());
        g_lateChild = Made("late-child", g_late.get());
        if (moveOut) g_late->transform()->SetParent(nullptr);
    }
};

// Destroys its target at once from its Update.
class Killer : public Component {
  public:
    Ref<GameObject> target;
    void Update() override {
        if (target) DestroyImmediate(target.get());
    }
};

// Destroys another tree at once from its OnDisable (it waits for the destruction under way).
class DestroyerOnDisable : public Component {
  public:
    Ref<GameObject> other;
    void OnDisable() override {
        if (other) DestroyImmediate(other.get());
    }
};

// Counts the components of its kind alive.
class Counted : public Component {
  public:
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

// What AddComponent gave the Refused below.
Component* g_added = nullptr;

// On its OnDisable, tries to add a component to its own dying object and to move an outside object under it.
class Refused : public Component {
  public:
    Ref<GameObject> outsider;
    void OnDisable() override {
        g_added = gameObject()->AddComponent<Counted>();
        outsider->transform()->SetParent(transform());
    }
};

// The late object gets it once made: it gives the late object a component that, as it is disabled, destroys
// the other tree.
class Arm : public Component {
  public:
    Ref<GameObject> other;
    void OnDestroy() override { g_late->AddComponent<DestroyerOnDisable>()->other = other; }
};

struct MadeCase {
    const char* label;
    Hook when;
    int depth;  // where "late" is made: 0 the root being destroyed, 1 its child, 2 its grandchild
    bool moveOut;
};

void PrintTo(const MadeCase& c, std::ostream* os) {
    *os << c.label;
}

class MadeUnderDyingTest : public ::testing::TestWithParam<MadeCase> {};

}  // namespace

TEST_P(MadeUnderDyingTest, ObjectsMadeByTheHooksGoWithTheTreeAndGetTheirHooks) {
    const MadeCase& param = GetParam();
    g_log.clear();
    g_late = g_lateChild = nullptr;
    testsupport::LogCapture capture;
    // root [Recorder, Maker] / mid [Recorder] / leaf [Recorder]
    GameObject* root = Made("root", nullptr);
    GameObject* mid = Made("mid", root);
    GameObject* leaf = Made("leaf", mid);
    GameObject* targets[] = {root, mid, leaf};
    auto* maker = root->AddComponent<Maker>();
    maker->when = param.when;
    maker->target = targets[param.depth];
    maker->moveOut = param.moveOut;
    Runtime::Step(kFrame);
    Ref<GameObject> refs[] = {root, mid, leaf};
    g_log.clear();

    DestroyImmediate(root);

    const std::vector<std::string> made = {"awake late", "enable late", "awake late-child",
                                           "enable late-child"};
    std::vector<std::string> expected;
    if (param.when == Hook::OnDisable) {
        expected = {"disable root"};
        expected.insert(expected.end(), made.begin(), made.end());
        expected.insert(expected.end(), {"disable mid", "disable leaf"});
        if (!param.moveOut) expected.insert(expected.end(), {"disable late", "disable late-child"});
        expected.insert(expected.end(), {"destroy root", "destroy mid", "destroy leaf"});
        if (!param.moveOut) expected.insert(expected.end(), {"destroy late", "destroy late-child"});
    } else {
        expected = {"disable root", "disable mid", "disable leaf", "destroy root"};
        expected.insert(expected.end(), made.begin(), made.end());
        expected.insert(expected.end(), {"destroy mid", "destroy leaf"});
        if (!param.moveOut)
            expected.insert(expected.end(),
                            {"disable late", "disable late-child", "destroy late", "destroy late-child"});
    }
    EXPECT_EQ(g_log, expected);
    for (const auto& r : refs) EXPECT_FALSE(r);
    EXPECT_EQ(static_cast<bool>(g_late), param.moveOut);
    EXPECT_EQ(static_cast<bool>(g_lateChild), param.moveOut);
    EXPECT_TRUE(capture.Has(LogType::Warning, "Creating 'late' under '"));
    EXPECT_EQ(capture.Count(LogType::Error), 0);

    // What was moved out lives on as a root and keeps being called; what went is called no more.
    g_log.clear();
    Runtime::Step(kFrame);
    EXPECT_EQ(ObjectStore::OrderProblemsForTests(), "");
    if (param.moveOut) {
        ASSERT_TRUE(g_late);
        EXPECT_EQ(g_late->transform()->parent(), nullptr);
        EXPECT_EQ(g_log, (std::vector<std::string>{"update late", "update late-child"}));
        DestroyImmediate(g_late.get());
    } else {
        EXPECT_TRUE(g_log.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(ObjectStoreMadeUnderDying, MadeUnderDyingTest,
                         ::testing::Values(MadeCase{"OnDisableUnderRoot", Hook::OnDisable, 0, false},
                                           MadeCase{"OnDisableUnderChild", Hook::OnDisable, 1, false},
                                           MadeCase{"OnDisableUnderGrandchild", Hook::OnDisable, 2, false},
                                           MadeCase{"OnDestroyUnderRoot", Hook::OnDestroy, 0, false},
                                           MadeCase{"OnDestroyUnderChild", Hook::OnDestroy, 1, false},
                                           MadeCase{"OnDestroyUnderGrandchild", Hook::OnDestroy, 2, false},
                                           MadeCase{"OnDisableThenMovedOut", Hook::OnDisable, 1, true},
                                           MadeCase{"OnDestroyThenMovedOut", Hook::OnDestroy, 2, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// Destroyed from inside a frame, a tree whose hooks make an object under it that, going, destroys another
// tree: the first tree goes whole with the late object, then the other tree, each with its hooks.
TEST(ObjectStoreMadeUnderDying, ATreeDestroyedFromAFrameTakesTheLateObjectAndThenTheTreeItDestroys) {
    g_log.clear();
    g_late = g_lateChild = nullptr;
    GameObject* other = Made("other", nullptr);
    Made("other-child", other);
    GameObject* root = Made("root", nullptr);
    GameObject* mid = Made("mid", root);
    auto* maker = root->AddComponent<Maker>();
    maker->when = Hook::OnDestroy;
    maker->target = mid;
    GameObject* killer = GameObject::Create("killer");
    Runtime::Step(kFrame);  // everything starts before the killer is armed
    killer->AddComponent<Killer>()->target = root;
    Ref<GameObject> otherRef = other;
    root->AddComponent<Arm>()->other = other;
    g_log.clear();

    Runtime::Step(kFrame);

    const std::vector<std::string> expected = {
        "update other",  "update other-child",  "update root",       "update mid",
        "disable root",  "disable mid",         "destroy root",      "awake late",
        "enable late",   "awake late-child",    "enable late-child", "destroy mid",
        "disable late",  "disable late-child",  "destroy late",      "destroy late-child",
        "disable other", "disable other-child", "destroy other",     "destroy other-child"};
    EXPECT_EQ(g_log, expected);
    EXPECT_FALSE(g_late);
    EXPECT_FALSE(g_lateChild);
    EXPECT_FALSE(otherRef);
    EXPECT_EQ(ObjectStore::OrderProblemsForTests(), "");
    DestroyImmediate(killer);
}

// A component offered to a dying object is refused and freed; an object moved under one stays where it was.
TEST(ObjectStoreMadeUnderDying, WhatIsRefusedByADyingObjectLeavesNothingBehind) {
    g_log.clear();
    g_added = nullptr;
    testsupport::LogCapture capture;
    Counted::alive = 0;
    GameObject* root = Made("root", nullptr);
    GameObject* outsider = Made("outsider", nullptr);
    auto* refused = root->AddComponent<Refused>();
    refused->outsider = outsider;
    Runtime::Step(kFrame);
    g_log.clear();

    DestroyImmediate(root);

    EXPECT_EQ(g_added, nullptr);
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"disable root", "destroy root"}));
    EXPECT_TRUE(capture.Has(LogType::Error, "Can't add a component to 'root'"));
    EXPECT_TRUE(capture.Has(LogType::Error, "Can't move 'outsider'"));
    Ref<GameObject> outsiderRef = outsider;
    ASSERT_TRUE(outsiderRef);
    EXPECT_EQ(outsider->transform()->parent(), nullptr);
    g_log.clear();
    Runtime::Step(kFrame);
    EXPECT_EQ(g_log, (std::vector<std::string>{"update outsider"}));
    DestroyImmediate(outsider);
}

// Dropping a scene and listing objects into a long list: the hooks of a dropped scene run root by root (every
// OnDisable of a root's tree, then every OnDestroy), what it held reads as dead, and the frame's list stays
// in hierarchy order however many objects come in at the front, middle or end of a long list.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ObjectStore.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60;

// Writes its object's name into the log on each hook it is given.
class Recorder : public Component {
  public:
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void Update() override { log_->push_back("update " + name()); }
    void OnDisable() override { log_->push_back("disable " + name()); }
    void OnDestroy() override { log_->push_back("destroy " + name()); }

  private:
    std::vector<std::string>* log_;
};

// Outlives every case: the objects a case leaves are destroyed after it, and log then.
std::vector<std::string> g_log;

GameObject* Made(const std::string& name, GameObject* parent, std::vector<std::string>* log) {
    GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
    go->AddComponent(std::make_unique<Recorder>(log));
    return go;
}

// The names the frame's Updates should visit: a walk of the tree from the given roots.
void WalkNames(GameObject* go, std::vector<std::string>& out) {
    out.push_back("update " + go->name());
    for (int i = 0; i < go->childCount(); ++i) WalkNames(go->GetChild(i), out);
}

}  // namespace

TEST(ObjectStoreDrop, ADroppedSceneGoesRootByRootAndLeavesOnlyDeadReferences) {
    std::vector<std::string>& log = g_log;
    log.clear();
    const int old = ObjectStore::BeginScene("old", -1);
    GameObject* first = Made("first", nullptr, &log);
    GameObject* inner = Made("inner", first, &log);
    Made("deep", inner, &log);
    GameObject* second = Made("second", nullptr, &log);
    GameObject* sleeping = Made("sleeping", second, &log);
    sleeping->SetActive(false);  // never live again: it gets OnDestroy, no second OnDisable
    std::vector<Ref<GameObject>> held = {first, inner, second, sleeping};
    Ref<Component> heldComponent = inner->GetComponent<Recorder>();
    Runtime::Step(kFrame);
    Runtime::Step(kFrame);

    ObjectStore::BeginScene("new", -1);
    Made("kept", nullptr, &log);
    Runtime::Step(kFrame);
    log.clear();
    ObjectStore::DropScene(old);
    EXPECT_EQ(log, (std::vector<std::string>{"disable first", "disable inner", "disable deep",
                                             "destroy first", "destroy inner", "destroy deep",
                                             "disable second", "destroy second", "destroy sleeping"}));
    for (const Ref<GameObject>& ref : held) EXPECT_FALSE(ref.alive());
    EXPECT_FALSE(heldComponent.alive());
    EXPECT_EQ(ObjectStore::FindScene(old), nullptr);
    EXPECT_EQ(ObjectStore::OrderProblemsForTests(), "");

    log.clear();
    Runtime::Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"update kept"}));
    EXPECT_EQ(ObjectStore::OrderProblemsForTests(), "");
}

namespace {

// Builds a tree of the given width and depth below parent, each object with a Recorder; names in walk order.
void MadeTree(const std::string& name, GameObject* parent, int width, int depth,
              std::vector<std::string>* log, std::vector<Ref<GameObject>>& made) {
    GameObject* go = Made(name, parent, log);
    made.emplace_back(go);
    if (depth == 0) return;
    for (int i = 0; i < width; ++i) MadeTree(name + "." + std::to_string(i), go, width, depth - 1, log, made);
}

// As it is destroyed, makes an object under its own (dying) object and destroys a living one outside the
// tree: the tree being freed no longer matches what its destruction collected.
class Reshaper : public Component {
  public:
    Reshaper(std::vector<std::string>* log, Ref<GameObject> outside) : log_(log), outside_(outside) {}
    void OnDestroy() override {
        log_->push_back("reshape " + name());
        made = GameObject::Create("late", transform());
        DestroyImmediate(outside_.get());
    }
    static inline Ref<GameObject> made;

  private:
    std::vector<std::string>* log_;
    Ref<GameObject> outside_;
};

}  // namespace

// Trees narrow and wide, shallow and deep, destroyed at once: every OnDisable in hierarchy order, then every
// OnDestroy, and nothing of the tree left; a hook that reshapes the tree while it goes changes none of that,
// and what it asked for happens once the tree is gone.
TEST(ObjectStoreDrop, TreesOfEveryShapeGoInHierarchyOrderWhateverTheirHooksDo) {
    struct Shape {
        int width;
        int depth;
        bool reshaped;
    };
    const Shape shapes[] = {{0, 0, false}, {1, 12, false}, {20, 1, false}, {3, 4, false},
                            {9, 2, false}, {2, 6, true},   {40, 1, true}};
    std::vector<std::string>& log = g_log;
    for (const Shape& shape : shapes) {
        const std::string label = std::to_string(shape.width) + "x" + std::to_string(shape.depth) +
                                  (shape.reshaped ? " reshaped" : "");
        log.clear();
        GameObject* outside = Made("outside", nullptr, &log);
        std::vector<Ref<GameObject>> tree;
        MadeTree("t", nullptr, shape.width, shape.depth, &log, tree);
        if (shape.reshaped) {
            GameObject* middle = tree[tree.size() / 2].get();
            middle->AddComponent(std::make_unique<Reshaper>(&log, Ref<GameObject>(outside)));
        }
        Runtime::Step(kFrame);
        std::vector<std::string> expected;
        for (const Ref<GameObject>& go : tree) expected.push_back("disable " + go->name());
        for (std::size_t i = 0; i < tree.size(); ++i) {
            expected.push_back("destroy " + tree[i]->name());
            if (shape.reshaped && i == tree.size() / 2) expected.push_back("reshape " + tree[i]->name());
        }
        if (shape.reshaped) expected.insert(expected.end(), {"disable outside", "destroy outside"});
        log.clear();
        DestroyImmediate(tree.front().get());

        for (const Ref<GameObject>& go : tree) EXPECT_FALSE(go.alive()) << label;
        EXPECT_EQ(log, expected) << label;
        if (shape.reshaped) {
            EXPECT_FALSE(Reshaper::made.alive()) << label;
        } else {
            EXPECT_TRUE(Ref<GameObject>(outside).alive()) << label;
            DestroyImmediate(outside);
        }
        EXPECT_EQ(ObjectStore::OrderProblemsForTests(), "") << label;
    }
}

// Blocks far bigger than the room left between entries come in at the front, in the middle and at the end of
// a long list, some between frames and some together; objects also go. After each round the frame calls every
// Update in hierarchy order and the list matches a walk of the tree.
TEST(ObjectStoreDrop, BlocksListedIntoALongListKeepHierarchyOrder) {
    std::vector<std::string>& log = g_log;
    log.clear();
    std::vector<GameObject*> row;
    for (int i = 0; i < 300; ++i) row.push_back(Made("row" + std::to_string(i), nullptr, &log));
    Runtime::Step(kFrame);
    ASSERT_EQ(ObjectStore::OrderProblemsForTests(), "");

    struct Round {
        std::vector<int> under;  // the rows that get a block of children this round
        int size;                // children in each block
        bool frameBetween;       // a frame after each block, or all of them before one frame
    };
    const std::vector<Round> rounds = {
        {{0}, 40, true},        {{299}, 40, true},          {{150}, 120, true},
        {{1, 2, 3}, 30, false}, {{10, 200, 298}, 25, true}, {{0, 0, 0}, 60, false},
        {{75, 76}, 200, true},
    };
    int made = 0;
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        for (int at : rounds[r].under) {
            GameObject* parent = row[static_cast<std::size_t>(at)];
            GameObject* block = Made("block" + std::to_string(made++), parent, &log);
            block->transform()->SetSiblingIndex(0);
            for (int i = 0; i < rounds[r].size; ++i) Made("item" + std::to_string(made++), block, &log);
            if (rounds[r].frameBetween) {
                Runtime::Step(kFrame);
                ASSERT_EQ(ObjectStore::OrderProblemsForTests(), "") << "round " << r;
            }
        }
        if (r % 2 == 1) {
            // The first block under a row goes again, leaving room where it was.
            GameObject* parent = row[static_cast<std::size_t>(rounds[r].under.front())];
            if (parent->childCount() > 0) DestroyImmediate(parent->GetChild(0));
        }
        Runtime::Step(kFrame);  // the new ones start
        log.clear();
        Runtime::Step(kFrame);
        std::vector<std::string> expected;
        for (GameObject* go : row) WalkNames(go, expected);
        EXPECT_EQ(log, expected) << "round " << r;
        ASSERT_EQ(ObjectStore::OrderProblemsForTests(), "") << "round " << r;
    }
}

// A panel in the middle of a long list fills its rows again each time it shows: the old rows are destroyed at
// the end of the frame and the new ones made behind them meanwhile, so each round lists the new rows while
// the old ones still stand, and the old rows' room is left just before the next round's. The frame calls the
// rows of the round, in order, between the objects around the panel.
TEST(ObjectStoreDrop, RowsMadeBehindTheRowsTheyReplaceKeepHierarchyOrder) {
    std::vector<std::string>& log = g_log;
    log.clear();
    std::vector<GameObject*> row;
    for (int i = 0; i < 120; ++i) row.push_back(Made("before" + std::to_string(i), nullptr, &log));
    GameObject* panel = Made("panel", nullptr, &log);
    row.push_back(panel);
    for (int i = 0; i < 120; ++i) row.push_back(Made("after" + std::to_string(i), nullptr, &log));
    Runtime::Step(kFrame);
    int made = 0;
    for (int round = 0; round < 8; ++round) {
        for (int i = 0; i < panel->childCount(); ++i) Destroy(panel->GetChild(i));
        // Rounds of different sizes, so that the room the old rows leave is sometimes too small.
        const int rows = round % 3 == 2 ? 30 : 12;
        for (int i = 0; i < rows; ++i) {
            GameObject* r = Made("row" + std::to_string(made++), panel, &log);
            Made("label" + std::to_string(made++), r, &log);
        }
        Runtime::Step(kFrame);  // lists the new rows, starts them, and the old ones go at its end
        ASSERT_EQ(ObjectStore::OrderProblemsForTests(), "") << "round " << round;
        log.clear();
        Runtime::Step(kFrame);
        std::vector<std::string> expected;
        for (GameObject* go : row) WalkNames(go, expected);
        EXPECT_EQ(log, expected) << "round " << round;
        EXPECT_EQ(panel->childCount(), rows);
        ASSERT_EQ(ObjectStore::OrderProblemsForTests(), "") << "round " << round;
    }
}

namespace {

class Counter : public Component {
  public:
    void Update() override { ++updates; }
    int updates = 0;
};
// Has no frame hooks of its own.
class Still : public Component {};

bool InLane(const Component* c, int hook) {
    const auto& members = ObjectStore::LaneFor(hook).components;
    return std::find(members.begin(), members.end(), c) != members.end();
}

}  // namespace

// Once a component of a class shows the class has no Update of its own, the components of that class made
// later never join the Update lane, while a class with its own Update keeps being called.
TEST(ObjectStoreDrop, AClassFoundWithoutAHookLeavesItsLaterComponentsOutOfThatLane) {
    GameObject* first = GameObject::Create("first");
    Still* firstStill = first->AddComponent<Still>();
    first->AddComponent<Counter>();
    Runtime::Step(kFrame);
    Runtime::Step(kFrame);
    EXPECT_FALSE(InLane(firstStill, 1));

    GameObject* later = GameObject::Create("later");
    Still* laterStill = later->AddComponent<Still>();
    Counter* laterCounter = later->AddComponent<Counter>();
    EXPECT_EQ(ObjectStore::OrderProblemsForTests(), "");
    EXPECT_FALSE(InLane(laterStill, 1));
    EXPECT_TRUE(InLane(laterCounter, 1));
    Runtime::Step(kFrame);
    Runtime::Step(kFrame);
    EXPECT_EQ(laterCounter->updates, 2);  // started in the first of the two frames and called in each
    EXPECT_EQ(ObjectStore::OrderProblemsForTests(), "");
}

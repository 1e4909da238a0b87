// The frame calls components in hierarchy order, and a seeded game replays only while that order is exactly
// what a walk of the whole tree gives. The store keeps its list by listing again only what changed; here
// objects are built, destroyed, moved and reordered at random, between frames and from inside them, and
// the list is compared with a whole walk after every batch.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ObjectStore.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"

using namespace engine;

namespace {

class Shaker;

// The objects the changes pick from, and the dice.
struct World {
    std::mt19937 rng;
    std::vector<Ref<GameObject>> objects;

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    GameObject* Any() {
        std::erase_if(objects, [](const Ref<GameObject>& o) { return !o || o->isDestroyPending(); });
        return objects.empty()
                   ? nullptr
                   : objects[static_cast<std::size_t>(Pick(static_cast<int>(objects.size())))].get();
    }

    void Change();
};

World* g_world = nullptr;

// Takes frame calls of its own.
class Ticker : public Component {
  public:
    void Update() override { ++ticks; }
    int ticks = 0;
};
class LateTicker : public Component {
  public:
    void LateUpdate() override { ++ticks; }
    int ticks = 0;
};
// Takes none: found out on its first frame.
class Quiet : public Component {};
// Changes the tree from inside the frame, while the lists are walked.
class Shaker : public Component {
  public:
    void Update() override {
        if (g_world && g_world->Pick(4) == 0) g_world->Change();
    }
};

void World::Change() {
    GameObject* target = Any();
    switch (Pick(11)) {
        case 0:
        case 1: {
            GameObject* parent = Pick(4) == 0 ? nullptr : target;
            GameObject* made = GameObject::Create(
                "made", parent && !parent->isDestroyPending() ? parent->transform() : nullptr);
            if (Pick(3) != 0) made->AddComponent<Ticker>();
            if (Pick(3) == 0) made->AddComponent<Quiet>();
            objects.emplace_back(made);
            break;
        }
        case 2:
            if (target) {
                switch (Pick(4)) {
                    case 0:
                        target->AddComponent<Ticker>();
                        break;
                    case 1:
                        target->AddComponent<LateTicker>();
                        break;
                    case 2:
                        target->AddComponent<Quiet>();
                        break;
                    default:
                        target->AddComponent<Shaker>();
                        break;
                }
            }
            break;
        case 3:
            if (target && Pick(3) == 0) DestroyImmediate(target);
            break;
        case 4:
            if (target && Pick(2) == 0) Destroy(target);
            break;
        case 5:
            if (target) {
                const auto all = target->GetAllComponents();
                if (all.size() > 1)
                    DestroyImmediate(
                        all[static_cast<std::size_t>(Pick(static_cast<int>(all.size()) - 1) + 1)]);
            }
            break;
        case 6: {
            GameObject* other = Any();
            if (target && other && !other->transform()->IsChildOf(target->transform())) {
                target->transform()->SetParent(other->transform());
            }
            break;
        }
        case 7:
            if (target) target->transform()->SetParent(nullptr);
            break;
        case 8:
            if (target) target->transform()->SetSiblingIndex(Pick(4));
            break;
        case 9:
            if (target && Pick(4) == 0) DontDestroyOnLoad(target);
            break;
        default:
            if (target) target->SetActive(!target->activeSelf());
            break;
    }
}

class ObjectStoreOrderTest : public ::testing::TestWithParam<unsigned> {
  protected:
    void TearDown() override { g_world = nullptr; }
};

}  // namespace

TEST_P(ObjectStoreOrderTest, TheListStaysInWalkOrderThroughRandomChanges) {
    World world{std::mt19937(GetParam()), {}};
    g_world = &world;
    for (int i = 0; i < 12; ++i) {
        GameObject* go = GameObject::Create("seed");
        go->AddComponent<Ticker>();
        world.objects.emplace_back(go);
    }
    ASSERT_EQ(ObjectStore::OrderProblemsForTests(), "");
    for (int step = 0; step < 400; ++step) {
        // Several changes at once, so that a safe point lists many objects again together.
        const int batch = 1 + world.Pick(6);
        for (int i = 0; i < batch; ++i) world.Change();
        if (world.Pick(3) == 0) {
            Runtime::Step(1.0 / 60);
        } else if (world.Pick(40) == 0) {
            // A scene begun on top; new roots land in it, before the persistent ones.
            ObjectStore::BeginScene("more", -1);
        }
        ASSERT_EQ(ObjectStore::OrderProblemsForTests(), "") << "seed " << GetParam() << ", step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ObjectStoreOrderTest, ::testing::Values(1u, 2u, 3u, 11u, 42u, 2026u));

namespace {

// Writes its object's name into the list on every Update, so a case sees the order of the frame's calls.
class Caller : public Component {
  public:
    explicit Caller(std::vector<std::string>* calls) : calls_(calls) {}
    void Update() override { calls_->push_back(name()); }

  private:
    std::vector<std::string>* calls_;
};

}  // namespace

// The frame calls follow the list: a component moved ahead of another in the tree is called before it.
TEST(ObjectStoreOrder, AMovedObjectIsCalledInItsNewPlace) {
    std::vector<std::string> calls;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c", b->transform());
    for (GameObject* go : {a, b, c}) go->AddComponent(std::make_unique<Caller>(&calls));
    Runtime::Step(1.0 / 60);
    Runtime::Step(1.0 / 60);
    calls.clear();
    b->transform()->SetSiblingIndex(0);
    c->transform()->SetParent(nullptr);
    Runtime::Step(1.0 / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(ObjectStore::OrderProblemsForTests(), "");
}

// Listing again stops where the places stop moving: an object made in front takes the room one destroyed
// behind it left, a moved one the room it left itself, and what comes after keeps its calls and its order.
TEST(ObjectStoreOrder, ObjectsBehindAChangeKeepTheirPlaceAndTheirCalls) {
    std::vector<std::string> calls;
    std::vector<GameObject*> row;
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
        row.push_back(GameObject::Create(name));
        row.back()->AddComponent(std::make_unique<Caller>(&calls));
    }
    Runtime::Step(1.0 / 60);
    DestroyImmediate(row[3]);  // "d" leaves a gap
    GameObject* made = GameObject::Create("a1", row[0]->transform());
    made->AddComponent(std::make_unique<Caller>(&calls));
    EXPECT_EQ(ObjectStore::OrderProblemsForTests(), "");
    row[4]->transform()->SetParent(row[1]->transform());  // "e" moves ahead, under "b"
    EXPECT_EQ(ObjectStore::OrderProblemsForTests(), "");
    Runtime::Step(1.0 / 60);
    calls.clear();
    Runtime::Step(1.0 / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a1", "b", "e", "c", "f"}));
    EXPECT_EQ(ObjectStore::OrderProblemsForTests(), "");
}

// An object waiting to be listed again with its subtree takes in what is made or moved below it before the
// list is brought up to date (a template's objects come in with its root); one waiting with its own
// components only still lists a child made under it, and what leaves the subtree is listed at its new place.
TEST(ObjectStoreOrder, ChangesInsideAWaitingSubtreeComeInWithIt) {
    std::vector<std::string> calls;
    GameObject* first = GameObject::Create("first");
    GameObject* last = GameObject::Create("last");
    GameObject* kept = GameObject::Create("kept", first->transform());
    for (GameObject* go : {first, last, kept}) go->AddComponent(std::make_unique<Caller>(&calls));
    Runtime::Step(1.0 / 60);
    EXPECT_EQ(ObjectStore::OrderProblemsForTests(), "");

    GameObject* root = GameObject::Create("root");
    root->transform()->SetSiblingIndex(1);  // between "first" and "last"
    GameObject* child = GameObject::Create("child", root->transform());
    GameObject* grandchild = GameObject::Create("grandchild", child->transform());
    for (GameObject* go : {root, child, grandchild}) go->AddComponent(std::make_unique<Caller>(&calls));
    kept->transform()->SetParent(child->transform());                   // a listed object moves into it
    grandchild->transform()->SetParent(last->transform());              // and one made in it moves out
    first->AddComponent(std::make_unique<Caller>(&calls));              // "first" waits with its components
    GameObject* late = GameObject::Create("late", first->transform());  // and gets a child meanwhile
    late->AddComponent(std::make_unique<Caller>(&calls));
    EXPECT_EQ(ObjectStore::OrderProblemsForTests(), "");

    Runtime::Step(1.0 / 60);
    calls.clear();
    Runtime::Step(1.0 / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "late", "root", "child", "kept", "last",
                                               "grandchild"}));
    EXPECT_EQ(ObjectStore::OrderProblemsForTests(), "");
}

namespace {

// Destroys the listed objects at once from its own Update, while the frame walks the lane.
class Remover : public Component {
  public:
    void Update() override {
        for (auto& target : targets) DestroyImmediate(target.get());
        targets.clear();
    }
    std::vector<Ref<GameObject>> targets;
};

}  // namespace

// Components that go leave nulls in the lanes, and past a share of them the lanes are closed up at the next
// look, whether they went between frames or from inside the frame's own walk (when the lanes are not looked
// at); either way the survivors are called once each, in order, in that frame and the ones after it.
TEST(ObjectStoreOrder, LanesClosedUpAfterManyLeaveStillCallTheSurvivorsInOrder) {
    for (const bool fromAHook : {false, true}) {
        SCOPED_TRACE(fromAHook ? "destroyed from a hook" : "destroyed between frames");
        std::vector<std::string> calls;
        GameObject* row = GameObject::Create("row");
        auto* remover = row->AddComponent<Remover>();
        std::vector<GameObject*> children;
        std::vector<std::string> survivors;
        for (int i = 0; i < 400; ++i) {
            children.push_back(GameObject::Create("n" + std::to_string(i), row->transform()));
            children.back()->AddComponent(std::make_unique<Caller>(&calls));
            if (i % 4 == 0) survivors.push_back(children.back()->name());
        }
        Runtime::Step(1.0 / 60);
        Runtime::Step(1.0 / 60);
        ASSERT_EQ(calls.size(), 2 * children.size());
        calls.clear();
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (i % 4 == 0) continue;
            if (fromAHook) {
                remover->targets.emplace_back(children[i]);
            } else {
                DestroyImmediate(children[i]);
            }
        }
        for (int frame = 0; frame < 3; ++frame) {
            Runtime::Step(1.0 / 60);
            EXPECT_EQ(calls, survivors) << "frame " << frame;
            EXPECT_EQ(ObjectStore::OrderProblemsForTests(), "") << "frame " << frame;
            calls.clear();
        }
        DestroyImmediate(row);
    }
}

namespace {

// A frame visits only the runnable components of a lane. Here components wake, sleep, are switched on and
// off and destroyed at random, between frames and from inside their own Update, and each call checks the
// frame against a walk over every component in hierarchy order that reads each one's state as it passes
// it: nothing runnable was passed over since the call before, nothing is called twice or out of order, and
// when the Update calls are over nothing runnable is left behind the last one.
class Napper;

struct Dormitory {
    std::mt19937 rng;
    std::vector<Ref<GameObject>> objects;
    // The Nappers in hierarchy order as the frame began, and where the frame's walk stands in it.
    std::vector<Ref<Napper>> order;
    int walked = -1;
    std::vector<std::string> faults;
    int calls = 0;

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    GameObject* Any();
    Napper* AnyNapper();
    void Snapshot();
    void Change(Napper* caller);
    void Called(Napper* napper);
    void LaneDone();
};

Dormitory* g_dorm = nullptr;

class Napper : public Component {
  public:
    void Start() override { started = true; }
    void Update() override {
        if (g_dorm) g_dorm->Called(this);
    }
    bool Runnable() const { return started && isActiveAndEnabled(); }
    bool started = false;
};

// Looks at the Update walk once it is over: LateUpdate comes after every Update of the frame.
class Closer : public Component {
  public:
    void LateUpdate() override {
        if (g_dorm) g_dorm->LaneDone();
    }
};

GameObject* Dormitory::Any() {
    std::erase_if(objects, [](const Ref<GameObject>& o) { return !o || o->isDestroyPending(); });
    return objects.empty() ? nullptr
                           : objects[static_cast<std::size_t>(Pick(static_cast<int>(objects.size())))].get();
}

Napper* Dormitory::AnyNapper() {
    GameObject* go = Any();
    if (!go) return nullptr;
    const auto nappers = go->GetComponents<Napper>();
    return nappers.empty() ? nullptr
                           : nappers[static_cast<std::size_t>(Pick(static_cast<int>(nappers.size())))];
}

void Dormitory::Snapshot() {
    order.clear();
    walked = -1;
    const auto walk = [this](const auto& self, GameObject* go) -> void {
        for (Napper* n : go->GetComponents<Napper>()) order.emplace_back(n);
        for (int i = 0; i < go->childCount(); ++i) self(self, go->GetChild(i));
    };
    for (auto& root : ObjectStore::ActiveScene().roots) walk(walk, root.get());
}

void Dormitory::Change(Napper* caller) {
    switch (Pick(12)) {
        case 0:
        case 1:
            if (GameObject* go = Any()) go->SetActive(!go->activeSelf());
            break;
        case 2:
        case 3:
        case 4:
            if (Napper* n = AnyNapper()) n->SetEnabled(!n->enabled());
            break;
        case 5:
            // Asleep and awake again inside its own call: it is not called a second time.
            if (caller) {
                caller->SetEnabled(false);
                caller->SetEnabled(true);
            }
            break;
        case 6:
            if (Napper* n = AnyNapper()) DestroyImmediate(n);
            break;
        case 7:
            if (GameObject* go = Any(); go && Pick(3) == 0) DestroyImmediate(go);
            break;
        case 8:
            if (GameObject* go = Any(); go && Pick(3) == 0) Destroy(go);
            break;
        case 9:
        case 10:
            if (GameObject* go = Any()) go->AddComponent<Napper>();
            break;
        default:
            if (GameObject* go = Any()) {
                GameObject* made = GameObject::Create("made", go->transform());
                made->AddComponent<Napper>();
                objects.emplace_back(made);
            }
            break;
    }
}

void Dormitory::Called(Napper* napper) {
    ++calls;
    int at = -1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i].get() == napper) at = static_cast<int>(i);
    }
    if (at < 0) {
        faults.push_back("a component missing from the walk was called");
    } else if (at <= walked) {
        faults.push_back("component " + std::to_string(at) + " was called again or out of order");
    } else {
        for (int j = walked + 1; j < at; ++j) {
            if (order[static_cast<std::size_t>(j)] && order[static_cast<std::size_t>(j)]->Runnable())
                faults.push_back("runnable component " + std::to_string(j) + " was passed over");
        }
        walked = at;
    }
    if (!napper->Runnable()) faults.push_back("a sleeping component was called");
    if (Pick(5) == 0) Change(napper);
}

void Dormitory::LaneDone() {
    for (std::size_t j = static_cast<std::size_t>(walked + 1); j < order.size(); ++j) {
        if (order[j] && order[j]->Runnable())
            faults.push_back("runnable component " + std::to_string(j) + " was left behind the walk");
    }
}

class RunnableListTest : public ::testing::TestWithParam<unsigned> {
  protected:
    void TearDown() override { g_dorm = nullptr; }
};

}  // namespace

TEST_P(RunnableListTest, AFrameCallsWhatAWalkOverEverySlotWouldCall) {
    Dormitory dorm{std::mt19937(GetParam()), {}, {}, -1, {}, 0};
    // Many sleepers to few that run, as hidden popups make it: a tree of a few roots, four levels deep.
    for (int r = 0; r < 4; ++r) {
        GameObject* root = GameObject::Create("root");
        dorm.objects.emplace_back(root);
        for (int i = 0; i < 60; ++i) {
            GameObject* parent =
                dorm.objects[static_cast<std::size_t>(dorm.Pick(static_cast<int>(dorm.objects.size())))]
                    .get();
            GameObject* go = GameObject::Create("sleeper", parent->transform());
            go->AddComponent<Napper>();
            if (dorm.Pick(2) == 0) go->AddComponent<Napper>();
            go->SetActive(dorm.Pick(2) == 0);
            dorm.objects.emplace_back(go);
        }
    }
    GameObject::Create("closer")->AddComponent<Closer>();
    g_dorm = &dorm;
    for (int frame = 0; frame < 300; ++frame) {
        for (int i = dorm.Pick(4); i > 0; --i) dorm.Change(nullptr);
        dorm.Snapshot();
        Runtime::Step(1.0 / 60);
        ASSERT_EQ(dorm.faults, std::vector<std::string>{}) << "seed " << GetParam() << ", frame " << frame;
        ASSERT_EQ(ObjectStore::OrderProblemsForTests(), "") << "seed " << GetParam() << ", frame " << frame;
    }
    // The dice woke enough of them for the frames to have been worth checking.
    EXPECT_GT(dorm.calls, 1000) << "seed " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RunnableListTest, ::testing::Values(1u, 7u, 35u, 2026u));

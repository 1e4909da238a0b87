/*
 * Exercises the life of game objects and components: creating, waking, starting, updating,
 * switching on and off, and destroying them. Components defined here write a line to a shared log
 * from their hooks, and the tests drive frames with Runtime::Step and compare the log with the
 * expected order. A large part is about hooks that change the world while the engine walks it, and
 * about freed memory being taken by new objects. The rest covers Ref, the look-ups by type, and
 * pools used while a second thread is running.
 */
#include "engine/GameObject.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/ObjectStore.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"

using namespace engine;

namespace {

// Global because hooks of objects being destroyed write to it too, when there is no longer a
// component to ask.
std::vector<std::string> g_log;

// Writes "name:Hook" for every hook the engine calls.
class Recorder : public Component {
  public:
    explicit Recorder(std::string tag = "") : tag_(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    // Without a tag the line carries the name of the object, read at the moment of the call.
    void Note(const char* hook) { g_log.push_back((tag_.empty() ? name() : tag_) + ":" + hook); }
    std::string tag_;
};

class Other : public Component {};

class GameObjectTest : public ::testing::Test {
  protected:
    void SetUp() override { g_log.clear(); }
    // Returns the lines so far and leaves the log empty, so each comparison sees just what
    // happened since the previous Take.
    static std::vector<std::string> Take() { return std::exchange(g_log, {}); }
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(GameObjectTest, LifecycleRunsAwakeEnableStartThenFrameHooks) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>();
    // The object is active, so adding the component wakes and enables it on the spot; Start is
    // left for the next frame.
    EXPECT_EQ(Take(), (Log{"A:Awake", "A:OnEnable"}));
    Runtime::Step(1.0 / 60);
    EXPECT_EQ(Take(), (Log{"A:Start", "A:Update", "A:LateUpdate"}));
    Runtime::Step(1.0 / 60);
    EXPECT_EQ(Take(), (Log{"A:Update", "A:LateUpdate"}));
    Destroy(go);
    EXPECT_TRUE(Take().empty()) << "Destroy waits for the end of the frame";
    Runtime::Step(1.0 / 60);
    // The object marked for destruction still gets its whole frame, and is disabled and destroyed
    // after LateUpdate.
    EXPECT_EQ(Take(), (Log{"A:Update", "A:LateUpdate", "A:OnDisable", "A:OnDestroy"}));
}

TEST_F(GameObjectTest, InactiveObjectWakesOnFirstActivationOnly) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent->transform());
    // Switched off before the component is added, so that Awake is held back rather than already
    // done.
    parent->SetActive(false);
    child->AddComponent<Recorder>();
    EXPECT_TRUE(Take().empty());
    // The child's own switch is untouched by its parent; only the combined state in the hierarchy
    // goes false.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    Runtime::Step(0.1);
    EXPECT_TRUE(Take().empty()) << "no frame hooks while inactive";

    parent->SetActive(true);
    EXPECT_EQ(Take(), (Log{"C:Awake", "C:OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(Take(), (Log{"C:OnDisable"}));
    parent->SetActive(true);
    // Awake happens once in a component's life, so a second activation brings OnEnable alone.
    EXPECT_EQ(Take(), (Log{"C:OnEnable"}));
}

// Made switched off, an object is what SetActive(false) right after its making leaves: asleep with all it
// holds until it is switched on, under an active parent, an inactive one or none.
TEST_F(GameObjectTest, AnObjectMadeSwitchedOffWakesLikeOneSwitchedOffAfterwards) {
    for (const bool parentActive : {true, false}) {
        for (const bool asRoot : {true, false}) {
            // Indexed by madeOff: slot 0 holds the run switched off afterwards, slot 1 the run
            // made switched off.
            Log logs[2];
            for (const bool madeOff : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "parent active " << parentActive << ", as root "
                                                  << asRoot << ", made off " << madeOff);
                Take();  // what the last round's destruction ran
                GameObject* parent = GameObject::Create("P");
                if (!parentActive) parent->SetActive(false);
                Transform* under = asRoot ? nullptr : parent->transform();
                GameObject* made = nullptr;
                if (madeOff) {
                    made = GameObject::Create("M", under, std::make_unique<Transform>(), false);
                } else {
                    made = GameObject::Create("M", under);
                    made->SetActive(false);
                }
                made->AddComponent<Recorder>();
                GameObject::Create("C", made->transform())->AddComponent<Recorder>();
                EXPECT_FALSE(made->activeSelf());
                EXPECT_FALSE(made->activeInHierarchy());
                EXPECT_TRUE(Take().empty()) << "nothing wakes while it is off";
                Runtime::Step(0.1);
                EXPECT_TRUE(Take().empty());
                made->SetActive(true);
                // Under an inactive parent the line before woke nothing, and the object wakes
                // here. With an active parent or as a root this call has no effect on it.
                parent->SetActive(true);
                Runtime::Step(0.1);
                logs[madeOff] = Take();
                EXPECT_EQ(ObjectStore::OrderProblemsForTests(), "");
                // Destroyed separately because, as a root, it would not go with the parent.
                DestroyImmediate(made);
                DestroyImmediate(parent);
            }
            EXPECT_EQ(logs[1], logs[0]);
            // Guards against two empty logs, which would compare equal without anything having
            // woken.
            EXPECT_FALSE(logs[1].empty());
        }
    }
}

TEST_F(GameObjectTest, DisabledComponentWakesButNeitherEnablesNorUpdates) {
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>();
    r->SetEnabled(false);
    // The component was already awake and enabled when it was switched off, before any frame, so
    // its Start is still owed and comes after it is switched on again.
    EXPECT_EQ(Take(), (Log{"A:Awake", "A:OnEnable", "A:OnDisable"}));
    EXPECT_FALSE(r->isActiveAndEnabled());
    Runtime::Step(0.1);
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    Runtime::Step(0.1);
    EXPECT_EQ(Take(), (Log{"A:OnEnable", "A:Start", "A:Update", "A:LateUpdate"}));
}

TEST_F(GameObjectTest, FrameHooksFollowHierarchyOrder) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* a1 = GameObject::Create("a1", a->transform());
    GameObject* a2 = GameObject::Create("a2", a->transform());
    // Added in an order unlike the hierarchy's, so an engine that ran hooks in order of addition
    // would fail.
    for (GameObject* go : {b, a2, a1, a}) go->AddComponent<Recorder>();
    Runtime::Step(0.01);
    Take();

    auto updates = [] {
        Log out;
        for (auto& s : Take()) {
            // The colon matters: "a:LateUpdate" also ends in "Update", but not in ":Update".
            if (s.ends_with(":Update")) out.push_back(s.substr(0, s.find(':')));
        }
        return out;
    };
    Runtime::Step(0.01);
    EXPECT_EQ(updates(), (Log{"a", "a1", "a2", "b"}));

    a2->transform()->SetAsFirstSibling();
    b->transform()->SetParent(a1->transform());
    Runtime::Step(0.01);
    // The walk is depth first: a2 now comes before a1 among a's children, and b follows a1 as its
    // child instead of standing as a root.
    EXPECT_EQ(updates(), (Log{"a", "a2", "a1", "b"}));
}

namespace {

// Switches other components on from its own Start.
class StartEnabler : public Recorder {
  public:
    std::vector<Component*> targets;
    void Start() override {
        // Logs its own Start before switching the targets on, so the log shows which came first.
        Recorder::Start();
        for (Component* t : targets) t->SetEnabled(true);
    }
};

}  // namespace

// Starts come in hierarchy order however the components were added; one that a Start switches on further
// down starts in the same frame at its place, one above the Start that switched it on in the next frame.
TEST_F(GameObjectTest, StartsFollowHierarchyOrderAndTakeInWhatAStartSwitchesOn) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    GameObject* d = GameObject::Create("d");
    GameObject* e = GameObject::Create("e");
    GameObject* a2 = GameObject::Create("a2", a->transform());
    GameObject* d2 = GameObject::Create("d2", d->transform());
    // The order of addition is mixed up on purpose of the comparison below, which expects
    // hierarchy order: a, a2, b, c, d, d2, e.
    for (GameObject* go : {e, c, a, d}) go->AddComponent<Recorder>();
    auto* enabler = b->AddComponent<StartEnabler>();
    auto* above = a2->AddComponent<Recorder>();
    auto* below = d2->AddComponent<Recorder>();
    // Both were enabled by being added, so they are switched off here before their Start is due
    // and wait for the enabler.
    above->SetEnabled(false);
    below->SetEnabled(false);
    enabler->targets = {below, above};
    Take();

    const auto starts = [] {
        Log out;
        for (auto& s : Take()) {
            if (s.ends_with(":Start")) out.push_back(s.substr(0, s.find(':')));
        }
        return out;
    };
    Runtime::Step(0.01);
    // The walk has passed a2 when b's Start switches it on, so a2 is missing here and starts in
    // the next frame; d2 lies ahead of b and is taken in right away.
    EXPECT_EQ(starts(), (Log{"a", "b", "c", "d", "d2", "e"}));
    Runtime::Step(0.01);
    EXPECT_EQ(starts(), (Log{"a2"}));
    Runtime::Step(0.01);
    EXPECT_EQ(starts(), Log{});
}

// Objects come from pools kept by the frame thread. Another thread may make and drop objects of its own and
// drop the last reference to one of the frame thread's (its life record is freed there) while the frame
// thread makes and destroys objects: afterwards every object made still gets memory of its own.
TEST_F(GameObjectTest, ObjectsMadeAndReferencesDroppedOnAnotherThreadLeaveThePoolsSound) {
    // Guards both handed and done, which the two threads share.
    std::mutex handing;
    std::vector<Ref<GameObject>> handed;
    bool done = false;
    std::thread other([&] {
        for (int round = 0;; ++round) {
            std::vector<Ref<GameObject>> mine;
            {
                std::lock_guard lock(handing);
                // Takes the whole batch under the lock and leaves an empty list behind; the
                // references are dropped later, outside the lock, while the frame thread may be
                // creating or destroying.
                mine.swap(handed);
                // Ends only once nothing was left to take, so a batch handed over just before done
                // was set is still dropped on this thread.
                if (done && mine.empty()) break;
            }
            // Detached components, made and dropped here, and the references handed over dropped here.
            for (int i = 0; i < 8; ++i) auto loose = std::make_unique<Other>();
            mine.clear();
            // A limit on the loop, so that the thread ends even if done is slow to come.
            if (round > 100000) break;
        }
    });
    for (int round = 0; round < 300; ++round) {
        std::vector<GameObject*> made;
        for (int i = 0; i < 20; ++i) {
            made.push_back(GameObject::Create("pooled"));
            made.back()->AddComponent<Other>();
        }
        {
            std::lock_guard lock(handing);
            // References are handed over before the objects are destroyed, so they outlast them,
            // and the last one to a dead object may then be dropped on the other thread.
            for (GameObject* go : made) handed.emplace_back(go);
        }
        for (GameObject* go : made) DestroyImmediate(go);
    }
    {
        std::lock_guard lock(handing);
        done = true;
    }
    // Joined before the checks, so from here on no other thread touches the pools.
    other.join();

    // Holds the addresses of objects, components and transforms that are all alive together. If
    // the pools gave out one block twice, an insert would find the address already present.
    std::set<const void*> seen;
    std::vector<Ref<GameObject>> kept;
    for (int i = 0; i < 2000; ++i) {
        GameObject* go = GameObject::Create("after");
        Component* c = go->AddComponent<Other>();
        EXPECT_TRUE(seen.insert(go).second);
        EXPECT_TRUE(seen.insert(c).second);
        EXPECT_TRUE(seen.insert(go->transform()).second);
        // Lets the loop below check that the names are intact and that a reference reads null as
        // soon as its object is destroyed.
        kept.emplace_back(go);
    }
    for (auto& ref : kept) {
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->name(), "after");
        DestroyImmediate(ref.get());
        EXPECT_FALSE(ref);
    }
}

// A component that changes the world while the frame walks it.
class Mutator : public Component {
  public:
    // Left empty it does nothing, so a test can run a first frame before giving the component
    // something to do.
    std::function<void(Mutator&)> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
};

TEST_F(GameObjectTest, ChangesDuringUpdateTakeEffectAtSafePoints) {
    GameObject* host = GameObject::Create("host");
    GameObject* victim = GameObject::Create("victim");
    victim->AddComponent<Recorder>();
    Ref<GameObject> added;
    auto* m = host->AddComponent<Mutator>();
    // Gets the Start calls and the first frame out of the way, so the next log holds just the
    // effects of the change.
    Runtime::Step(0.01);
    Take();
    m->onUpdate = [&](Mutator& self) {
        self.onUpdate = nullptr;
        // Marks the victim and no more: it still runs Update and LateUpdate in this frame, and is
        // disabled and destroyed at its end.
        Destroy(victim);
        added = GameObject::Create("added");
        added->AddComponent<Recorder>();
    };
    Runtime::Step(0.01);
    // The new component woke at once but waits for the next frame to start and update.
    EXPECT_EQ(Take(), (Log{"added:Awake", "added:OnEnable", "victim:Update", "victim:LateUpdate",
                           "victim:OnDisable", "victim:OnDestroy"}));
    Runtime::Step(0.01);
    EXPECT_EQ(Take(), (Log{"added:Start", "added:Update", "added:LateUpdate"}));
}

TEST_F(GameObjectTest, DestroyImmediateDuringUpdateLeavesTheWalkIntact) {
    GameObject* host = GameObject::Create("host");
    GameObject* victim = GameObject::Create("victim");
    victim->AddComponent<Recorder>();
    host->AddComponent<Mutator>()->onUpdate = [&](Mutator& self) {
        self.onUpdate = nullptr;
        // The victim comes after the host in the walk, so it is freed between its Start and its
        // turn to update.
        DestroyImmediate(victim);
    };
    // The first frame for both objects. All Starts run ahead of the Updates, so the victim has
    // started but never updates.
    Runtime::Step(0.01);
    EXPECT_EQ(Take(), (Log{"victim:Awake", "victim:OnEnable", "victim:Start", "victim:OnDisable",
                           "victim:OnDestroy"}));
    Runtime::Step(0.01);
    EXPECT_TRUE(Take().empty());
}

TEST_F(GameObjectTest, RefReadsNullOnceItsTargetIsDestroyed) {
    GameObject* go = GameObject::Create("A");
    GameObject* child = GameObject::Create("B", go->transform());
    Ref<GameObject> refGo = go;
    Ref<Recorder> refRecorder = child->AddComponent<Recorder>();
    // A reference to a derived class converts to one to its base, and the two still compare equal
    // below.
    Ref<Component> asBase = refRecorder;
    Ref<Other> other = go->AddComponent<Other>();
    EXPECT_TRUE(refGo && refRecorder && asBase && other);
    EXPECT_TRUE(asBase == refRecorder);

    // Destroys the component alone. Its object lives on, and both the reference and the look-up by
    // type stop finding the component.
    DestroyImmediate(other.get());
    EXPECT_FALSE(other);
    EXPECT_TRUE(other == nullptr);
    EXPECT_EQ(go->GetComponent<Other>(), nullptr);

    Destroy(go);
    // Between Destroy and the end of the frame the target can still be used; isDestroyPending is
    // how code tells that it is on its way out.
    EXPECT_TRUE(refGo) << "alive until the end of the frame";
    EXPECT_TRUE(go->isDestroyPending());
    Runtime::Step(0.01);
    EXPECT_FALSE(refGo);
    EXPECT_FALSE(refRecorder) << "children go with their parent";
    EXPECT_FALSE(asBase);
}

TEST_F(GameObjectTest, ComponentQueriesWalkDepthFirstWithOrWithoutInactive) {
    //  root
    //   +- a (Recorder a)
    //   |   +- a1 (inactive, Recorder a1)
    //   +- b (Recorder b, Recorder b2)
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* a1 = GameObject::Create("a1", a->transform());
    GameObject* b = GameObject::Create("b", root->transform());
    a->AddComponent<Recorder>("a");
    a1->AddComponent<Recorder>("a1");
    b->AddComponent<Recorder>("b");
    b->AddComponent<Recorder>("b2");
    a1->SetActive(false);

    auto names = [](const std::vector<Recorder*>& rs) {
        Log out;
        // Gives the object's name, not the recorder's tag, which is why b's two components both
        // read "b" in the lists below.
        for (auto* r : rs) out.push_back(r->name());
        return out;
    };
    EXPECT_EQ(names(root->GetComponentsInChildren<Recorder>()), (Log{"a", "b", "b"}));
    EXPECT_EQ(names(root->GetComponentsInChildren<Recorder>(true)), (Log{"a", "a1", "b", "b"}));
    EXPECT_EQ(root->GetComponentInChildren<Recorder>()->gameObject(), a);
    // The search leaves out inactive objects even when the search starts at one; passing true
    // takes them in.
    EXPECT_EQ(a1->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(a1->GetComponentInChildren<Recorder>(true)->gameObject(), a1);
    EXPECT_EQ(b->GetComponents<Recorder>().size(), 2u);
    EXPECT_EQ(b->GetComponent<Other>(), nullptr);
    EXPECT_EQ(a1->GetComponentInParent<Recorder>(true)->gameObject(), a1);
    // The search upwards begins at the object itself, so a finds its own component before looking
    // at any parent.
    EXPECT_EQ(a->GetComponentInParent<Recorder>()->gameObject(), a);
    EXPECT_EQ(b->GetComponent<Transform>(), b->transform());

    EXPECT_EQ(GameObject::FindObjectOfType<Recorder>()->gameObject(), a);
    // Switching a off takes a1 out as well, which leaves the two recorders on b for the searches
    // that follow.
    a->SetActive(false);
    EXPECT_EQ(GameObject::FindObjectOfType<Recorder>()->gameObject(), b) << "active objects only";
    EXPECT_EQ(GameObject::FindObjectsOfType<Recorder>().size(), 2u);
    EXPECT_EQ(GameObject::FindObjectOfType<Other>(), nullptr);
}

// Classes for the look-up by type: a base and a derived component, and an interface reached only by a
// cross cast (it is not a Component), placed after the Component base so its address differs.
namespace {
struct Pokeable {
    virtual ~Pokeable() = default;
    virtual int Poke() = 0;
};
// Has no members; it is there so that a look-up for a base class can be answered by a component of
// a derived one.
class BaseThing : public Component {};
class DerivedThing : public BaseThing, public Pokeable {
  public:
    int Poke() override { return 7; }
};
class PlainThing : public Component {};
}  // namespace

TEST_F(GameObjectTest, LookUpsByTypeFindBasesInterfacesAndOnlyLiveComponents) {
    // Each object's look-ups are asked twice, so the kept answer of the first gives the second.
    for (int round = 0; round < 2; ++round) {
        // The second round builds a fresh object after the first was destroyed, so answers kept
        // for the old one must not show through.
        GameObject* go = GameObject::Create("things");
        auto* plain = go->AddComponent<PlainThing>();
        auto* derived = go->AddComponent<DerivedThing>();
        for (int ask = 0; ask < 2; ++ask) {
            EXPECT_EQ(go->GetComponent<PlainThing>(), plain);
            // The plain component was added earlier but is unrelated to BaseThing, so the look-up
            // has to pass over it.
            EXPECT_EQ(go->GetComponent<BaseThing>(), derived);
            EXPECT_EQ(go->GetComponent<DerivedThing>(), derived);
            Pokeable* pokeable = go->GetComponent<Pokeable>();
            // The interface lies at a different address inside the object than its Component part,
            // so the look-up must return the adjusted pointer. The call to Poke then shows that
            // the pointer can be used.
            ASSERT_EQ(pokeable, dynamic_cast<Pokeable*>(derived));
            EXPECT_EQ(pokeable->Poke(), 7);
            EXPECT_EQ(go->GetComponent<Other>(), nullptr);
            // The transform counts as a component, next to the plain and the derived one.
            EXPECT_EQ(go->GetComponents<Component>().size(), 3u);
            // Visited the last first, only those of the type, until a visit says stop.
            std::vector<Component*> visited;
            EXPECT_TRUE(go->ForEachComponentLastFirst<Component>([&visited](Component* c) {
                visited.push_back(c);
                return true;
            }));
            EXPECT_EQ(visited, (std::vector<Component*>{derived, plain, go->transform()}));
            std::vector<Pokeable*> pokeables;
            EXPECT_TRUE(go->ForEachComponentLastFirst<Pokeable>([&pokeables](Pokeable* p) {
                pokeables.push_back(p);
                return true;
            }));
            EXPECT_EQ(pokeables, (std::vector<Pokeable*>{dynamic_cast<Pokeable*>(derived)}));
            int visits = 0;
            // The second visit returns false, so the walk stops with the third component unvisited
            // and reports false itself.
            EXPECT_FALSE(
                go->ForEachComponentLastFirst<Component>([&visits](Component*) { return ++visits < 2; }));
            EXPECT_EQ(visits, 2);
            // The same look-up asked from a component instead of its object, and for a const type,
            // gives the same answer.
            EXPECT_EQ(plain->GetComponent<const BaseThing>(), derived);
        }
        Destroy(derived);
        EXPECT_EQ(go->GetComponent<Pokeable>(), derived) << "until the end of the frame";
        Runtime::Step(0.01);
        // These look-ups were answered with the component before, so a kept answer has to be
        // dropped when the component is destroyed.
        EXPECT_EQ(go->GetComponent<Pokeable>(), nullptr);
        EXPECT_EQ(go->GetComponent<BaseThing>(), nullptr);
        // The visitor would stop at once if it were called, so a result of true shows that it was
        // not.
        EXPECT_TRUE(go->ForEachComponentLastFirst<BaseThing>([](BaseThing*) { return false; }))
            << "a destroyed component is not visited";
        DestroyImmediate(go);
    }
}

// Destroys another object from its OnDestroy, at once.
class ChainDestroyer : public Component {
  public:
    Ref<GameObject> next;
    void OnDestroy() override {
        g_log.push_back(name() + ":OnDestroy");
        // Runs while the engine is in the middle of another destruction, which is the nesting the
        // test below is about.
        if (next) DestroyImmediate(next.get());
    }
};

TEST_F(GameObjectTest, DestroyImmediateInsideOnDestroyWaitsForTheOuterOne) {
    GameObject* first = GameObject::Create("first");
    GameObject* second = GameObject::Create("second");
    GameObject* firstChild = GameObject::Create("firstChild", first->transform());
    first->AddComponent<ChainDestroyer>()->next = second;
    second->AddComponent<ChainDestroyer>()->next = first;  // points back at one being destroyed
    firstChild->AddComponent<ChainDestroyer>()->next = first;
    Ref<GameObject> a = first, b = second;
    // first's OnDestroy asks for second, which waits until first and its child are done. The
    // requests that point back at first add no second OnDestroy. By the time this call returns,
    // the waiting destruction has been carried out as well, so both references read null.
    DestroyImmediate(first);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(Take(), (Log{"first:OnDestroy", "firstChild:OnDestroy", "second:OnDestroy"}));
}

namespace {

// When switched on, drops the objects it names at once and makes as many new ones beside it, which take the
// memory just freed.
class Replacer : public Component {
  public:
    std::vector<Ref<GameObject>> doomed;
    void OnEnable() override {
        g_log.push_back(name() + ":OnEnable");
        // Runs in the middle of the walk that wakes the tree, and frees siblings that the walk has
        // not reached yet, along with their children.
        for (Ref<GameObject>& d : doomed) DestroyImmediate(d.get());
        // The new objects go under the same parent, which is already active, so adding the
        // recorder wakes them inside this hook.
        for (std::size_t i = 0; i < doomed.size(); ++i)
            GameObject::Create("new" + std::to_string(i), transform()->parent())->AddComponent<Recorder>();
    }
};

}  // namespace

TEST_F(GameObjectTest, AHookThatFreesAndRemakesPartsOfAWakingTreeWakesEachSurvivorAndNewcomerOnce) {
    // A few dropped, or more than a short look through the freed ones covers; each doomed object has a child.
    for (int dropped : {1, 3, 40}) {
        SCOPED_TRACE(dropped);
        GameObject* root = GameObject::Create("root");
        // Off while the tree is built, so that nothing wakes until the whole tree is switched on
        // below.
        root->SetActive(false);
        auto* replacer = GameObject::Create("first", root->transform())->AddComponent<Replacer>();
        std::vector<Ref<GameObject>> doomed;
        for (int i = 0; i < dropped; ++i) {
            GameObject* go = GameObject::Create("doomed" + std::to_string(i), root->transform());
            go->AddComponent<Recorder>();
            GameObject::Create("below", go->transform())->AddComponent<Recorder>();
            doomed.emplace_back(go);
        }
        // A copy of the references, so the test can still check its own after the hook has run.
        replacer->doomed = doomed;
        // The expected order follows from the hook: first enables, the newcomers wake during that
        // call, and the kept siblings come after when the walk goes on. No line names a doomed
        // object or its child, and a newcomer must not be woken again when the walk gets to it.
        Log expected = {"first:OnEnable"};
        for (int i = 0; i < dropped; ++i) {
            const std::string name = "new" + std::to_string(i);
            expected.insert(expected.end(), {name + ":Awake", name + ":OnEnable"});
        }
        for (const char* name : {"keep0", "keep1"}) {
            GameObject::Create(name, root->transform())->AddComponent<Recorder>();
            expected.insert(expected.end(), {std::string(name) + ":Awake", std::string(name) + ":OnEnable"});
        }
        Take();
        root->SetActive(true);
        EXPECT_EQ(Take(), expected);
        for (const Ref<GameObject>& d : doomed) EXPECT_FALSE(d);
        // The replacer's object, the two kept ones and one newcomer for each object dropped; the
        // "below" objects were grandchildren and do not count.
        EXPECT_EQ(root->childCount(), 3 + dropped);
        EXPECT_TRUE(ObjectStore::OrderProblemsForTests().empty()) << ObjectStore::OrderProblemsForTests();
        DestroyImmediate(root);
        Take();
    }
}

namespace {

// In its Start, drops the objects it names at once and makes as many new ones, which take the memory just
// freed.
class StartReplacer : public Component {
  public:
    std::vector<Ref<GameObject>> doomed, made;
    // Frees objects whose own Start is still due in this very phase, then creates roots whose
    // components must wait for the next frame.
    void Start() override {
        g_log.push_back(name() + ":Start");
        for (Ref<GameObject>& d : doomed) DestroyImmediate(d.get());
        for (std::size_t i = 0; i < doomed.size(); ++i) {
            made.emplace_back(GameObject::Create("late" + std::to_string(i)));
            made.back()->AddComponent<Recorder>();
        }
    }
};

}  // namespace

TEST_F(GameObjectTest, ComponentsFreedBeforeTheirStartNeverStartAndThoseMadeInTheirPlaceStartOnce) {
    const auto starts = [] {
        Log out;
        for (auto& s : Take()) {
            if (s.ends_with(":Start")) out.push_back(s.substr(0, s.find(':')));
        }
        return out;
    };
    // A few freed, or more than a short look through the freed ones covers; each doomed object has a child.
    for (int dropped : {1, 3, 40}) {
        SCOPED_TRACE(dropped);
        std::vector<Ref<GameObject>> made;
        // Makes a root with a recorder and a child with another, both awake and waiting for their
        // Start, and remembers the root for the clean-up.
        const auto make = [&made](const std::string& name) {
            GameObject* go = GameObject::Create(name);
            go->AddComponent<Recorder>();
            GameObject::Create(name + "-below", go->transform())->AddComponent<Recorder>();
            made.emplace_back(go);
            return go;
        };
        // Made first, so it stands ahead of the doomed objects in the hierarchy and its Start
        // comes before theirs.
        GameObject* dropper = GameObject::Create("dropper");
        made.emplace_back(dropper);
        auto* replacer = dropper->AddComponent<StartReplacer>();
        // The Starts expected in the first and in the second frame. Names of doomed or gone
        // objects are in neither list.
        Log first = {"dropper"}, second;
        for (int i = 0; i < dropped; ++i) replacer->doomed.emplace_back(make("doomed" + std::to_string(i)));
        make("keep");
        // Only kept objects are listed; the doomed ones were enabled too, but are freed before
        // their turn.
        first.insert(first.end(), {"keep", "keep-below"});
        // Enabled, then freed before the Start phase, with new ones made in their place.
        std::vector<GameObject*> gone;
        for (int i = 0; i < dropped; ++i) gone.push_back(make("gone" + std::to_string(i)));
        // Freed outside any frame, while their components are still waiting to start. The objects
        // made next must start once each, with no Start left over from the old ones.
        for (GameObject* go : gone) DestroyImmediate(go);
        for (int i = 0; i < dropped; ++i) {
            const std::string name = "new" + std::to_string(i);
            make(name);
            first.insert(first.end(), {name, name + "-below"});
            second.push_back("late" + std::to_string(i));
        }
        // Drops the lines written by waking and enabling, so that the first check sees the frame
        // alone.
        Take();
        Runtime::Step(0.01);
        EXPECT_EQ(starts(), first);
        Runtime::Step(0.01);
        EXPECT_EQ(starts(), second) << "made during the Start phase, they start in the next one";
        Runtime::Step(0.01);
        EXPECT_EQ(starts(), Log{});
        EXPECT_TRUE(ObjectStore::OrderProblemsForTests().empty()) << ObjectStore::OrderProblemsForTests();
        // Has to come first: the replacer belongs to the dropper, which the next loop destroys,
        // and its list goes with it.
        for (Ref<GameObject>& go : replacer->made) DestroyImmediate(go.get());
        // The references to doomed and gone objects read null by now, so DestroyImmediate is
        // called with null for those.
        for (Ref<GameObject>& go : made) DestroyImmediate(go.get());
        Take();
    }
}

TEST_F(GameObjectTest, TransformCannotBeDestroyedAlone) {
    GameObject* go = GameObject::Create("A");
    DestroyImmediate(go->transform());
    // Neither the immediate nor the deferred form may take the transform away from its object; the
    // Step gives the deferred one its chance to act.
    Destroy(go->transform());
    Runtime::Step(0.01);
    ASSERT_NE(go->transform(), nullptr);
    EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
}

TEST_F(GameObjectTest, AddComponentByPointerAndChildren) {
    GameObject* go = GameObject::Create("A");
    // The caller gives up ownership and gets a plain pointer back. The look-up finds the component
    // by its real class, although it was passed in as a Component.
    Component* c = go->AddComponent(std::make_unique<Recorder>("typed-erased"));
    EXPECT_EQ(go->GetComponent<Recorder>(), c);
    // The transform, which the object has from the start, and the recorder.
    EXPECT_EQ(go->GetAllComponents().size(), 2u);
    // Adding null is allowed: it yields null, as does asking for a child past the end below.
    EXPECT_EQ(go->AddComponent(nullptr), nullptr);
    GameObject* child = GameObject::Create("C", go->transform());
    EXPECT_EQ(go->childCount(), 1);
    EXPECT_EQ(go->GetChild(0), child);
    EXPECT_EQ(go->GetChild(5), nullptr);
    EXPECT_EQ(child->parent(), go);
}

// Many component classes, more than a look-up table of class numbers holds at first.
namespace {
// Each N makes a separate class, so the compiler supplies hundreds of component types without
// their being written out.
template <int N>
class Numbered : public Component {
  public:
    static constexpr int kNumber = N;
};
constexpr int kNumberedClasses = 300;

template <int... N>
void AddEveryNumbered(std::vector<GameObject*>& objects, std::integer_sequence<int, N...>) {
    (objects[N]->AddComponent<Numbered<N>>(), ...);
}

// Whether each object holds its own class and not the next one, asked through the look-up by type.
template <int... N>
std::vector<std::string> WrongLookUps(const std::vector<GameObject*>& objects,
                                      std::integer_sequence<int, N...>) {
    // Collects messages instead of failing at once, so one comparison shows which classes went
    // wrong and how.
    std::vector<std::string> wrong;
    // Called once for each N by the fold expressions below, first for the object's own class and
    // then for the next number. The remainder wraps the last one round, so object 299 is asked for
    // class 0.
    const auto check = [&wrong](bool ok, int n, const char* what) {
        if (!ok) wrong.push_back(std::to_string(n) + ": " + what);
    };
    (check(objects[N]->GetComponent<Numbered<N>>() != nullptr, N, "its own class is missing"), ...);
    (check(objects[N]->GetComponent<Numbered<(N + 1) % kNumberedClasses>>() == nullptr, N,
           "it holds the next class"),
     ...);
    return wrong;
}
}  // namespace

// Every class gets a number of its own, however many there are, and every component of it the same one: the
// look-ups by type, which go by the number, find each class on its objects only.
TEST_F(GameObjectTest, EveryComponentClassIsNumberedApartHoweverManyThereAre) {
    const auto classes = std::make_integer_sequence<int, kNumberedClasses>{};
    // In the second round the classes have been seen before, so they must be found under the
    // numbers they already have, on new objects.
    for (int round = 0; round < 2; ++round) {
        std::vector<GameObject*> objects;
        for (int n = 0; n < kNumberedClasses; ++n)
            objects.push_back(GameObject::Create("n" + std::to_string(n)));
        // Object n gets class n and no other numbered one, which is the arrangement WrongLookUps
        // relies on.
        AddEveryNumbered(objects, classes);
        EXPECT_EQ(WrongLookUps(objects, classes), std::vector<std::string>{}) << "round " << round;
        for (GameObject* go : objects) DestroyImmediate(go);
    }
}

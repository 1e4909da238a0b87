#include "engine/ObjectStore.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <span>
#include <atomic>
#include <thread>
#include <utility>

#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/HookCall.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// Objects to list again, each with where it stands and its components, as the list is brought up to date.
struct RelistBlock {
    GameObject* go = nullptr;
    bool withChildren = false;
    std::vector<int> place;
    std::vector<Component*> components;
    std::size_t at = 0;
};

// A component waiting for its Start, by its place in the list.
using StartsDue = std::pair<int32_t, Component*>;

struct Store {
    std::vector<std::unique_ptr<ObjectStore::SceneRecord>> scenes;  // loaded scenes, the active one last
    ObjectStore::SceneRecord persistent;
    int activeHandle = 0;
    int nextHandle = 1;
    std::vector<Component*> ordered;
    ObjectStore::Lane lanes[3];
    // The nulls in ordered and in each lane; past a share of the list the whole list is walked again.
    std::size_t holes = 0;
    std::size_t laneHoles[3] = {0, 0, 0};
    // The nulls left by components that went since the list was last looked over: with none, no change and
    // no walk asked for, the list and the lanes are as that look left them.
    std::size_t newHoles = 0;
    // Objects to list again at the next safe point: created, moved or given a component.
    struct Changed {
        Ref<GameObject> go;
        bool withChildren = false;
    };
    std::vector<Changed> changed;
    // Kept between the times the changed objects are listed again, with their room.
    std::vector<Changed> relistChanges;
    std::vector<RelistBlock> relistBlocks;
    std::vector<GameObject*> relistMarked;
    bool dirty = true;
    std::vector<Ref<GameObject>> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
    // Immediate destructions asked for while another one runs its callbacks.
    std::vector<Ref<GameObject>> laterObjects;
    std::vector<Ref<Component>> laterComponents;
    // Objects made under the tree being destroyed while its hooks ran: they go with it.
    std::vector<Ref<GameObject>> madeUnderDying;
    int destroyDepth = 0;
    bool startPending = false;
    std::vector<ObjectStore::StartCandidate> startCandidates;
    // The buffer the Start phase takes the candidates in, kept with its room between phases (a new scene
    // brings thousands): the candidates and it swap places each time.
    std::vector<ObjectStore::StartCandidate> spareCandidates;
    // The components freed while they could be candidates (woken) and any candidate waits, in the order
    // freed, and how many such were freed before the first one (older ones no waiting candidate needs are let
    // go); by address for the look-ups when they are many.
    std::vector<const Component*> freedWaiting;
    uint64_t freedWaitingBefore = 0;
    std::vector<std::pair<const Component*, uint64_t>> freedWaitingSorted;
    bool startsRunning = false;
    // The Start phase's own lists, kept with their room between phases.
    std::vector<ObjectStore::StartCandidate> startsLater;
    std::vector<StartsDue> startsFirst, startsHeap;
    // Kept between the times the list is brought up to date, so that doing it allocates nothing.
    std::vector<Component*> scratch, scratchAdded, scratchLane;
    std::vector<uint8_t> scratchRunnable;
    std::vector<Component*> scratchSpread;
    // By class number: the per-frame hooks its components are known to lack.
    std::vector<uint8_t> missingHooks;
    std::vector<uint8_t> scratchSpreadBytes;
    // The objects and components of the destruction under way.
    std::vector<GameObject*> destroySubtree;
    std::vector<Component*> destroyComponentsOf;
    // While it frees them, what is asked for ahead of the freeing (never read through): for each object, in
    // the order their destructors begin (the collecting walk's), its life record, the blocks of its lists and
    // where its components start among destroyComponentsOf; for each of those its life record; and how many
    // objects began going.
    struct Freeing {
        const void* life = nullptr;
        const void* componentsBlock = nullptr;
        const void* childrenBlock = nullptr;
        std::size_t componentsFrom = 0;
    };
    std::vector<Freeing> freeingObjects;
    std::vector<const void*> freeingLives;
    std::size_t freeingAt = 0;

    Store() {
        persistent.handle = -1;
        persistent.name = "DontDestroyOnLoad";
        auto first = std::make_unique<ObjectStore::SceneRecord>();
        first->handle = nextHandle++;
        activeHandle = first->handle;
        scenes.push_back(std::move(first));
    }
};

// One T for the whole program, never destroyed (objects may still be alive while the program exits), made
// on first use by whichever thread comes first; once made, reaching it is a load and a test.
template <typename T>
class MadeOnce {
  public:
    // The builtin, not std::atomic's load: the compiler kept that one out of line, a call for every object
    // made and dropped where an acquire load on this machine is one move.
    [[gnu::always_inline]] T& Get() {
        T* made = __atomic_load_n(&made_, __ATOMIC_ACQUIRE);
        return made ? *made : Make();
    }

  private:
    [[gnu::noinline]] T& Make() {
        static T* const made = new T();
        __atomic_store_n(&made_, made, __ATOMIC_RELEASE);
        return *made;
    }
    T* made_ = nullptr;
};

// Asked for by every call here.
constinit MadeOnce<Store> theStore;

[[gnu::always_inline]] inline Store& S() {
    return theStore.Get();
}

void RunLaterDestructions() {
    Store& s = S();
    while (s.destroyDepth == 0 && (!s.laterObjects.empty() || !s.laterComponents.empty())) {
        auto objects = std::exchange(s.laterObjects, {});
        auto components = std::exchange(s.laterComponents, {});
        for (auto& c : components) {
            if (c) ObjectStore::DestroyNow(c.get());
        }
        for (auto& o : objects) {
            if (o) ObjectStore::DestroyNow(o.get());
        }
    }
}

}  // namespace

ObjectStore::SceneRecord& ObjectStore::ActiveScene() {
    Store& s = S();
    for (auto& rec : s.scenes) {
        if (rec->handle == s.activeHandle) return *rec;
    }
    return *s.scenes.back();
}

ObjectStore::SceneRecord& ObjectStore::PersistentScene() {
    return S().persistent;
}

ObjectStore::SceneRecord* ObjectStore::FindScene(int handle) {
    Store& s = S();
    if (handle == s.persistent.handle) return &s.persistent;
    for (auto& rec : s.scenes) {
        if (rec->handle == handle) return rec.get();
    }
    return nullptr;
}

int ObjectStore::BeginScene(const std::string& name, int buildIndex) {
    Store& s = S();
    auto rec = std::make_unique<SceneRecord>();
    rec->handle = s.nextHandle++;
    rec->name = name;
    rec->buildIndex = buildIndex;
    s.activeHandle = rec->handle;
    s.scenes.push_back(std::move(rec));
    s.dirty = true;
    ++version_;
    return s.activeHandle;
}

namespace {

constexpr uint8_t kHookBit[3] = {1, 2, 4};  // Component's FixedUpdate, Update, LateUpdate bits

// Past this share of nulls the list is walked again, a lane closed up.
constexpr bool TooManyNulls(std::size_t nulls, std::size_t size) {
    return nulls > size / 4 + 64;
}

// An object's relist byte: its low bits (kRelistMask) say what a listing under way takes of it (1 the object,
// 2 its subtree); the next two whether it waits in the list of changed objects, alone (its own components) or
// with its subtree, so that changes below an object that waits with its subtree need no entry of their own.
constexpr uint8_t kRelistMask = 3;
constexpr uint8_t kQueuedShift = 2;
constexpr uint8_t kQueuedAlone = 1;
constexpr uint8_t kQueuedSubtree = 2;

// A tail of the list written out to its end keeps one spare null after every this many entries.
constexpr std::size_t kSpread = 8;

// The components freed on this thread while the object store runs hooks of components it holds by plain
// pointer (the ones an activation change reaches, the one starting): an entry freed by a hook meanwhile is
// passed over, so that no life record is copied for each entry. Per thread: the hooks run on the thread that
// changes the tree, and a component freed on another thread is none of its entries. Plain values in the
// initial thread storage, so that a look is one load (the engine library is never loaded late); the list
// exists only while a hook run under way saw something freed.
[[gnu::tls_model("initial-exec")]] thread_local int freedDepth = 0;  // hook runs under way that look here
[[gnu::tls_model("initial-exec")]] thread_local std::vector<const Component*>* freedList = nullptr;

// What a hook run looks up: which of the components alive when it began were freed since.
class FreedSince {
  public:
    FreedSince() : mark_(freedList ? freedList->size() : 0) { ++freedDepth; }
    ~FreedSince() {
        if (--freedDepth == 0 && freedList) [[unlikely]]
            DropList();
    }
    FreedSince(const FreedSince&) = delete;
    FreedSince& operator=(const FreedSince&) = delete;

    [[gnu::always_inline]] bool Freed(const Component* c) {
        const std::vector<const Component*>* freed = freedList;
        if (freed == nullptr || freed->size() == mark_) [[likely]]
            return false;
        return FreedAmong(*freed, c);
    }

    // Called as a component is freed.
    static void Note(const Component* c) {
        if (freedDepth == 0) [[likely]]
            return;
        if (!freedList) freedList = new std::vector<const Component*>();
        freedList->push_back(c);
    }

  private:
    static constexpr std::size_t kScan = 16;

    [[gnu::noinline]] static void DropList() { delete std::exchange(freedList, nullptr); }

    [[gnu::noinline]] bool FreedAmong(const std::vector<const Component*>& freed, const Component* c) {
        const auto since = freed.begin() + static_cast<std::ptrdiff_t>(mark_);
        if (freed.size() - mark_ <= kScan) return std::find(since, freed.end(), c) != freed.end();
        // Many (a hook dropped a whole tree at once): looked up in a sorted copy, sorted again as it grows.
        if (sortedUpTo_ != freed.size()) {
            sorted_.assign(since, freed.end());
            std::sort(sorted_.begin(), sorted_.end(), std::less<>());
            sortedUpTo_ = freed.size();
        }
        return std::binary_search(sorted_.begin(), sorted_.end(), c, std::less<>());
    }

    std::size_t mark_;
    std::size_t sortedUpTo_ = 0;
    std::vector<const Component*> sorted_;
};

uint8_t RunnableByte(const Component* c, int hook, uint8_t hooks, bool live, bool started, bool destroying) {
    (void)c;
    return live && started && !destroying && (hooks & kHookBit[hook]) ? 1 : 0;
}

// How far ahead the walks over a tree's objects and components ask for them: the objects of a scene lie all
// over the pools once scenes have come and gone, so a walk that touches each one waits on memory at each
// unless the next few are on their way.
constexpr std::size_t kAhead = 8;
// The objects a tree has from which its freeing asks ahead.
constexpr std::size_t kFreeAheadFrom = 16;
// How many times a destruction takes in objects its hooks made under its tree.
constexpr int kMadeUnderDyingRounds = 64;

}  // namespace

struct ObjectStore::Lists {
    // Ask for the lines a walk reads of a component (its table pointer, its owner and its state, which
    // straddle two lines as often as not) or of an object (its lists, parent and switches, past its name).
    // Only hints: nothing is read through the pointer, which may be stale.
    [[gnu::always_inline]] static void Fetch(const Component* c) {
        __builtin_prefetch(c);
        __builtin_prefetch(reinterpret_cast<const char*>(c) + 64);
    }
    [[gnu::always_inline]] static void Fetch(const GameObject* g) {
        __builtin_prefetch(&g->transform_);
        __builtin_prefetch(&g->relist_);
    }

    // The first few of a list of objects or components, asked for at once.
    template <typename List>
    [[gnu::always_inline]] static void FetchFirst(const List& list) {
        const std::size_t n = std::min(list.size(), kAhead);
        for (std::size_t i = 0; i < n; ++i) Fetch(list[i].get());
    }

    // While a walk goes down into one child, the blocks of the next one's lists are asked for: its own lines
    // were asked for before (FetchFirst as the parent began, or here), so reading where they are costs no
    // wait then. The child a few further on is asked for itself.
    [[gnu::always_inline]] static void FetchListsOf(const GameObjectList& children, std::size_t next) {
        if (next >= children.size()) return;
        if (next + kAhead - 1 < children.size()) Fetch(children[next + kAhead - 1].get());
        const GameObject* g = children[next].get();
        __builtin_prefetch(g->components_.data());
        __builtin_prefetch(g->children_.data());
    }

    // Every component of the loaded scenes in hierarchy order: the scenes in their order, then the persistent
    // one; in each object its own components (the Transform left out), then its children's.
    template <typename F>
    static void ForEachInOrder(Store& s, F&& visit) {
        const auto walk = [&visit](const auto& self, GameObject* go) -> void {
            FetchFirst(go->children_);
            FetchFirst(go->components_);
            for (std::size_t i = 1; i < go->components_.size(); ++i) visit(go->components_[i].get());
            for (std::size_t i = 0; i < go->children_.size(); ++i) {
                FetchListsOf(go->children_, i + 1);
                self(self, go->children_[i].get());
            }
        };
        for (auto& rec : s.scenes) {
            for (auto& root : rec->roots) walk(walk, root.get());
        }
        for (auto& root : s.persistent.roots) walk(walk, root.get());
    }

    // The component's hooks, less those its class is known to lack.
    static uint8_t HooksOf(Store& s, Component* c) {
        const auto index = static_cast<std::size_t>(c->classIndex_);
        if (c->classIndex_ >= 0 && index < s.missingHooks.size())
            c->hooks_ &= static_cast<uint8_t>(~s.missingHooks[index]);
        return c->hooks_;
    }

    static bool Listed(const Store& s, const Component* c) {
        const int32_t i = c->orderIndex_;
        return i >= 0 && static_cast<std::size_t>(i) < s.ordered.size() &&
               s.ordered[static_cast<std::size_t>(i)] == c;
    }

    static bool InLane(const Store& s, const Component* c, int h) {
        const int32_t i = c->laneIndex_[h];
        return i >= 0 && static_cast<std::size_t>(i) < s.lanes[h].components.size() &&
               s.lanes[h].components[static_cast<std::size_t>(i)] == c;
    }

    // Where a member of the lane stands in its runnable list, or would go: the list is in lane order.
    static std::vector<Component*>::iterator RunPlace(ObjectStore::Lane& lane, int32_t index, int h) {
        return std::lower_bound(lane.run.begin(), lane.run.end(), index,
                                [h](const Component* m, int32_t i) { return m->laneIndex_[h] < i; });
    }

    // The member became runnable. One that wakes behind the walk of this frame is called from the next one
    // on, one ahead of it in this frame still, as a walk over every slot would have it.
    static void JoinRun(ObjectStore::Lane& lane, Component* c, int h) {
        const int32_t index = c->laneIndex_[h];
        if (lane.walking && index <= lane.at) ++lane.cursor;
        if (lane.run.empty() || lane.run.back()->laneIndex_[h] < index) {
            lane.run.push_back(c);
        } else {
            lane.run.insert(RunPlace(lane, index, h), c);
        }
    }

    static void LeaveRun(ObjectStore::Lane& lane, Component* c, int h) {
        const auto it = RunPlace(lane, c->laneIndex_[h], h);
        if (it == lane.run.end() || *it != c) return;
        if (lane.walking && static_cast<std::size_t>(it - lane.run.begin()) < lane.cursor) --lane.cursor;
        lane.run.erase(it);
    }

    // Sets the member's runnable byte, its runnable list following.
    static void SetRunnable(ObjectStore::Lane& lane, Component* c, int h, uint8_t runnable) {
        uint8_t& byte = lane.runnable[static_cast<std::size_t>(c->laneIndex_[h])];
        if (byte == runnable) return;
        byte = runnable;
        if (runnable) {
            JoinRun(lane, c, h);
        } else {
            LeaveRun(lane, c, h);
        }
    }

    static void LeaveLane(Store& s, Component* c, int h) {
        if (InLane(s, c, h)) {
            SetRunnable(s.lanes[h], c, h, 0);
            s.lanes[h].components[static_cast<std::size_t>(c->laneIndex_[h])] = nullptr;
            ++s.laneHoles[h];
            ++s.newHoles;
        }
        c->laneIndex_[h] = -1;
    }

    // Leaves a null in the list and the lanes where the component was.
    static void Unlist(Store& s, Component* c) {
        if (Listed(s, c)) {
            s.ordered[static_cast<std::size_t>(c->orderIndex_)] = nullptr;
            ++s.holes;
            ++s.newHoles;
        }
        c->orderIndex_ = -1;
        for (int h = 0; h < 3; ++h) LeaveLane(s, c, h);
    }

    static uint8_t Queued(const GameObject* go) { return static_cast<uint8_t>(go->relist_ >> kQueuedShift); }
    static void SetQueued(GameObject* go, uint8_t queued) {
        go->relist_ = static_cast<uint8_t>((go->relist_ & kRelistMask) | (queued << kQueuedShift));
    }

    // Empties the list of changed objects (the whole list is walked again, or they were listed).
    static void ForgetChanged(Store& s) {
        for (auto& change : s.changed) {
            if (GameObject* go = change.go.get()) SetQueued(go, 0);
        }
        s.changed.clear();
    }

    // Empties the list and the lanes; the whole tree is walked again at the next safe point.
    static void Forget(Store& s) {
        for (Component* c : s.ordered) {
            if (c) c->orderIndex_ = -1;
        }
        s.ordered.clear();
        for (int h = 0; h < 3; ++h) {
            ObjectStore::Lane& lane = s.lanes[h];
            for (Component* c : lane.components) {
                if (c) c->laneIndex_[h] = -1;
            }
            lane.components.clear();
            lane.runnable.clear();
            lane.run.clear();
            s.laneHoles[h] = 0;
        }
        s.holes = 0;
        ForgetChanged(s);
        s.dirty = true;
        ++version_;
    }

    static void RebuildOrder(Store& s) {
        for (Component* c : s.ordered) {
            if (!c) continue;
            c->orderIndex_ = -1;
            for (int32_t& li : c->laneIndex_) li = -1;
        }
        s.ordered.clear();
        for (ObjectStore::Lane& lane : s.lanes) {
            lane.components.clear();
            lane.runnable.clear();
            lane.run.clear();
        }
        s.holes = 0;
        for (std::size_t& h : s.laneHoles) h = 0;
        // With the spare nulls a tail written out by Relist gets.
        std::size_t listed = 0;
        std::size_t inLane[3] = {0, 0, 0};
        ForEachInOrder(s, [&](Component* c) {
            const uint8_t hooks = HooksOf(s, c);
            c->orderIndex_ = static_cast<int32_t>(s.ordered.size());
            s.ordered.push_back(c);
            if (++listed % kSpread == 0) {
                s.ordered.push_back(nullptr);
                ++s.holes;
            }
            for (int h = 0; h < 3; ++h) {
                if (!(hooks & kHookBit[h])) continue;
                ObjectStore::Lane& lane = s.lanes[h];
                c->laneIndex_[h] = static_cast<int32_t>(lane.components.size());
                lane.components.push_back(c);
                const uint8_t runnable = RunnableByte(c, h, c->hooks_, c->live_, c->started_, c->destroying_);
                lane.runnable.push_back(runnable);
                if (runnable) lane.run.push_back(c);
                if (++inLane[h] % kSpread == 0) {
                    lane.components.push_back(nullptr);
                    lane.runnable.push_back(0);
                    ++s.laneHoles[h];
                }
            }
        });
        ForgetChanged(s);
        s.dirty = false;
    }

    // The scene list an object's root lives in, as the whole walk takes them (the persistent one last); null
    // for an object not in the tree (taken out while being destroyed).
    static int SceneOrdinal(Store& s, GameObject* root) {
        const auto& roots = ObjectStore::SiblingsOf(root);
        for (std::size_t i = 0; i < s.scenes.size(); ++i) {
            if (&s.scenes[i]->roots == &roots) return static_cast<int>(i);
        }
        return &s.persistent.roots == &roots ? static_cast<int>(s.scenes.size()) : -1;
    }

    static int IndexAmongSiblings(GameObject* go) {
        const auto& siblings = ObjectStore::SiblingsOf(go);
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() == go) return static_cast<int>(i);
        }
        return -1;
    }

    // Where the object stands in the whole walk: its scene, then its index among its siblings at each level
    // from the root down. Empty when it is not in the tree.
    static void PlaceOf(Store& s, GameObject* go, std::vector<int>& place) {
        place.clear();
        GameObject* node = go;
        for (; node->parent_; node = node->parent_) {
            const int i = IndexAmongSiblings(node);
            if (i < 0) {
                place.clear();
                return;
            }
            place.push_back(i);
        }
        const int i = IndexAmongSiblings(node);
        const int scene = SceneOrdinal(s, node);
        if (i < 0 || scene < 0) {
            place.clear();
            return;
        }
        place.push_back(i);
        place.push_back(scene);
        std::reverse(place.begin(), place.end());
    }

    // The object's last component still in the list, unless the object is being listed again.
    static Component* LastListedOf(const Store& s, GameObject* go) {
        if ((go->relist_ & kRelistMask) != 0) return nullptr;
        for (std::size_t i = go->components_.size(); i-- > 1;) {
            if (Listed(s, go->components_[i].get())) return go->components_[i].get();
        }
        return nullptr;
    }

    static Component* LastListedIn(const Store& s, GameObject* go) {
        if ((go->relist_ & kRelistMask) == 2) return nullptr;
        for (auto it = go->children_.rbegin(); it != go->children_.rend(); ++it) {
            if (Component* c = LastListedIn(s, it->get())) return c;
        }
        return LastListedOf(s, go);
    }

    // The listed component the walk meets last before the object's own components; null when none comes
    // first.
    static Component* ListedBefore(Store& s, GameObject* go, int scene) {
        GameObject* node = go;
        for (;;) {
            const auto& siblings = ObjectStore::SiblingsOf(node);
            for (int j = IndexAmongSiblings(node) - 1; j >= 0; --j) {
                if (Component* c = LastListedIn(s, siblings[static_cast<std::size_t>(j)].get())) return c;
            }
            if (!node->parent_) break;
            node = node->parent_;
            if (Component* c = LastListedOf(s, node)) return c;
        }
        for (int k = scene - 1; k >= 0; --k) {
            const auto& roots = s.scenes[static_cast<std::size_t>(k)]->roots;
            for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
                if (Component* c = LastListedIn(s, it->get())) return c;
            }
        }
        return nullptr;
    }

    static void CollectForRelist(GameObject* go, bool withChildren, std::vector<GameObject*>& marked,
                                 std::vector<Component*>& out) {
        go->relist_ = static_cast<uint8_t>((go->relist_ & ~kRelistMask) | (withChildren ? 2 : 1));
        marked.push_back(go);
        for (std::size_t i = 1; i < go->components_.size(); ++i) out.push_back(go->components_[i].get());
        if (!withChildren) return;
        for (auto& child : go->children_) CollectForRelist(child.get(), true, marked, out);
    }

    // Lays out a tail of the list (or of a lane, with its runnable bytes) that runs to the end: its nulls go
    // and a spare one follows every kSpread entries; holes, the count of nulls, follows.
    static void Spread(Store& s, std::vector<Component*>& tail, std::size_t& holes,
                       std::vector<uint8_t>* bytes = nullptr) {
        std::vector<Component*>& spread = s.scratchSpread;
        std::vector<uint8_t>& spreadBytes = s.scratchSpreadBytes;
        spread.clear();
        spreadBytes.clear();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < tail.size(); ++i) {
            Component* c = tail[i];
            if (!c) {
                --holes;
                continue;
            }
            spread.push_back(c);
            if (bytes) spreadBytes.push_back((*bytes)[i]);
            if (++kept % kSpread == 0) {
                spread.push_back(nullptr);
                if (bytes) spreadBytes.push_back(0);
                ++holes;
            }
        }
        tail.swap(spread);
        if (bytes) bytes->swap(spreadBytes);
    }

    // The first place at or past lo in a lane (in list order, with nulls) from which on every member stands
    // at index or further in the list.
    static std::size_t LanePlace(const std::vector<Component*>& members, std::size_t lo, int32_t index) {
        std::size_t hi = members.size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            std::size_t m = mid;
            while (m < hi && !members[m]) ++m;
            if (m == hi || members[m]->orderIndex_ >= index) {
                hi = mid;
            } else {
                lo = m + 1;
            }
        }
        return lo;
    }

    // Where a stretch that takes count entries in at place may start instead, so that the nulls just before
    // the place take them in and the entries between move back, rather than the rest of the list forward (a
    // row of objects made behind the one they replace, which goes at the end of the frame, comes in there
    // each time): the furthest of count nulls met looking back at most kSpread entries for each; place itself
    // when there are not so many.
    static std::size_t TakeInFrom(const std::vector<Component*>& list, std::size_t place, std::size_t count) {
        if (count == 0) return place;
        const std::size_t reach = count * kSpread;
        const std::size_t limit = place > reach ? place - reach : 0;
        std::size_t nulls = 0;
        for (std::size_t at = place; at > limit;) {
            --at;
            if (!list[at] && ++nulls == count) return at;
        }
        return place;
    }

    // Lists the changed objects again at their place, the rest of the list staying where it is. False when it
    // cannot (the whole list is then walked again).
    static bool Relist(Store& s) {
        using Block = RelistBlock;
        // The blocks keep their lists' room between calls: those past used are spare.
        std::vector<Block>& blocks = s.relistBlocks;
        std::size_t used = 0;
        std::vector<Store::Changed>& changes = s.relistChanges;
        changes.swap(s.changed);
        for (auto& change : changes) {
            GameObject* go = change.go.get();
            if (!go) continue;
            SetQueued(go, 0);
            if (used == blocks.size()) blocks.emplace_back();
            Block& block = blocks[used];
            PlaceOf(s, go, block.place);
            if (block.place.empty()) {
                // Out of the tree: what it lists goes until it is back.
                std::vector<GameObject*> marked;
                std::vector<Component*> gone;
                CollectForRelist(go, change.withChildren, marked, gone);
                for (GameObject* m : marked) m->relist_ &= static_cast<uint8_t>(~kRelistMask);
                for (Component* c : gone) Unlist(s, c);
                continue;
            }
            block.go = go;
            block.withChildren = change.withChildren;
            block.components.clear();
            block.at = 0;
            ++used;
        }
        changes.clear();
        if (used == 0) return true;
        // In walk order; a whole subtree before the same object alone, and what lies inside a subtree listed
        // again is left to it.
        const auto usedEnd = blocks.begin() + static_cast<std::ptrdiff_t>(used);
        std::sort(blocks.begin(), usedEnd, [](const Block& a, const Block& b) {
            if (a.place != b.place) return a.place < b.place;
            return a.withChildren && !b.withChildren;
        });
        // Those kept move to the front, in order.
        std::size_t keptCount = 0;
        for (std::size_t i = 0; i < used; ++i) {
            const Block& b = blocks[i];
            if (keptCount > 0) {
                const Block& last = blocks[keptCount - 1];
                if (last.place == b.place) continue;
                if (last.withChildren && b.place.size() > last.place.size() &&
                    std::equal(last.place.begin(), last.place.end(), b.place.begin())) {
                    continue;
                }
            }
            if (keptCount != i) std::swap(blocks[keptCount], blocks[i]);
            ++keptCount;
        }
        const std::span<Block> kept(blocks.data(), keptCount);
        std::vector<GameObject*>& marked = s.relistMarked;
        marked.clear();
        for (Block& b : kept) {
            CollectForRelist(b.go, b.withChildren, marked, b.components);
            for (Component* c : b.components) Unlist(s, c);
        }
        bool inOrder = true;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            Component* before = ListedBefore(s, kept[i].go, kept[i].place.front());
            kept[i].at = before ? static_cast<std::size_t>(before->orderIndex_) + 1 : 0;
            if (i > 0 && kept[i].at < kept[i - 1].at) inOrder = false;
        }
        for (GameObject* m : marked) m->relist_ &= static_cast<uint8_t>(~kRelistMask);
        if (!inOrder) return false;

        // The list from the first place on, the blocks put in and the nulls dropped, as far as the places
        // move: once every block is in and as many entries went in as were read, the rest of the list stands
        // where it stood (its nulls kept), and its components are not touched.
        const std::size_t first = kept.front().at;
        // Each lane from its first member at or past that place, as it was (before the numbers change).
        std::size_t laneFrom[3];
        for (int h = 0; h < 3; ++h)
            laneFrom[h] = LanePlace(s.lanes[h].components, 0, static_cast<int32_t>(first));
        // The blocks that go in at the first place, and the nulls before it that take them in.
        std::size_t firstBlocks = 0;
        std::size_t firstCount = 0;
        for (; firstBlocks < kept.size() && kept[firstBlocks].at == first; ++firstBlocks)
            firstCount += kept[firstBlocks].components.size();
        std::size_t from = TakeInFrom(s.ordered, first, firstCount);
        std::vector<Component*>& out = s.scratch;
        out.clear();
        const auto writeOut = [&s, &out, &from] {
            for (std::size_t k = 0; k < out.size(); ++k) {
                Component* c = out[k];
                if (c) c->orderIndex_ = static_cast<int32_t>(from + k);
                s.ordered[from + k] = c;
            }
        };
        std::size_t next = 0;
        std::size_t read = from;
        for (;; ++read) {
            for (; next < kept.size() && kept[next].at <= read; ++next) {
                out.insert(out.end(), kept[next].components.begin(), kept[next].components.end());
            }
            if (read == s.ordered.size()) break;
            // A null takes in an entry put in ahead of it; one met before anything was put in stays where it
            // is, so that what comes after it stays too.
            if (s.ordered[read]) {
                out.push_back(s.ordered[read]);
            } else if (out.size() > read - from || read < first) {
                --s.holes;
            } else {
                out.push_back(nullptr);
            }
            if (out.size() == read + 1 - from) {
                if (next == kept.size()) {
                    ++read;
                    break;
                }
                // Even again before the next block: what lies between stays where it is.
                if (kept[next].at > read + 1) {
                    writeOut();
                    out.clear();
                    from = kept[next].at;
                    read = from - 1;
                }
            }
        }
        // [from, read) of the list becomes out; past read nothing moves. Written to the end, the tail gets a
        // spare null every few entries, so that the next object listed inside it moves the entries up to the
        // next spare ones rather than all the rest of the list.
        if (read == s.ordered.size()) {
            Spread(s, out, s.holes);
            s.ordered.resize(from + out.size());
        }
        writeOut();
        // Each lane the same way: its members from laneFrom on in their (new) list order, the blocks' own
        // merged in.
        for (int h = 0; h < 3; ++h) {
            ObjectStore::Lane& lane = s.lanes[h];
            std::vector<Component*>& added = s.scratchAdded;
            added.clear();
            std::size_t firstAdded = 0;
            for (std::size_t i = 0; i < kept.size(); ++i) {
                if (i == firstBlocks) firstAdded = added.size();
                for (Component* c : kept[i].components) {
                    if (HooksOf(s, c) & kHookBit[h]) {
                        added.push_back(c);
                    } else {
                        c->laneIndex_[h] = -1;
                    }
                }
            }
            auto& members = s.scratchLane;
            auto& bytes = s.scratchRunnable;
            members.clear();
            bytes.clear();
            if (firstBlocks == kept.size()) firstAdded = added.size();
            const std::size_t laneFirst = laneFrom[h];
            laneFrom[h] = TakeInFrom(lane.components, laneFirst, firstAdded);
            std::size_t j = 0;
            std::size_t k = laneFrom[h];
            const auto putAdded = [&](Component* c) {
                members.push_back(c);
                bytes.push_back(RunnableByte(c, h, c->hooks_, c->live_, c->started_, c->destroying_));
            };
            std::size_t& start = laneFrom[h];
            const auto writeMembers = [&] {
                for (std::size_t i = 0; i < members.size(); ++i) {
                    const std::size_t at = start + i;
                    lane.components[at] = members[i];
                    lane.runnable[at] = bytes[i];
                    if (members[i]) members[i]->laneIndex_[h] = static_cast<int32_t>(at);
                }
            };
            for (;; ++k) {
                if (k == lane.components.size()) {
                    for (; j < added.size(); ++j) putAdded(added[j]);
                    break;
                }
                Component* m = lane.components[k];
                if (!m) {
                    // As in the list: a null takes in a member put in ahead of it, else it stays.
                    if (members.size() > k - laneFrom[h] || k < laneFirst) {
                        --s.laneHoles[h];
                    } else {
                        members.push_back(nullptr);
                        bytes.push_back(0);
                    }
                } else {
                    for (; j < added.size() && added[j]->orderIndex_ < m->orderIndex_; ++j)
                        putAdded(added[j]);
                    members.push_back(m);
                    bytes.push_back(lane.runnable[k]);
                }
                if (members.size() == k + 1 - start) {
                    if (j == added.size()) {
                        ++k;
                        break;
                    }
                    // Even again: the members before the place of the next one put in stay where they are.
                    const std::size_t place = LanePlace(lane.components, k + 1, added[j]->orderIndex_);
                    if (place > k + 1) {
                        writeMembers();
                        members.clear();
                        bytes.clear();
                        start = place;
                        k = place - 1;
                    }
                }
            }
            if (k == lane.components.size()) {
                Spread(s, members, s.laneHoles[h], &bytes);
                lane.components.resize(start + members.size());
                lane.runnable.resize(start + members.size());
            }
            writeMembers();
            // The runnable list kept its order through the renumbering; the blocks' runnable members (left
            // out of it when they were taken out) are merged back in.
            std::vector<Component*>& joining = s.scratchAdded;
            std::erase_if(joining, [h, &lane](const Component* c) {
                return !lane.runnable[static_cast<std::size_t>(c->laneIndex_[h])];
            });
            if (joining.empty()) continue;
            std::vector<Component*>& merged = s.scratchLane;
            merged.clear();
            merged.reserve(lane.run.size() + joining.size());
            std::merge(
                lane.run.begin(), lane.run.end(), joining.begin(), joining.end(), std::back_inserter(merged),
                [h](const Component* a, const Component* b) { return a->laneIndex_[h] < b->laneIndex_[h]; });
            lane.run.swap(merged);
        }
        return true;
    }

    // ObjectStore::Reconcile within a hook run the caller began while the component was alive (null: begun
    // here).
    [[gnu::always_inline]] static inline void Reconcile(Component* c, FreedSince* run);
    // Its hooks, once Reconcile found some to run, within the run given.
    static void RunHooks(Component* c, GameObject* go, FreedSince& run);

    // The object and everything below it, marked as being destroyed, and their components, in one walk.
    static void CollectForDestroy(Store& s, GameObject* go) {
        FetchFirst(go->children_);
        s.destroySubtree.push_back(go);
        s.freeingObjects.push_back({go->lifeToken().get(), go->components_.data(), go->children_.data(),
                                    s.destroyComponentsOf.size()});
        go->destroying_ = true;
        for (auto& c : go->components_) s.destroyComponentsOf.push_back(c.get());
        for (std::size_t i = 0; i < go->children_.size(); ++i) {
            FetchListsOf(go->children_, i + 1);
            CollectForDestroy(s, go->children_[i].get());
        }
    }

    // The objects made under the tree being destroyed since it was collected (or since the last time here)
    // are collected too, the top of each branch not collected yet, so that their components get the same
    // hooks as the rest. Whether any was. One moved out of the tree meanwhile stays. The rounds are bounded,
    // as the queue's are: hooks that keep making objects under the tree stop being followed, and those
    // objects are freed with it.
    static bool CollectMadeUnderDying(Store& s, int& rounds) {
        if (s.madeUnderDying.empty()) [[likely]]
            return false;
        auto made = std::exchange(s.madeUnderDying, {});
        if (++rounds > kMadeUnderDyingRounds) return false;
        bool any = false;
        for (auto& r : made) {
            GameObject* top = r.get();
            if (!top || top->destroying_) continue;
            GameObject* p = top->parent_;
            while (p && !p->destroying_) {
                top = p;
                p = p->parent_;
            }
            if (!p) continue;
            CollectForDestroy(s, top);
            any = true;
        }
        return any;
    }

    // Whether the candidate was freed since it came.
    static bool FreedSinceCame(Store& s, const ObjectStore::StartCandidate& candidate) {
        const std::vector<const Component*>& freed = s.freedWaiting;
        const uint64_t from = candidate.since - s.freedWaitingBefore;
        if (from >= freed.size()) [[likely]]
            return false;
        const auto since = freed.begin() + static_cast<std::ptrdiff_t>(from);
        if (freed.size() - from <= 16)
            return std::find(since, freed.end(), candidate.component) != freed.end();
        // Many (a tree dropped while it waited): its last time freed, found by address.
        auto& sorted = s.freedWaitingSorted;
        if (sorted.size() != freed.size()) {
            sorted.clear();
            for (std::size_t i = 0; i < freed.size(); ++i)
                sorted.emplace_back(freed[i], s.freedWaitingBefore + i);
            std::sort(sorted.begin(), sorted.end(), ByAddress);
        }
        auto it = std::upper_bound(sorted.begin(), sorted.end(),
                                   std::pair<const Component*, uint64_t>(candidate.component, UINT64_MAX),
                                   ByAddress);
        if (it == sorted.begin()) return false;
        --it;
        return it->first == candidate.component && it->second >= candidate.since;
    }
    static bool ByAddress(const std::pair<const Component*, uint64_t>& a,
                          const std::pair<const Component*, uint64_t>& b) {
        if (a.first != b.first) return std::less<>()(a.first, b.first);
        return a.second < b.second;
    }

    // The frees no waiting candidate needs any more are let go.
    static void ForgetFreedWaiting(Store& s) {
        uint64_t oldest = s.freedWaitingBefore + s.freedWaiting.size();
        for (const ObjectStore::StartCandidate& candidate : s.startCandidates)
            oldest = std::min(oldest, candidate.since);
        const auto drop = static_cast<std::ptrdiff_t>(oldest - s.freedWaitingBefore);
        if (drop == 0) return;
        s.freedWaiting.erase(s.freedWaiting.begin(), s.freedWaiting.begin() + drop);
        s.freedWaitingBefore = oldest;
        s.freedWaitingSorted.clear();
    }

    [[gnu::noinline]] static const std::vector<Component*>& BringUpToDate(Store& s);

    // Drops a lane's nulls once they are many.
    static void CompactLane(Store& s, int h) {
        ObjectStore::Lane& lane = s.lanes[h];
        std::size_t out = 0;
        for (std::size_t k = 0; k < lane.components.size(); ++k) {
            Component* c = lane.components[k];
            if (!c) continue;
            c->laneIndex_[h] = static_cast<int32_t>(out);
            lane.components[out] = c;
            lane.runnable[out] = lane.runnable[k];
            ++out;
        }
        lane.components.resize(out);
        lane.runnable.resize(out);
        s.laneHoles[h] = 0;
    }
};

void ObjectStore::DropScene(int handle) {
    Store& s = S();
    // A scene that goes is followed by a walk of the whole tree: rather than each of its components leaving
    // its place in the lists one by one as it is freed, the lists are let go at once, unless a walk is going
    // over them.
    if (handle != s.persistent.handle && handle != s.activeHandle && walks_ == 0) {
        const SceneRecord* rec = FindScene(handle);
        if (rec && !rec->roots.empty()) Lists::Forget(s);
    }
    // Destroy root by root: callbacks may create or destroy other objects meanwhile.
    for (int round = 0; round < 64; ++round) {
        SceneRecord* rec = FindScene(handle);
        if (!rec || rec->roots.empty()) break;
        std::vector<Ref<GameObject>> roots;
        for (auto& r : rec->roots) roots.emplace_back(r.get());
        for (auto& r : roots) {
            if (r) DestroyNow(r.get());
        }
    }
    if (handle == s.persistent.handle || handle == s.activeHandle) return;
    std::erase_if(s.scenes, [handle](const auto& r) { return r->handle == handle; });
    s.dirty = true;
    ++version_;
}

const std::vector<Component*>& ObjectStore::Ordered() {
    Store& s = S();
    // Every frame lane asks first: most frames nothing changed.
    if (walks_ > 0 || (!s.dirty && s.changed.empty() && s.newHoles == 0)) [[likely]]
        return s.ordered;
    return Lists::BringUpToDate(s);
}

// The list and the lanes brought up to date with what changed since the last look.
const std::vector<Component*>& ObjectStore::Lists::BringUpToDate(Store& s) {
    if (!s.dirty && !s.changed.empty() && !Lists::Relist(s)) s.dirty = true;
    if (!s.dirty && TooManyNulls(s.holes, s.ordered.size())) s.dirty = true;
    if (s.dirty) {
        Lists::RebuildOrder(s);
    } else {
        for (int h = 0; h < 3; ++h) {
            if (TooManyNulls(s.laneHoles[h], s.lanes[h].components.size())) Lists::CompactLane(s, h);
        }
    }
    s.newHoles = 0;
    return s.ordered;
}

void ObjectStore::MarkChanged(GameObject* go, bool withChildren) {
    Store& s = S();
    ++version_;
    if (s.dirty) return;
    // Already listed again with a subtree it is in, or with its own components: a template's objects and
    // components, made one by one under its new root, come in with the root.
    const uint8_t queued = Lists::Queued(go);
    if (queued == kQueuedSubtree || (!withChildren && queued == kQueuedAlone)) return;
    for (const GameObject* above = go->parent_; above != nullptr; above = above->parent_) {
        if (Lists::Queued(above) == kQueuedSubtree) return;
    }
    // Past a few hundred changes at once (a scene load) one walk of the whole tree is cheaper.
    if (s.changed.size() >= 512) {
        s.dirty = true;
        Lists::ForgetChanged(s);
        return;
    }
    Lists::SetQueued(go, withChildren ? kQueuedSubtree : kQueuedAlone);
    s.changed.push_back({Ref<GameObject>(go), withChildren});
}

std::string ObjectStore::OrderProblemsForTests() {
    Store& s = S();
    Ordered();
    std::vector<Component*> walked;
    Lists::ForEachInOrder(s, [&walked](Component* c) { walked.push_back(c); });
    std::string problems;
    std::vector<Component*> listed;
    std::size_t holes = 0;
    for (std::size_t i = 0; i < s.ordered.size(); ++i) {
        Component* c = s.ordered[i];
        if (!c) {
            ++holes;
            continue;
        }
        listed.push_back(c);
        if (c->orderIndex_ != static_cast<int32_t>(i)) problems += "a component's list index is wrong; ";
    }
    if (listed != walked) problems += "the list is not in walk order; ";
    if (holes != s.holes) problems += "the list's nulls are miscounted; ";
    if (walks_ == 0 && TooManyNulls(s.holes, s.ordered.size()))
        problems += "the list keeps more nulls than it is walked again at; ";
    for (int h = 0; h < 3; ++h) {
        std::vector<Component*> expected;
        for (Component* c : walked) {
            if (c->hooks_ & kHookBit[h]) expected.push_back(c);
        }
        std::vector<Component*> members;
        std::size_t laneHoles = 0;
        const Lane& lane = s.lanes[h];
        for (std::size_t k = 0; k < lane.components.size(); ++k) {
            Component* c = lane.components[k];
            if (!c) {
                ++laneHoles;
                if (lane.runnable[k]) problems += "a null in a lane is runnable; ";
                continue;
            }
            members.push_back(c);
            if (c->laneIndex_[h] != static_cast<int32_t>(k))
                problems += "a component's lane index is wrong; ";
            if (lane.runnable[k] != RunnableByte(c, h, c->hooks_, c->live_, c->started_, c->destroying_)) {
                problems += "a runnable byte is stale; ";
            }
        }
        if (members != expected) problems += "lane " + std::to_string(h) + " is not in walk order; ";
        std::vector<Component*> runnable;
        for (std::size_t k = 0; k < lane.components.size(); ++k) {
            if (lane.runnable[k]) runnable.push_back(lane.components[k]);
        }
        if (lane.run != runnable)
            problems +=
                "lane " + std::to_string(h) + "'s runnable list is not its runnable members in order; ";
        if (laneHoles != s.laneHoles[h])
            problems += "lane " + std::to_string(h) + "'s nulls are miscounted; ";
        if (walks_ == 0 && TooManyNulls(s.laneHoles[h], lane.components.size()))
            problems += "lane " + std::to_string(h) + " keeps more nulls than it is closed up at; ";
    }
    return problems;
}

void ObjectStore::NoteMissingHook(const Component* c, int hook) {
    if (c->classIndex_ < 0) return;
    auto& missing = S().missingHooks;
    const auto index = static_cast<std::size_t>(c->classIndex_);
    if (index >= missing.size()) missing.resize(index + 1, 0);
    missing[index] |= kHookBit[hook];
}

ObjectStore::Lane& ObjectStore::LaneFor(int hook) {
    Ordered();
    return S().lanes[hook];
}

void ObjectStore::SyncLanes(Component* c) {
    Store& s = S();
    for (int h = 0; h < 3; ++h) {
        if (!Lists::InLane(s, c, h)) continue;
        // A hook found to do nothing leaves its lane, as a walk of the whole tree would leave it out.
        if (!(c->hooks_ & kHookBit[h])) {
            Lists::LeaveLane(s, c, h);
            continue;
        }
        Lists::SetRunnable(s.lanes[h], c, h,
                           RunnableByte(c, h, c->hooks_, c->live_, c->started_, c->destroying_));
    }
}

void ObjectStore::MarkDirty() {
    S().dirty = true;
    ++version_;
}

void ObjectStore::ClearSlot(Component* component) {
    FreedSince::Note(component);
    Store& s = S();
    // One that woke may be waiting for its Start (or have started since it was enabled last).
    if (component->awoken_ && (!s.startCandidates.empty() || s.startsRunning))
        s.freedWaiting.push_back(component);
    // Neither listed nor in a lane (every component of a dropped scene, whose lists went at once): nothing to
    // clear. The three lane numbers are all negative when the bitwise and of them is.
    if (component->orderIndex_ < 0 &&
        (component->laneIndex_[0] & component->laneIndex_[1] & component->laneIndex_[2]) < 0)
        return;
    Lists::Unlist(s, component);
}

GameObjectList& ObjectStore::SiblingsOf(GameObject* go) {
    if (go->parent_) return go->parent_->children_;
    SceneRecord* rec = FindScene(go->sceneHandle_);
    if (!rec) rec = &ActiveScene();
    return rec->roots;
}

void ObjectStore::ReserveChildren(GameObject* go, std::size_t count) {
    go->children_.reserve(go->children_.size() + count);
}

std::unique_ptr<GameObject> ObjectStore::TakeFromSiblings(GameObject* go) {
    auto& siblings = SiblingsOf(go);
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == go) {
            std::unique_ptr<GameObject> holder = std::move(*it);
            siblings.erase(it);
            return holder;
        }
    }
    return nullptr;
}

namespace {

// The components whose activation changed, kept between calls so that switching an object on or off
// allocates nothing; hooks that switch other objects meanwhile take a list of their own.
using ActivationList = std::vector<Component*>;

struct ActivationLists {
    std::vector<std::unique_ptr<ActivationList>> spare;

    std::unique_ptr<ActivationList> Take() {
        if (spare.empty()) return std::make_unique<ActivationList>();
        std::unique_ptr<ActivationList> list = std::move(spare.back());
        spare.pop_back();
        return list;
    }
    void Give(std::unique_ptr<ActivationList> list) {
        list->clear();
        spare.push_back(std::move(list));
    }
};

ActivationLists& TheActivationLists() {
    static ActivationLists* lists = new ActivationLists();
    return *lists;
}

}  // namespace

void ObjectStore::RefreshActivation(GameObject* go) {
    std::unique_ptr<ActivationList> held = TheActivationLists().Take();
    ActivationList& changed = *held;
    // Below an object whose state stays, every state stays too (each one follows its parent's): only the
    // object asked about is looked under whatever it finds.
    auto walk = [&changed, go](auto& self, GameObject* node) -> void {
        const bool parentActive = node->parent_ ? node->parent_->activeInHierarchy_ : true;
        const bool now = parentActive && node->activeSelf_;
        if (now != node->activeInHierarchy_) {
            node->activeInHierarchy_ = now;
            for (auto& c : node->components_) changed.push_back(c.get());
        } else if (node != go) {
            return;
        }
        for (auto& child : node->children_) self(self, child.get());
    };
    // Every entry is alive now; one a hook frees meanwhile is passed over.
    FreedSince run;
    walk(walk, go);
    // A hook that throws is caught inside Reconcile, so the list always goes back.
    for (std::size_t i = 0; i < changed.size(); ++i) {
        if (i + kAhead < changed.size()) Lists::Fetch(changed[i + kAhead]);
        Component* c = changed[i];
        if (!run.Freed(c)) Lists::Reconcile(c, &run);
    }
    TheActivationLists().Give(std::move(held));
}

void ObjectStore::Reconcile(Component* c) {
    Lists::Reconcile(c, nullptr);
}

inline void ObjectStore::Lists::Reconcile(Component* c, FreedSince* run) {
    GameObject* go = c->gameObject_;
    if (!go || c->destroying_ || go->destroying_) return;
    // Nothing to call (a template's components added under its sleeping root, the ones an activation change
    // leaves as they were): no hook runs, so nothing needs to know whether a hook freed it either.
    if (!go->activeInHierarchy_) {
        if (!c->live_) {
            if (c->routineCount_ > 0) detail::StopRoutinesOf(c);
            return;
        }
    } else if (c->awoken_ && c->enabled_ == c->live_) {
        return;
    }
    // The caller's run, or one begun here for as long as the hooks run.
    if (run) {
        RunHooks(c, go, *run);
        return;
    }
    FreedSince own;
    RunHooks(c, go, own);
}

void ObjectStore::Lists::RunHooks(Component* c, GameObject* go, FreedSince& run) {
    if (go->activeInHierarchy_ && !c->awoken_) {
        c->awoken_ = true;
        // A component that failed to wake stays disabled; the rest of the object goes on.
        const bool woke = detail::CallHook(c, "Awake", [c] { c->Awake(); });
        if (run.Freed(c)) return;
        if (!woke) c->enabled_ = false;
        if (c->destroying_) return;
    }
    const bool want = go->activeInHierarchy_ && c->enabled_ && c->awoken_;
    if (want && !c->live_) {
        c->live_ = true;
        Sync(c);
        S().startPending = true;
        // One started before (enabled again) never starts again: the Start phase would pass it over.
        // A Transform is never listed, so it never starts: it waits for nothing.
        if (!c->started_ && c != go->transform_) {
            Store& s = S();
            s.startCandidates.push_back({c, s.freedWaitingBefore + s.freedWaiting.size()});
        }
        const bool ok = detail::CallHook(c, "OnEnable", [c] { c->OnEnable(); });
        if (run.Freed(c)) return;
        if (!ok) {
            c->enabled_ = false;
            ObjectStore::Reconcile(c);
            return;
        }
    } else if (!want && c->live_) {
        c->live_ = false;
        Sync(c);
        detail::CallHook(c, "OnDisable", [c] { c->OnDisable(); });
        if (run.Freed(c)) return;
    }
    if (!go->activeInHierarchy_ && c->routineCount_ > 0) detail::StopRoutinesOf(c);
}

void ObjectStore::RunStarts() {
    const auto& list = Ordered();
    WalkGuard walk;
    // Only components enabled since the last time can need their Start. They start in hierarchy order, as a
    // walk down the list would start them: one that a Start enables further down still starts in this frame,
    // one above the walk's position in the next (it is pending again), one not yet listed when it is.
    Store& s = S();
    auto& candidates = s.startCandidates;
    // Those that wait here for a later phase are candidates too meanwhile.
    s.startsRunning = true;
    // The phase's lists keep their room between phases (taken out while it runs).
    std::vector<StartCandidate> later = std::exchange(s.startsLater, {});
    using Due = StartsDue;
    // The candidates of the first look are sorted once (a new scene brings thousands); the few that Starts
    // enable meanwhile wait in a heap beside them (the lowest on top), and the walk takes the lower of the
    // two each time.
    std::vector<Due> first = std::exchange(s.startsFirst, {});
    std::size_t firstAt = 0;
    std::vector<Due> due = std::exchange(s.startsHeap, {});
    const auto dueTop = std::greater<>();
    int32_t position = -1;
    // The first look is at a list just brought up to date: what it lacks (a Transform) never starts.
    const auto take = [&](bool listCurrent) {
        // Most Starts enable nothing: nothing came meanwhile.
        if (candidates.empty()) return;
        std::vector<StartCandidate> fresh = std::exchange(s.spareCandidates, {});
        fresh.swap(candidates);
        for (StartCandidate& candidate : fresh) {
            if (Lists::FreedSinceCame(s, candidate) || candidate.component->started_) continue;
            const int32_t index = candidate.component->orderIndex_;
            const bool listed = index >= 0 && static_cast<std::size_t>(index) < list.size() &&
                                list[static_cast<std::size_t>(index)] == candidate.component;
            if (listed && index > position) {
                if (listCurrent) {
                    first.emplace_back(index, candidate.component);
                } else {
                    due.emplace_back(index, candidate.component);
                    std::push_heap(due.begin(), due.end(), dueTop);
                }
            } else if (listed || !listCurrent) {
                later.push_back(candidate);
            }
        }
        fresh.clear();
        s.spareCandidates = std::move(fresh);
    };
    take(true);
    if (first.size() > 64 && first.size() * 8 > list.size()) {
        // Many (a new scene): put in order by their places in the list, which are known, instead of sorted.
        // Nothing runs meanwhile, so the places can be kept in one list for every call.
        static auto* const places = new std::vector<Component*>();
        places->assign(list.size(), nullptr);
        for (const auto& [index, c] : first) (*places)[static_cast<std::size_t>(index)] = c;
        first.clear();
        for (std::size_t i = 0; i < places->size(); ++i) {
            if (Component* c = (*places)[i]) first.emplace_back(static_cast<int32_t>(i), c);
        }
        places->clear();
    } else {
        std::sort(first.begin(), first.end());
    }
    while (firstAt < first.size() || !due.empty()) {
        Due next;
        if (due.empty() || (firstAt < first.size() && first[firstAt] < due.front())) {
            next = first[firstAt++];
        } else {
            next = due.front();
            std::pop_heap(due.begin(), due.end(), dueTop);
            due.pop_back();
        }
        const auto [index, c] = next;
        if (index <= position) continue;
        position = index;
        if (list[static_cast<std::size_t>(index)] != c || !c->live_ || c->started_) continue;
        c->started_ = true;
        Sync(c);
        {
            FreedSince starting;
            if (!detail::CallHook(c, "Start", [c] { c->Start(); }) && !starting.Freed(c))
                c->SetEnabled(false);
        }
        take(false);
    }
    for (StartCandidate& candidate : later) candidates.push_back(candidate);
    later.clear();
    first.clear();
    due.clear();
    s.startsLater = std::move(later);
    s.startsFirst = std::move(first);
    s.startsHeap = std::move(due);
    s.startsRunning = false;
    Lists::ForgetFreedWaiting(s);
}

void ObjectStore::QueueDestroy(GameObject* go) {
    if (!go || go->destroyQueued_ || go->destroying_) return;
    go->destroyQueued_ = true;
    S().destroyObjects.emplace_back(go);
}

void ObjectStore::QueueDestroy(Component* component) {
    if (!component || component->destroyQueued_ || component->destroying_) return;
    if (component->gameObject_ && component == component->gameObject_->transform_) {
        Debug::LogError("Can't destroy the Transform of '" + component->name() +
                        "'; destroy the object instead");
        return;
    }
    component->destroyQueued_ = true;
    S().destroyComponents.emplace_back(component);
}

void ObjectStore::DestroyNow(GameObject* go) {
    Store& s = S();
    if (!go || go->destroying_) return;
    if (s.destroyDepth > 0) {
        s.laterObjects.emplace_back(go);
        return;
    }
    ++s.destroyDepth;
    // Kept between destructions (one runs at a time: those asked for meanwhile wait), so that destroying
    // allocates nothing.
    std::vector<GameObject*>& subtree = s.destroySubtree;
    std::vector<Component*>& components = s.destroyComponentsOf;
    subtree.clear();
    components.clear();
    s.freeingObjects.clear();
    s.freeingLives.clear();
    // Nothing below is freed until the end: destructions asked for meanwhile wait for this one.
    Lists::CollectForDestroy(s, go);
    // A small tree was most likely just touched: asking ahead would only cost its freeing time.
    const bool fetchAhead = subtree.size() >= kFreeAheadFrom;
    // A hook that throws here must not stop the destruction half way: the objects would stay marked.
    // Objects the hooks make under the tree join it at the end of its list: made during the OnDisable pass,
    // they are disabled with the rest; during the OnDestroy pass, they are disabled and destroyed after it.
    std::size_t disabled = 0;
    std::size_t destroyed = 0;
    int madeRounds = 0;
    do {
        do {
            for (; disabled < components.size(); ++disabled) {
                const std::size_t i = disabled;
                if (i + kAhead < components.size()) Lists::Fetch(components[i + kAhead]);
                Component* c = components[i];
                if (fetchAhead) s.freeingLives.push_back(c->lifeToken().get());
                if (c->live_) {
                    c->live_ = false;
                    Sync(c);
                    detail::CallHook(c, "OnDisable", [c] { c->OnDisable(); });
                }
                if (c->routineCount_ > 0) detail::StopRoutinesOf(c);
            }
        } while (Lists::CollectMadeUnderDying(s, madeRounds));
        for (; destroyed < disabled; ++destroyed) {
            const std::size_t i = destroyed;
            if (i + kAhead < disabled) Lists::Fetch(components[i + kAhead]);
            Component* c = components[i];
            if (c->awoken_) detail::CallHook(c, "OnDestroy", [c] { c->OnDestroy(); });
            if (c->routineCount_ > 0) detail::StopRoutinesOf(c);
        }
    } while (Lists::CollectMadeUnderDying(s, madeRounds));
    s.madeUnderDying.clear();
    // Its components leave nulls in the list as they go. The lists stay for the freeing to ask ahead from.
    std::unique_ptr<GameObject> holder = TakeFromSiblings(go);
    ++version_;
    ui::Canvas::NoteObjectDestroyed(*go);
    s.freeingAt = 0;
    freeing_ = fetchAhead && holder != nullptr;
    holder.reset();
    freeing_ = false;
    subtree.clear();
    components.clear();
    --s.destroyDepth;
    RunLaterDestructions();
}

void ObjectStore::NoteMadeUnderDying(GameObject* go) {
    Store& s = S();
    if (s.destroyDepth > 0) s.madeUnderDying.emplace_back(go);
}

void ObjectStore::FetchAheadOfFreeing() {
    Store& s = S();
    const std::size_t k = s.freeingAt++;
    const std::size_t n = s.freeingObjects.size();
    // The objects a few destructors on, then their lists' blocks, then the components of the one after next
    // with their life records: each is read by the time its destructor comes. A tree changed by the hooks
    // meanwhile only makes the hints miss.
    if (k + 8 < n) {
        const Store::Freeing& f = s.freeingObjects[k + 8];
        // Its destructor writes its table pointer and reads its life record's place, in the line before.
        __builtin_prefetch(s.destroySubtree[k + 8]);
        Lists::Fetch(s.destroySubtree[k + 8]);
        __builtin_prefetch(f.life, 1);
    }
    if (k + 5 < n) {
        const Store::Freeing& f = s.freeingObjects[k + 5];
        __builtin_prefetch(f.componentsBlock);
        __builtin_prefetch(f.childrenBlock);
    }
    if (k + 2 < n) {
        const std::size_t from = s.freeingObjects[k + 2].componentsFrom;
        const std::size_t to = std::min({k + 3 < n ? s.freeingObjects[k + 3].componentsFrom : SIZE_MAX,
                                         s.freeingLives.size(), from + kAhead});
        for (std::size_t i = from; i < to; ++i) {
            Lists::Fetch(s.destroyComponentsOf[i]);
            __builtin_prefetch(s.freeingLives[i], 1);
        }
    }
}

void ObjectStore::DestroyNow(Component* c) {
    Store& s = S();
    if (!c || c->destroying_) return;
    GameObject* go = c->gameObject_;
    if (go && c == go->transform_) {
        Debug::LogError("Can't destroy the Transform of '" + go->name() + "'; destroy the object instead");
        return;
    }
    if (s.destroyDepth > 0) {
        s.laterComponents.emplace_back(c);
        return;
    }
    ++s.destroyDepth;
    c->destroying_ = true;
    Sync(c);
    if (c->live_) {
        c->live_ = false;
        detail::CallHook(c, "OnDisable", [c] { c->OnDisable(); });
    }
    detail::StopRoutinesOf(c);
    if (c->awoken_) detail::CallHook(c, "OnDestroy", [c] { c->OnDestroy(); });
    detail::StopRoutinesOf(c);
    if (go) {
        std::unique_ptr<Component> holder;
        for (auto it = go->components_.begin(); it != go->components_.end(); ++it) {
            if (it->get() == c) {
                holder = std::move(*it);
                go->components_.erase(it);
                break;
            }
        }
        ++version_;
        holder.reset();
    }
    --s.destroyDepth;
    RunLaterDestructions();
}

void ObjectStore::FlushDestroyQueue() {
    Store& s = S();
    // Destructions asked for by OnDestroy handlers run in the same pass; the bound stops a loop
    // of objects that keep destroying and recreating each other.
    for (int round = 0; round < 64 && (!s.destroyObjects.empty() || !s.destroyComponents.empty()); ++round) {
        auto components = std::exchange(s.destroyComponents, {});
        auto objects = std::exchange(s.destroyObjects, {});
        for (auto& c : components) {
            if (c) DestroyNow(c.get());
        }
        for (auto& o : objects) {
            if (o) DestroyNow(o.get());
        }
    }
}

void ObjectStore::ResetForTests() {
    Store& s = S();
    // As a scene unload would: every object goes with its OnDisable and OnDestroy, so the game's components
    // leave the static events and instances they hold.
    FlushDestroyQueue();
    std::vector<int> handles;
    for (auto& rec : s.scenes) handles.push_back(rec->handle);
    for (int handle : handles) DropScene(handle);
    DropScene(s.persistent.handle);
    s.persistent.roots.clear();
    s.scenes.clear();
    s.destroyObjects.clear();
    s.destroyComponents.clear();
    s.laterObjects.clear();
    s.laterComponents.clear();
    auto first = std::make_unique<SceneRecord>();
    first->handle = s.nextHandle++;
    s.activeHandle = first->handle;
    s.scenes.push_back(std::move(first));
    s.dirty = true;
    ++version_;
    s.startPending = false;
    s.startCandidates.clear();
    Lists::ForgetFreedWaiting(s);
}

bool& ObjectStore::startPending() {
    return S().startPending;
}

// ---- Object.h ----

namespace {

// Whether this thread owns the pools (it made them): one load from the initial thread storage rather than
// a call asking which thread this is, for every object made and dropped.
[[gnu::tls_model("initial-exec")]] thread_local bool ownsPools = false;

// Size classes of 16 bytes up to 1 KiB, carved from 64 KiB slabs; freed blocks are reused by size.
struct Pools {
    static constexpr std::size_t kStep = 16;
    static constexpr std::size_t kMax = 1024;
    static constexpr std::size_t kSlab = 64 * 1024;
    struct FreeBlock {
        FreeBlock* next;
    };
    // The pools belong to the thread that first made an object (the frame thread), which takes and gives
    // blocks without any atomic operation: a lock would wait on the object's own fresh stores every time. A
    // block freed on another thread (the last reference to an object dropped there) waits in a list of its
    // own, behind a lock, until the owner takes such blocks in; another thread that makes an object takes its
    // block from the system allocator, and that block joins the pools once it is freed.
    struct Lock {
        std::atomic_flag& flag;
        explicit Lock(std::atomic_flag& f) : flag(f) {
            while (flag.test_and_set(std::memory_order_acquire)) {
                while (flag.test(std::memory_order_relaxed)) std::this_thread::yield();
            }
        }
        ~Lock() { flag.clear(std::memory_order_release); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
    };
    static constexpr std::size_t kClasses = kMax / kStep + 1;
    // Two sets of size classes: the objects' own (and their life records), and the lists objects hold, so
    // that the lists' blocks do not come between the objects a frame walks one after another.
    enum Arena : std::size_t { kObjects = 0, kLists = kClasses };
    static constexpr std::size_t kAll = 2 * kClasses;
    Pools() { ownsPools = true; }
    FreeBlock* free[kAll] = {};
    char* cursor[kAll] = {};
    std::size_t left[kAll] = {};
    std::atomic_flag remoteBusy;
    std::atomic<bool> remotePending{false};
    FreeBlock* remote[kAll] = {};

    static std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep; }

    // Inlined into the few places that take and give blocks: each object made and dropped saves a call.
    [[gnu::always_inline]] void* Take(std::size_t size, Arena arena) {
        const std::size_t bytes = ClassOf(size) * kStep;
        const std::size_t cls = arena + ClassOf(size);
        if (!ownsPools) [[unlikely]]
            return ::operator new(bytes);
        if (remotePending.load(std::memory_order_relaxed)) [[unlikely]]
            TakeRemote();
        if (FreeBlock* b = free[cls]) {
            free[cls] = b->next;
            // Freed blocks lie all over the slabs once a scene is gone: the next one is fetched ahead, so the
            // next object made does not wait on memory to learn where the one after it lies.
            __builtin_prefetch(b->next);
            return b;
        }
        if (left[cls] < bytes) [[unlikely]]
            NewSlab(cls);
        void* out = cursor[cls];
        cursor[cls] += bytes;
        left[cls] -= bytes;
        return out;
    }

    [[gnu::noinline]] void NewSlab(std::size_t cls) {
        cursor[cls] = static_cast<char*>(::operator new(kSlab));
        left[cls] = kSlab;
    }

    [[gnu::always_inline]] void Give(void* ptr, std::size_t size, Arena arena) {
        const std::size_t cls = arena + ClassOf(size);
        auto* b = static_cast<FreeBlock*>(ptr);
        if (ownsPools) {
            b->next = free[cls];
            free[cls] = b;
            return;
        }
        GiveRemote(b, cls);
    }

    [[gnu::noinline]] void GiveRemote(FreeBlock* b, std::size_t cls) {
        Lock lock(remoteBusy);
        b->next = remote[cls];
        remote[cls] = b;
        remotePending.store(true, std::memory_order_release);
    }

    // The owner takes in the blocks other threads freed.
    [[gnu::noinline]] void TakeRemote() {
        Lock lock(remoteBusy);  // its acquire orders what the freeing threads wrote before they let go
        for (std::size_t cls = 0; cls < kAll; ++cls) {
            while (FreeBlock* b = remote[cls]) {
                remote[cls] = b->next;
                b->next = free[cls];
                free[cls] = b;
            }
        }
        remotePending.store(false, std::memory_order_relaxed);
    }
};

// Asked for by every object made and dropped.
constinit MadeOnce<Pools> thePools;

inline Pools& ThePools() {
    return thePools.Get();
}

// The pools' blocks, reached without a call from the objects' own making and dropping here (the exported
// functions below may be interposed, so they are not inlined).
[[gnu::always_inline]] inline void* TakeBlock(std::size_t bytes, Pools::Arena arena = Pools::kObjects) {
    if (bytes == 0 || bytes > Pools::kMax) [[unlikely]]
        return ::operator new(bytes);
    return ThePools().Take(bytes, arena);
}

[[gnu::always_inline]] inline void GiveBlock(void* ptr, std::size_t bytes,
                                             Pools::Arena arena = Pools::kObjects) noexcept {
    if (!ptr) return;
    if (bytes == 0 || bytes > Pools::kMax) [[unlikely]] {
        ::operator delete(ptr);
        return;
    }
    ThePools().Give(ptr, bytes, arena);
}

// The life records' blocks, the same way.
template <typename T>
struct LifeAllocator : detail::PoolAllocator<T> {
    template <typename U>
    struct rebind {
        using other = LifeAllocator<U>;
    };
    LifeAllocator() = default;
    template <typename U>
    LifeAllocator(const LifeAllocator<U>&) {}  // NOLINT: allocators convert between element types
    T* allocate(std::size_t n) { return static_cast<T*>(TakeBlock(n * sizeof(T))); }
    void deallocate(T* ptr, std::size_t n) noexcept { GiveBlock(ptr, n * sizeof(T)); }
};

}  // namespace

void* detail::PoolTake(std::size_t bytes) {
    return TakeBlock(bytes, Pools::kLists);
}

void detail::PoolGive(void* ptr, std::size_t bytes) noexcept {
    GiveBlock(ptr, bytes, Pools::kLists);
}

void* Object::operator new(std::size_t size) {
    return TakeBlock(size);
}

void Object::operator delete(void* ptr, std::size_t size) noexcept {
    GiveBlock(ptr, size);
}

Object::Object() : life_(std::allocate_shared<detail::Life>(LifeAllocator<detail::Life>())) {
    static int nextId = 1;
    id_ = nextId++;
}

Object::~Object() {
    life_->alive = false;
}

void Destroy(GameObject* gameObject) {
    ObjectStore::QueueDestroy(gameObject);
}
void Destroy(Component* component) {
    ObjectStore::QueueDestroy(component);
}
void DestroyImmediate(GameObject* gameObject) {
    ObjectStore::DestroyNow(gameObject);
}
void DestroyImmediate(Component* component) {
    ObjectStore::DestroyNow(component);
}

void DontDestroyOnLoad(GameObject* gameObject) {
    ObjectStore::MakePersistent(gameObject);
}

void ObjectStore::MakePersistent(GameObject* gameObject) {
    if (!gameObject || gameObject->isDestroyPending()) return;
    GameObject* root = gameObject;
    while (root->parent_) root = root->parent_;
    Store& s = S();
    if (root->sceneHandle_ == s.persistent.handle) return;
    if (std::unique_ptr<GameObject> holder = TakeFromSiblings(root)) {
        root->sceneHandle_ = s.persistent.handle;
        s.persistent.roots.push_back(std::move(holder));
        MarkChanged(root, true);
    }
}

}  // namespace engine

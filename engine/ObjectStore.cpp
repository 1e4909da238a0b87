#include "engine/ObjectStore.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <queue>
#include <utility>

#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/HookCall.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {

namespace {

struct Store {
    std::vector<std::unique_ptr<ObjectStore::SceneRecord>> scenes;  // loaded scenes, the active one last
    ObjectStore::SceneRecord persistent;
    int activeHandle = 0;
    int nextHandle = 1;
    std::vector<Component*> ordered;
    ObjectStore::Lane lanes[3];
    int walking = 0;
    bool dirty = true;
    uint64_t version = 1;
    std::vector<Ref<GameObject>> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
    // Immediate destructions asked for while another one runs its callbacks.
    std::vector<Ref<GameObject>> laterObjects;
    std::vector<Ref<Component>> laterComponents;
    int destroyDepth = 0;
    bool startPending = false;
    std::vector<ObjectStore::StartCandidate> startCandidates;

    Store() {
        persistent.handle = -1;
        persistent.name = "DontDestroyOnLoad";
        auto first = std::make_unique<ObjectStore::SceneRecord>();
        first->handle = nextHandle++;
        activeHandle = first->handle;
        scenes.push_back(std::move(first));
    }
};

// Never destroyed: objects may still be alive while the program exits.
Store& S() {
    static Store* store = new Store();
    return *store;
}

void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (int i = 0; i < go->childCount(); ++i) CollectSubtree(go->GetChild(i), out);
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
    ++s.version;
    return s.activeHandle;
}

void ObjectStore::DropScene(int handle) {
    Store& s = S();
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
    ++s.version;
}

namespace {

constexpr uint8_t kHookBit[3] = {1, 2, 4};  // Component's FixedUpdate, Update, LateUpdate bits

uint8_t RunnableByte(const Component* c, int hook, uint8_t hooks, bool live, bool started, bool destroying) {
    (void)c;
    return live && started && !destroying && (hooks & kHookBit[hook]) ? 1 : 0;
}

}  // namespace

const std::vector<Component*>& ObjectStore::Ordered() {
    Store& s = S();
    if (!s.dirty || s.walking > 0) return s.ordered;
    for (Component* c : s.ordered) {
        if (!c) continue;
        c->orderIndex_ = -1;
        for (int32_t& li : c->laneIndex_) li = -1;
    }
    s.ordered.clear();
    for (Lane& lane : s.lanes) {
        lane.components.clear();
        lane.runnable.clear();
    }
    auto add = [&s](auto& self, GameObject* go) -> void {
        // The Transform (always first) takes no frame calls.
        for (std::size_t i = 1; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            c->orderIndex_ = static_cast<int32_t>(s.ordered.size());
            s.ordered.push_back(c);
            for (int h = 0; h < 3; ++h) {
                if (!(c->hooks_ & kHookBit[h])) continue;
                Lane& lane = s.lanes[h];
                c->laneIndex_[h] = static_cast<int32_t>(lane.components.size());
                lane.components.push_back(c);
                lane.runnable.push_back(RunnableByte(c, h, c->hooks_, c->live_, c->started_, c->destroying_));
            }
        }
        for (auto& child : go->children_) self(self, child.get());
    };
    for (auto& rec : s.scenes) {
        for (auto& root : rec->roots) add(add, root.get());
    }
    for (auto& root : s.persistent.roots) add(add, root.get());
    s.dirty = false;
    return s.ordered;
}

ObjectStore::Lane& ObjectStore::LaneFor(int hook) {
    Ordered();
    return S().lanes[hook];
}

void ObjectStore::Sync(Component* c) {
    Store& s = S();
    for (int h = 0; h < 3; ++h) {
        const int32_t i = c->laneIndex_[h];
        if (i < 0 || static_cast<std::size_t>(i) >= s.lanes[h].components.size() ||
            s.lanes[h].components[i] != c) {
            continue;
        }
        s.lanes[h].runnable[i] = RunnableByte(c, h, c->hooks_, c->live_, c->started_, c->destroying_);
    }
}

ObjectStore::WalkGuard::WalkGuard() {
    ++S().walking;
}
ObjectStore::WalkGuard::~WalkGuard() {
    --S().walking;
}

void ObjectStore::MarkDirty() {
    S().dirty = true;
    ++S().version;
}

uint64_t ObjectStore::HierarchyVersion() {
    return S().version;
}

void ObjectStore::TouchHierarchy() {
    ++S().version;
}

void ObjectStore::ClearSlot(Component* component) {
    Store& s = S();
    if (component->orderIndex_ >= 0 && static_cast<std::size_t>(component->orderIndex_) < s.ordered.size() &&
        s.ordered[component->orderIndex_] == component) {
        s.ordered[component->orderIndex_] = nullptr;
    }
    component->orderIndex_ = -1;
    for (int h = 0; h < 3; ++h) {
        const int32_t i = component->laneIndex_[h];
        if (i >= 0 && static_cast<std::size_t>(i) < s.lanes[h].components.size() &&
            s.lanes[h].components[i] == component) {
            s.lanes[h].components[i] = nullptr;
            s.lanes[h].runnable[i] = 0;
        }
        component->laneIndex_[h] = -1;
    }
}

std::vector<std::unique_ptr<GameObject>>& ObjectStore::SiblingsOf(GameObject* go) {
    if (go->parent_) return go->parent_->children_;
    SceneRecord* rec = FindScene(go->sceneHandle_);
    if (!rec) rec = &ActiveScene();
    return rec->roots;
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

void ObjectStore::RefreshActivation(GameObject* go) {
    std::vector<std::pair<Component*, std::shared_ptr<detail::Life>>> changed;
    auto walk = [&changed](auto& self, GameObject* node) -> void {
        const bool parentActive = node->parent_ ? node->parent_->activeInHierarchy_ : true;
        const bool now = parentActive && node->activeSelf_;
        if (now != node->activeInHierarchy_) {
            node->activeInHierarchy_ = now;
            for (auto& c : node->components_) changed.emplace_back(c.get(), c->lifeToken());
        }
        for (auto& child : node->children_) self(self, child.get());
    };
    walk(walk, go);
    for (auto& [c, life] : changed) {
        if (life->alive) Reconcile(c);
    }
}

void ObjectStore::Reconcile(Component* c) {
    GameObject* go = c->gameObject_;
    if (!go || c->destroying_ || go->destroying_) return;
    const auto life = c->lifeToken();
    if (go->activeInHierarchy_ && !c->awoken_) {
        c->awoken_ = true;
        // A component that failed to wake stays disabled; the rest of the object goes on.
        if (!detail::CallHook(c, "Awake", [c] { c->Awake(); }) && life->alive) c->enabled_ = false;
        if (!life->alive || c->destroying_) return;
    }
    const bool want = go->activeInHierarchy_ && c->enabled_ && c->awoken_;
    if (want && !c->live_) {
        c->live_ = true;
        Sync(c);
        S().startPending = true;
        S().startCandidates.push_back({c, life});
        const bool ok = detail::CallHook(c, "OnEnable", [c] { c->OnEnable(); });
        if (!life->alive) return;
        if (!ok) {
            c->enabled_ = false;
            Reconcile(c);
            return;
        }
    } else if (!want && c->live_) {
        c->live_ = false;
        Sync(c);
        detail::CallHook(c, "OnDisable", [c] { c->OnDisable(); });
        if (!life->alive) return;
    }
    if (!go->activeInHierarchy_) detail::StopRoutinesOf(c);
}

void ObjectStore::RunStarts() {
    const auto& list = Ordered();
    WalkGuard walk;
    // Only components enabled since the last time can need their Start. They start in hierarchy order, as a
    // walk down the list would start them: one that a Start enables further down still starts in this frame,
    // one above the walk's position in the next (it is pending again), one not yet listed when it is.
    auto& candidates = S().startCandidates;
    std::vector<StartCandidate> later;
    using Due = std::pair<int32_t, Component*>;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due;
    int32_t position = -1;
    // The first look is at a list just brought up to date: what it lacks (a Transform) never starts.
    const auto take = [&](bool listCurrent) {
        std::vector<StartCandidate> fresh;
        fresh.swap(candidates);
        for (StartCandidate& candidate : fresh) {
            if (!candidate.life->alive || candidate.component->started_) continue;
            const int32_t index = candidate.component->orderIndex_;
            const bool listed = index >= 0 && static_cast<std::size_t>(index) < list.size() &&
                                list[static_cast<std::size_t>(index)] == candidate.component;
            if (listed && index > position) {
                due.emplace(index, candidate.component);
            } else if (listed || !listCurrent) {
                later.push_back(std::move(candidate));
            }
        }
    };
    take(true);
    while (!due.empty()) {
        const auto [index, c] = due.top();
        due.pop();
        if (index <= position) continue;
        position = index;
        if (list[static_cast<std::size_t>(index)] != c || !c->live_ || c->started_) continue;
        c->started_ = true;
        Sync(c);
        const auto life = c->lifeToken();
        if (!detail::CallHook(c, "Start", [c] { c->Start(); }) && life->alive) c->SetEnabled(false);
        take(false);
    }
    for (StartCandidate& candidate : later) candidates.push_back(std::move(candidate));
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
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    for (GameObject* node : subtree) node->destroying_ = true;
    // Nothing below is freed until the end: destructions asked for meanwhile wait for this one.
    std::vector<Component*> components;
    for (GameObject* node : subtree) {
        for (auto& c : node->components_) components.push_back(c.get());
    }
    // A hook that throws here must not stop the destruction half way: the objects would stay marked.
    for (Component* c : components) {
        if (c->live_) {
            c->live_ = false;
            Sync(c);
            detail::CallHook(c, "OnDisable", [c] { c->OnDisable(); });
        }
        detail::StopRoutinesOf(c);
    }
    for (Component* c : components) {
        if (c->awoken_) detail::CallHook(c, "OnDestroy", [c] { c->OnDestroy(); });
        detail::StopRoutinesOf(c);
    }
    std::unique_ptr<GameObject> holder = TakeFromSiblings(go);
    s.dirty = true;
    ++s.version;
    holder.reset();
    --s.destroyDepth;
    RunLaterDestructions();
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
        s.dirty = true;
        ++s.version;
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
    ++s.version;
    s.startPending = false;
    s.startCandidates.clear();
}

bool& ObjectStore::startPending() {
    return S().startPending;
}

// ---- Object.h ----

namespace {

// Size classes of 16 bytes up to 1 KiB, carved from 64 KiB slabs; freed blocks are reused by size.
struct Pools {
    static constexpr std::size_t kStep = 16;
    static constexpr std::size_t kMax = 1024;
    static constexpr std::size_t kSlab = 64 * 1024;
    struct FreeBlock {
        FreeBlock* next;
    };
    std::mutex mutex;
    FreeBlock* free[kMax / kStep + 1] = {};
    char* cursor[kMax / kStep + 1] = {};
    std::size_t left[kMax / kStep + 1] = {};
};

Pools& ThePools() {
    static Pools* pools = new Pools();
    return *pools;
}

}  // namespace

void* Object::operator new(std::size_t size) {
    if (size == 0 || size > Pools::kMax) return ::operator new(size);
    const std::size_t cls = (size + Pools::kStep - 1) / Pools::kStep;
    const std::size_t bytes = cls * Pools::kStep;
    Pools& p = ThePools();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (Pools::FreeBlock* b = p.free[cls]) {
        p.free[cls] = b->next;
        return b;
    }
    if (p.left[cls] < bytes) {
        p.cursor[cls] = static_cast<char*>(::operator new(Pools::kSlab));
        p.left[cls] = Pools::kSlab;
    }
    void* out = p.cursor[cls];
    p.cursor[cls] += bytes;
    p.left[cls] -= bytes;
    return out;
}

void Object::operator delete(void* ptr, std::size_t size) noexcept {
    if (!ptr) return;
    if (size == 0 || size > Pools::kMax) {
        ::operator delete(ptr);
        return;
    }
    const std::size_t cls = (size + Pools::kStep - 1) / Pools::kStep;
    Pools& p = ThePools();
    std::lock_guard<std::mutex> lock(p.mutex);
    auto* b = static_cast<Pools::FreeBlock*>(ptr);
    b->next = p.free[cls];
    p.free[cls] = b;
}

Object::Object() : life_(std::make_shared<detail::Life>()) {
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
    }
    s.dirty = true;
    ++s.version;
}

}  // namespace engine

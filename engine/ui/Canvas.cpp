#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ObjectStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/Screen.h"

namespace engine::ui {

namespace {

struct Registry {
    std::vector<Canvas*> live;   // enabled canvases on active objects, in no order
    std::vector<Canvas*> roots;  // the root ones among them, back first (hierarchy order)
    uint64_t rootsVersion = 0;
    // The roots front first, as last sorted, with the sorting orders they were sorted by.
    std::vector<Canvas*> frontToBack;
    std::vector<int> frontToBackOrders;
    uint64_t frontToBackVersion = 0;
    // Changes no single tree was marked for.
    uint64_t everyLayoutChanges = 1;
    // Where rects changed since the last update: the outermost rect of each changed rect's unbroken chain of
    // layout controllers, the subtree a rebuild has to cover. Kept only while the tree keeps its shape.
    struct ChangedRoot {
        Canvas* canvas;
        RectTransform* root;
        uint64_t hierarchy;
    };
    std::vector<ChangedRoot> changed;
    bool tooManyChanged = false;
    bool rebuilding = false;
};

// Past this many changed subtrees a canvas is simply laid out whole.
constexpr std::size_t kMaxChangedRoots = 32;

Registry& Canvases() {
    static Registry registry;
    return registry;
}

// The object's place in the loaded scenes as sibling indices from its scene down (the active scene before the
// one kept across loads), so that ordering the keys gives the hierarchy's order, parents before children.
// Left empty for an object of no scene the frame walks. Written into the caller's key, which keeps its room.
void HierarchyKeyInto(GameObject& object, std::vector<int>& key) {
    key.clear();
    GameObject* go = &object;
    for (; go != nullptr; go = go->parent()) {
        const auto& siblings = ObjectStore::SiblingsOf(go);
        int index = 0;
        while (static_cast<std::size_t>(index) < siblings.size() && siblings[index].get() != go) ++index;
        key.push_back(index);
        if (go->parent() != nullptr) continue;
        if (&siblings == &ObjectStore::ActiveScene().roots) {
            key.push_back(0);
        } else if (&siblings == &ObjectStore::PersistentScene().roots) {
            key.push_back(1);
        } else {
            key.clear();
            return;
        }
    }
    std::reverse(key.begin(), key.end());
}

}  // namespace

namespace {
uint64_t lastCanvasSerial = 0;
}  // namespace

Canvas::Canvas() : serial_(++lastCanvasSerial) {}

Canvas::~Canvas() {
    std::erase(Canvases().live, this);
    ObjectStore::TouchHierarchy();
}

void Canvas::OnEnable() {
    auto& live = Canvases().live;
    if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
    ObjectStore::TouchHierarchy();
}

void Canvas::OnDisable() {
    std::erase(Canvases().live, this);
    ObjectStore::TouchHierarchy();
}

Canvas* Canvas::NearestOf(const Transform& transform) {
    Transform::ParentLookup& lookup = transform.canvasLookup();
    const uint64_t version = ObjectStore::HierarchyVersion();
    if (lookup.version == version) return static_cast<Canvas*>(lookup.found);
    Canvas* found = transform.gameObject() ? transform.gameObject()->GetComponent<Canvas>() : nullptr;
    if (found == nullptr) {
        if (const Transform* parent = transform.parent()) found = NearestOf(*parent);
    }
    lookup.found = found;
    lookup.version = version;
    return found;
}

bool Canvas::isRootCanvas() const {
    return rootCanvas() == this;
}

Canvas* Canvas::rootCanvas() const {
    const uint64_t version = ObjectStore::HierarchyVersion();
    if (rootVersion_ == version) return rootCache_;
    const Canvas* root = this;
    for (const Transform* t = transform()->parent(); t != nullptr;) {
        const Canvas* above = NearestOf(*t);
        if (above == nullptr) break;
        if (above->enabled()) root = above;
        t = above->transform()->parent();
    }
    rootCache_ = const_cast<Canvas*>(root);
    rootVersion_ = version;
    return rootCache_;
}

RectTransform* Canvas::rectTransform() const {
    return engine::detail::ComponentCast<RectTransform>(transform());
}

namespace {

// The scale factor of a root canvas (what scaleFactor gives for every canvas of its tree).
float RootScale(const Canvas& root) {
    const float refW = root.referenceResolution.x > 0 ? root.referenceResolution.x : 360.0f;
    const float refH = root.referenceResolution.y > 0 ? root.referenceResolution.y : 640.0f;
    const float match = Mathf::Clamp01(root.matchWidthOrHeight);
    // Asked by every canvas every frame with the same screen and settings: the last answer is kept.
    struct Last {
        int width = -1, height = -1;
        float refW = 0.0f, refH = 0.0f, match = 0.0f, scale = 1.0f;
    };
    static Last last;
    const int width = Screen::width();
    const int height = Screen::height();
    if (width == last.width && height == last.height && refW == last.refW && refH == last.refH &&
        match == last.match)
        return last.scale;
    const float logW = std::log2(static_cast<float>(width) / refW);
    const float logH = std::log2(static_cast<float>(height) / refH);
    last = {width, height, refW, refH, match, std::exp2(logW + (logH - logW) * match)};
    return last.scale;
}

}  // namespace

float Canvas::scaleFactor() const {
    return RootScale(*rootCanvas());
}

void Canvas::Refresh() {
    // Called for every canvas every frame, and nearly always with nothing to do.
    const uint64_t hierarchy = ObjectStore::HierarchyVersion();
    const int width = Screen::width();
    const int height = Screen::height();
    const Refreshed& last = refreshed_;
    if (last.valid && last.hierarchy == hierarchy && last.width == width && last.height == height &&
        last.referenceResolution == referenceResolution && last.matchWidthOrHeight == matchWidthOrHeight &&
        (!last.root ||
         (last.rect->anchorMin() == Vector2{0.5f, 0.5f} && last.rect->anchorMax() == Vector2{0.5f, 0.5f} &&
          last.rect->sizeDelta() == last.size)))
        return;
    RectTransform* rt = rectTransform();
    const auto keep = [&](bool root, Vector2 size) {
        refreshed_ = {true,
                      root,
                      ObjectStore::HierarchyVersion(),
                      width,
                      height,
                      referenceResolution,
                      matchWidthOrHeight,
                      size,
                      rt};
    };
    if (rt == nullptr || !isRootCanvas()) {
        keep(false, {});
        return;
    }
    const float scale = RootScale(*this);
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetSizeDelta({static_cast<float>(width) / scale, static_cast<float>(height) / scale});
    keep(true, rt->sizeDelta());
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
    const Canvas* root = rootCanvas();
    const float scale = RootScale(*root);
    Vector2 local{(screen.x - static_cast<float>(Screen::width()) * 0.5f) / scale,
                  (screen.y - static_cast<float>(Screen::height()) * 0.5f) / scale};
    if (RectTransform* rt = root->rectTransform()) {
        // The screen's centre is the canvas rect's centre, wherever its pivot sits.
        const Rect r = rt->rect();
        local = local + r.center();
    }
    return local;
}

Vector2 Canvas::CanvasToScreen(Vector2 local) const {
    const Canvas* root = rootCanvas();
    const float scale = RootScale(*root);
    if (RectTransform* rt = root->rectTransform()) local = local - rt->rect().center();
    return {local.x * scale + static_cast<float>(Screen::width()) * 0.5f,
            local.y * scale + static_cast<float>(Screen::height()) * 0.5f};
}

Vector2 Canvas::WorldToScreen(Vector3 world) const {
    const Canvas* root = rootCanvas();
    const Vector3 local = root->transform()->InverseTransformPoint(world);
    return CanvasToScreen({local.x, local.y});
}

Vector3 Canvas::ScreenToWorld(Vector2 screen) const {
    const Canvas* root = rootCanvas();
    const Vector2 local = ScreenToCanvas(screen);
    return root->transform()->TransformPoint({local.x, local.y, 0.0f});
}

namespace {

void SortRoots(Registry& registry) {
    const uint64_t version = ObjectStore::HierarchyVersion();
    if (registry.rootsVersion != version) {
        // The keys keep their room from one sort to the next: the tree changes most frames.
        static std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
        std::size_t count = 0;
        for (Canvas* c : registry.live) {
            if (!c->isRootCanvas()) continue;
            if (keyed.size() == count) keyed.emplace_back();
            HierarchyKeyInto(*c->gameObject(), keyed[count].first);
            if (keyed[count].first.empty()) continue;
            keyed[count].second = c;
            ++count;
        }
        const auto end = keyed.begin() + static_cast<std::ptrdiff_t>(count);
        std::sort(keyed.begin(), end);
        registry.roots.clear();
        for (auto entry = keyed.begin(); entry != end; ++entry) registry.roots.push_back(entry->second);
        registry.rootsVersion = version;
    }
    // The sorted list stands while the roots and their sorting orders do.
    bool current = registry.frontToBackVersion == registry.rootsVersion &&
                   registry.frontToBack.size() == registry.roots.size();
    for (std::size_t i = 0; current && i < registry.frontToBack.size(); ++i)
        current = registry.frontToBack[i]->sortingOrder == registry.frontToBackOrders[i];
    if (current) return;
    // Later in the hierarchy draws later, so it is in front among equals.
    registry.frontToBack.assign(registry.roots.rbegin(), registry.roots.rend());
    std::stable_sort(registry.frontToBack.begin(), registry.frontToBack.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    registry.frontToBackOrders.clear();
    for (const Canvas* c : registry.frontToBack) registry.frontToBackOrders.push_back(c->sortingOrder);
    registry.frontToBackVersion = registry.rootsVersion;
}

}  // namespace

std::vector<Canvas*> Canvas::RootCanvasesFrontToBack() {
    Registry& registry = Canvases();
    SortRoots(registry);
    return registry.frontToBack;
}

namespace {

bool ControlsLayout(const GameObject& go) {
    if (const LayoutGroup* g = go.GetComponent<LayoutGroup>(); g && g->enabled()) return true;
    const ContentSizeFitter* f = go.GetComponent<ContentSizeFitter>();
    return f && f->enabled();
}

// The outermost rect of the tree that a change of this one can move: its parents for as long as each has a
// layout group or a size fitter (they read their children's rects), the rect itself otherwise. The climb ends
// at the tree's root canvas: a group above it (a canvas inside another one switched off) is not the tree's.
RectTransform* LayoutRootOf(const Transform& rect, const Canvas& tree) {
    auto* root = engine::detail::ComponentCast<RectTransform>(const_cast<Transform*>(&rect));
    for (Transform* p = rect.parent(); p != nullptr && root != nullptr && root != tree.transform();
         p = p->parent()) {
        auto* above = engine::detail::ComponentCast<RectTransform>(p);
        if (above == nullptr || p->gameObject() == nullptr || !ControlsLayout(*p->gameObject())) break;
        root = above;
    }
    return root;
}

// The canvas's own rebuild reaches the rect: every rect from the canvas down to it is active.
bool ReachedFrom(const Canvas& canvas, RectTransform& rect) {
    for (Transform* t = &rect; t != nullptr; t = t->parent()) {
        if (engine::detail::ComponentCast<RectTransform>(t) == nullptr) return false;
        if (t == canvas.transform()) return true;
        if (t->gameObject() == nullptr || !t->gameObject()->activeSelf()) return false;
    }
    return false;
}

}  // namespace

namespace {
// Changes of rects that only some layouts see: those of sleeping rects, which none sees, and those in the
// tree of one enabled root canvas, which only that tree sees.
uint64_t geometryOutside = 0;
uint64_t geometryInTrees = 0;
}  // namespace

uint64_t Canvas::LayoutGeometryVersionOfTree(const Canvas* tree) {
    const uint64_t shared = RectTransform::GeometryVersion() - geometryOutside - geometryInTrees;
    return tree != nullptr && tree->enabled() ? shared + tree->treeGeometry_ : shared;
}

void Canvas::NoteSleepingGeometryChanged() {
    ++geometryOutside;
}

void Canvas::MarkLayoutChanged(const Transform& rect) {
    // Past the changed-subtree limit a mark only makes its tree's root canvas due for a whole rebuild, and
    // a canvas already due stays due however often it is marked. Once every enabled canvas is due, a mark
    // changes nothing (a canvas not enabled now is laid out whole when it is enabled again, as that changes
    // the tree): a tree being built there skips looking up its canvas for each of its rects.
    if (Canvases().tooManyChanged &&
        std::all_of(Canvases().live.begin(), Canvases().live.end(),
                    [](const Canvas* c) { return c->laidOutChanges_ != c->layoutChanges_; }))
        return;
    Canvas* nearest = NearestOf(rect);
    if (nearest == nullptr) {
        // A rect on no canvas is laid out by nobody, unless a canvas hangs below it.
        MarkEveryLayoutChanged();
        return;
    }
    Canvas* root = nearest->rootCanvas();
    ++root->layoutChanges_;
    if (root->enabled()) {
        ++root->treeGeometry_;
        ++geometryInTrees;
    }
    Registry& registry = Canvases();
    // What a rebuild changes is laid out already.
    if (registry.rebuilding || registry.tooManyChanged) return;
    if (registry.changed.size() >= kMaxChangedRoots) {
        registry.tooManyChanged = true;
        return;
    }
    RectTransform* changedRoot = LayoutRootOf(rect, *root);
    if (changedRoot == nullptr) {
        registry.tooManyChanged = true;
        return;
    }
    const uint64_t hierarchy = root->TreeVersion();
    for (const Registry::ChangedRoot& c : registry.changed) {
        if (c.root == changedRoot && c.canvas == root && c.hierarchy == hierarchy) return;
    }
    registry.changed.push_back({root, changedRoot, hierarchy});
}

void Canvas::MarkEveryLayoutChanged() {
    ++Canvases().everyLayoutChanges;
}

namespace {
// Hierarchy changes that only some layouts see: those no layout reads (an object with no layout on it or on
// its parent), and those in the tree of one enabled root canvas, which only that tree sees.
uint64_t changesOutside = 0;
uint64_t changesInTrees = 0;

// The changes that every enabled tree sees.
uint64_t SharedHierarchyVersion() {
    return ObjectStore::HierarchyVersion() - changesOutside - changesInTrees;
}

bool HasLayoutController(const GameObject& go) {
    return go.GetComponent<LayoutGroup>() != nullptr || go.GetComponent<ContentSizeFitter>() != nullptr;
}

// Whether a layout group or size fitter (enabled or not) sits on the object or anywhere below it.
bool HoldsLayoutController(const GameObject& go) {
    if (HasLayoutController(go)) return true;
    for (int i = 0; i < go.childCount(); ++i) {
        if (HoldsLayoutController(*go.GetChild(i))) return true;
    }
    return false;
}

// The enabled root canvas whose tree holds the object, if any.
Canvas* EnabledTreeOf(const GameObject& object) {
    if (object.transform() == nullptr) return nullptr;
    const Canvas* tree = Canvas::LayoutTreeOf(*object.transform());
    return tree != nullptr && tree->enabled() ? const_cast<Canvas*>(tree) : nullptr;
}
}  // namespace

uint64_t Canvas::TreeVersion() const {
    return SharedHierarchyVersion() + treeChanges_;
}

const Canvas* Canvas::LayoutTreeOf(const Transform& rect) {
    const Canvas* nearest = NearestOf(rect);
    return nearest != nullptr ? nearest->rootCanvas() : nullptr;
}

uint64_t Canvas::LayoutHierarchyVersionOf(const Transform& rect) {
    return LayoutHierarchyVersionOfTree(LayoutTreeOf(rect));
}

uint64_t Canvas::LayoutHierarchyVersionOfTree(const Canvas* tree) {
    return tree != nullptr && tree->enabled() ? tree->TreeVersion() : SharedHierarchyVersion();
}

uint64_t Canvas::LayoutTreeKeyOf(const Canvas* tree) {
    return tree != nullptr && tree->enabled() ? tree->serial_ : 0;
}

void Canvas::NoteActivationChanged(const GameObject& object) {
    if (object.transform() == nullptr) return;
    // Under a sleeping parent nothing is laid out: a layout sees the branch as it is when it wakes, which
    // counts as a change where a layout reads it. A template's objects are switched so as it is built.
    if (object.parent() != nullptr && !object.parent()->activeInHierarchy()) {
        ++changesOutside;
        return;
    }
    // Layouts read an object only through a group on its parent (which lays out the active children) or
    // the groups and fitters of its own branch. With neither, switching it on or off moves no rect: a
    // floating number or a pooled effect shown and hidden on a tap lays out nothing.
    if ((object.parent() == nullptr || !HasLayoutController(*object.parent())) &&
        !HoldsLayoutController(object)) {
        ++changesOutside;
        return;
    }
    if (const Canvas* tree = LayoutTreeOf(*object.transform())) {
        if (!tree->enabled()) return;  // seen by every tree
        ++const_cast<Canvas*>(tree)->treeChanges_;
        ++changesInTrees;
        return;
    }
    // A layout needs no canvas to place its children: one at or above the object sees the change.
    for (const GameObject* go = &object; go != nullptr; go = go->parent()) {
        if (go->GetComponent<LayoutGroup>() != nullptr || go->GetComponent<ContentSizeFitter>() != nullptr)
            return;
    }
    ++changesOutside;
}

void Canvas::NoteObjectChanged(const GameObject& object) {
    // What changed is the object's own: a layout reads it only through a group (or a fitter) on its parent,
    // or its own, and only while it is switched on under a parent that is active. Objects made under a
    // sleeping root (a template being built) are seen when the root wakes, which counts as a change.
    const GameObject* parent = object.parent();
    if (!object.activeSelf() || (parent != nullptr && !parent->activeInHierarchy()) ||
        !((parent != nullptr && HasLayoutController(*parent)) || HasLayoutController(object))) {
        ++changesOutside;
        return;
    }
    if (parent == nullptr) return;  // a layout on no canvas: seen by every tree
    if (Canvas* tree = EnabledTreeOf(*parent)) {
        ++tree->treeChanges_;
        ++changesInTrees;
    }
}

void Canvas::NoteComponentSwitched(const Component& component) {
    using engine::detail::ComponentCast;
    const GameObject* object = component.gameObject();
    if (ComponentCast<Canvas>(&component) != nullptr) return;  // seen by every tree
    const bool controller = ComponentCast<LayoutGroup>(&component) != nullptr ||
                            ComponentCast<ContentSizeFitter>(&component) != nullptr;
    // A layout element is read by the group on its parent; a group or a fitter by the layouts of its own
    // object and by the group on its parent, all in the object's tree. An image or a button switched on or
    // off lays out nothing.
    const bool element = !controller && ComponentCast<LayoutElement>(&component) != nullptr;
    if (object == nullptr || !(controller || element) ||
        (element && (object->parent() == nullptr || !HasLayoutController(*object->parent())))) {
        ++changesOutside;
        return;
    }
    // Both trees are the same one unless the object holds a canvas of its own.
    Canvas* tree = EnabledTreeOf(element ? *object->parent() : *object);
    if (tree == nullptr || (object->parent() != nullptr && EnabledTreeOf(*object->parent()) != tree)) return;
    ++tree->treeChanges_;
    ++changesInTrees;
}

void Canvas::NoteObjectDestroyed(const GameObject& object) {
    // Counted for the whole tree whatever the object held: the changed rects the next update would lay out
    // may lie in the destroyed branch, and the new version tells the update to lay out the tree instead.
    const GameObject* parent = object.parent();
    if (parent == nullptr) return;
    if (Canvas* tree = EnabledTreeOf(*parent)) {
        ++tree->treeChanges_;
        ++changesInTrees;
    }
}

void Canvas::ForceUpdateCanvases() {
    Registry& registry = Canvases();
    SortRoots(registry);
    // Walked by index: a layout that enables or creates a canvas changes the list as it goes.
    for (std::size_t i = 0; i < registry.frontToBack.size(); ++i)
        registry.frontToBack[i]->Refresh();  // a new screen size changes the root rects
    // A tree's layouts are a function of its rects and the tree: a root canvas whose rects and tree did not
    // change since its last rebuild is still laid out as it was.
    registry.rebuilding = true;
    std::vector<RectTransform*> subtrees;
    for (std::size_t i = 0; i < registry.frontToBack.size(); ++i) {
        Canvas* c = registry.frontToBack[i];
        const uint64_t hierarchy = c->TreeVersion();
        if (c->laidOutChanges_ == c->layoutChanges_ && c->laidOutEvery_ == registry.everyLayoutChanges &&
            c->laidOutHierarchy_ == hierarchy)
            continue;
        // When only rects changed and each change is known, only the subtrees they can move are laid out.
        bool whole = registry.tooManyChanged || c->laidOutEvery_ != registry.everyLayoutChanges ||
                     c->laidOutHierarchy_ != hierarchy;
        subtrees.clear();
        for (const Registry::ChangedRoot& changed : registry.changed) {
            if (whole) break;
            if (changed.canvas != c) continue;
            if (changed.hierarchy != hierarchy) {
                whole = true;
                break;
            }
            if (!ReachedFrom(*c, *changed.root)) continue;  // laid out by nobody until it shows
            if (changed.root == c->rectTransform()) {
                whole = true;
                break;
            }
            subtrees.push_back(changed.root);
        }
        if (!whole && subtrees.empty() && c->laidOutChanges_ != c->layoutChanges_) {
            // Marked without a known place (or every place is hidden): lay it out whole to be safe.
            bool anyKnown = false;
            for (const Registry::ChangedRoot& changed : registry.changed) anyKnown |= changed.canvas == c;
            whole = !anyKnown;
        }
        if (whole) {
            LayoutRebuilder::ForceRebuildLayoutImmediate(c->rectTransform());
        } else {
            for (RectTransform* subtree : subtrees) LayoutRebuilder::ForceRebuildLayoutImmediate(subtree);
        }
        c->laidOutChanges_ = c->layoutChanges_;
        c->laidOutEvery_ = registry.everyLayoutChanges;
        c->laidOutHierarchy_ = c->TreeVersion();
    }
    registry.rebuilding = false;
    registry.changed.clear();
    registry.tooManyChanged = false;
}

void Canvas::Awake() {
    Refresh();
    if (EventSystem::current() == nullptr && GameObject::FindObjectOfType<EventSystem>() == nullptr) {
        GameObject* go = GameObject::Create("EventSystem");
        go->AddComponent<EventSystem>();
    }
}

}  // namespace engine::ui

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
};

Registry& Canvases() {
    static Registry registry;
    return registry;
}

// The object's place in the loaded scenes as sibling indices from its scene down (the active scene before the
// one kept across loads), so that ordering the keys gives the hierarchy's order, parents before children.
// Empty for an object of no scene the frame walks.
std::vector<int> HierarchyKey(GameObject& object) {
    std::vector<int> key;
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
            return {};
        }
    }
    std::reverse(key.begin(), key.end());
    return key;
}

}  // namespace

Canvas::Canvas() = default;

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

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root != this) return root->scaleFactor();
    const float refW = referenceResolution.x > 0 ? referenceResolution.x : 360.0f;
    const float refH = referenceResolution.y > 0 ? referenceResolution.y : 640.0f;
    const float logW = std::log2(static_cast<float>(Screen::width()) / refW);
    const float logH = std::log2(static_cast<float>(Screen::height()) / refH);
    const float match = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * match);
}

void Canvas::Refresh() {
    RectTransform* rt = rectTransform();
    if (rt == nullptr || !isRootCanvas()) return;
    const float scale = scaleFactor();
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetSizeDelta(
        {static_cast<float>(Screen::width()) / scale, static_cast<float>(Screen::height()) / scale});
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
    const Canvas* root = rootCanvas();
    const float scale = root->scaleFactor();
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
    const float scale = root->scaleFactor();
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

std::vector<Canvas*> Canvas::RootCanvasesFrontToBack() {
    Registry& registry = Canvases();
    const uint64_t version = ObjectStore::HierarchyVersion();
    if (registry.rootsVersion != version) {
        std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
        for (Canvas* c : registry.live) {
            if (!c->isRootCanvas()) continue;
            std::vector<int> key = HierarchyKey(*c->gameObject());
            if (!key.empty()) keyed.emplace_back(std::move(key), c);
        }
        std::sort(keyed.begin(), keyed.end());
        registry.roots.clear();
        for (const auto& entry : keyed) registry.roots.push_back(entry.second);
        registry.rootsVersion = version;
    }
    // Later in the hierarchy draws later, so it is in front among equals.
    std::vector<Canvas*> roots(registry.roots.rbegin(), registry.roots.rend());
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    return roots;
}

void Canvas::ForceUpdateCanvases() {
    const std::vector<Canvas*> roots = RootCanvasesFrontToBack();
    for (Canvas* c : roots) c->Refresh();  // a new screen size changes the root rects
    // The layouts are a function of the rects and the tree: when neither changed since the last update,
    // every canvas is still laid out as it was.
    static LayoutStamp updated;
    if (updated == LayoutStamp::Now()) return;
    for (Canvas* c : roots) LayoutRebuilder::ForceRebuildLayoutImmediate(c->rectTransform());
    updated = LayoutStamp::Now();
}

void Canvas::Awake() {
    Refresh();
    if (EventSystem::current() == nullptr && GameObject::FindObjectOfType<EventSystem>() == nullptr) {
        GameObject* go = GameObject::Create("EventSystem");
        go->AddComponent<EventSystem>();
    }
}

}  // namespace engine::ui

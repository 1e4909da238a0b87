#include "engine/ui/LayoutGroup.h"

#include "engine/GameObject.h"
#include "engine/ObjectStore.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

LayoutStamp LayoutStamp::Now(const Transform& rect) {
    const Canvas* tree = Canvas::LayoutTreeOf(rect);
    return {Canvas::LayoutGeometryVersionOfTree(tree), Canvas::LayoutHierarchyVersionOfTree(tree),
            Canvas::LayoutTreeKeyOf(tree), ObjectStore::HierarchyVersion(), RectTransform::GeometryVersion()};
}

bool LayoutStamp::Holds(const Transform& rect) {
    // Every change a tree's counts see moves the whole hierarchy's version or every rect's count too.
    const uint64_t hierarchyNow = ObjectStore::HierarchyVersion();
    const uint64_t geometryNow = RectTransform::GeometryVersion();
    if (wholeHierarchy == hierarchyNow && wholeGeometry == geometryNow) return true;
    if (!(*this == Now(rect))) return false;
    wholeHierarchy = hierarchyNow;
    wholeGeometry = geometryNow;
    return true;
}

namespace {

// Scratch lists kept per thread from one use to the next, so a layout allocates nothing once warm; a use that
// starts while they are taken (a layout made inside another) works on lists of its own.
template <typename Lists>
class KeptLists {
  public:
    KeptLists() : lists_(Kept().inUse ? own_ : Kept()) {
        lists_.Clear();
        lists_.inUse = true;
    }
    ~KeptLists() { lists_.inUse = false; }
    KeptLists(const KeptLists&) = delete;
    KeptLists& operator=(const KeptLists&) = delete;
    Lists& operator*() { return lists_; }

  private:
    static Lists& Kept() {
        thread_local Lists kept;
        return kept;
    }
    Lists own_;
    Lists& lists_;
};

const LayoutElement* ElementOf(const RectTransform& child) {
    const LayoutElement* e = child.gameObject()->GetComponent<LayoutElement>();
    return e && e->enabled() ? e : nullptr;
}

// A child with a layout group and a size fitter asks for what its content asks (r is the child's rect).
Vector2 NaturalPreferred(const RectTransform& child, const Rect& r) {
    if (const LayoutGroup* g = child.gameObject()->GetComponent<LayoutGroup>(); g && g->enabled())
        return g->PreferredSize();
    return {r.width, r.height};
}

}  // namespace

std::vector<RectTransform*> LayoutGroup::LaidOutChildren() const {
    std::vector<RectTransform*> out;
    Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        auto* child = engine::detail::ComponentCast<RectTransform>(t->GetChild(i));
        if (child == nullptr || !child->gameObject()->activeSelf()) continue;
        if (const LayoutElement* e = ElementOf(*child); e && e->ignoreLayout) continue;
        out.push_back(child);
    }
    return out;
}

void LayoutGroup::Place(RectTransform& child, const Slot& slot, const RectTransform&) {
    child.SetAnchorMin({0.0f, 1.0f});
    child.SetAnchorMax({0.0f, 1.0f});
    child.SetSizeDelta({slot.width, slot.height});
    const Vector2 pivot = child.pivot();
    child.SetAnchoredPosition({slot.x + pivot.x * slot.width, -(slot.y + (1.0f - pivot.y) * slot.height)});
}

LinearLayout HorizontalOrVerticalLayoutGroup::Settings() const {
    LinearLayout l;
    l.vertical = vertical_;
    l.padLeft = padding.left;
    l.padRight = padding.right;
    l.padTop = padding.top;
    l.padBottom = padding.bottom;
    l.spacing = spacing;
    l.childAlignment = childAlignment;
    l.controlWidth = childControlWidth;
    l.controlHeight = childControlHeight;
    l.forceExpandWidth = childForceExpandWidth;
    l.forceExpandHeight = childForceExpandHeight;
    l.reverse = reverseArrangement;
    return l;
}

void HorizontalOrVerticalLayoutGroup::Requests(std::vector<AxisRequest>& widths,
                                               std::vector<AxisRequest>& heights,
                                               std::vector<RectTransform*>& children) const {
    // The children LaidOutChildren gives, each with what it asks, its layout element looked up once.
    children.clear();
    Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        auto* child = engine::detail::ComponentCast<RectTransform>(t->GetChild(i));
        if (child == nullptr || !child->gameObject()->activeSelf()) continue;
        const LayoutElement* e = ElementOf(*child);
        if (e && e->ignoreLayout) continue;
        children.push_back(child);
        const Rect r = child->rect();
        const Vector2 natural = NaturalPreferred(*child, r);
        AxisRequest w{r.width, natural.x, 0};
        AxisRequest h{r.height, natural.y, 0};
        if (e) {
            if (e->preferredWidth >= 0) w.preferred = e->preferredWidth;
            if (e->preferredHeight >= 0) h.preferred = e->preferredHeight;
            if (e->flexibleWidth >= 0) w.flexible = e->flexibleWidth;
            if (e->flexibleHeight >= 0) h.flexible = e->flexibleHeight;
        }
        widths.push_back(w);
        heights.push_back(h);
    }
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    auto* self = engine::detail::ComponentCast<RectTransform>(transform());
    if (self == nullptr) return;
    struct Lists {
        std::vector<AxisRequest> widths, heights;
        std::vector<RectTransform*> children;
        bool inUse = false;
        void Clear() {
            widths.clear();
            heights.clear();
        }
    };
    KeptLists<Lists> kept;
    Lists& lists = *kept;
    Requests(lists.widths, lists.heights, lists.children);
    const Rect r = self->rect();
    const std::vector<Slot> slots = PlaceLinear(Settings(), r.width, r.height, lists.widths, lists.heights);
    for (std::size_t i = 0; i < lists.children.size(); ++i) Place(*lists.children[i], slots[i], *self);
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    std::vector<AxisRequest> widths, heights;
    std::vector<RectTransform*> children;
    Requests(widths, heights, children);
    LinearLayout l = Settings();
    // The fitter asks what the children want, so count preferred sizes on both axes.
    l.controlWidth = l.controlHeight = true;
    float w = 0, h = 0;
    PreferredLinear(l, widths, heights, w, h);
    return {w, h};
}

GridLayout GridLayoutGroup::Settings() const {
    GridLayout g;
    g.padLeft = padding.left;
    g.padRight = padding.right;
    g.padTop = padding.top;
    g.padBottom = padding.bottom;
    g.cellWidth = cellSize.x;
    g.cellHeight = cellSize.y;
    g.spacingX = spacing.x;
    g.spacingY = spacing.y;
    g.childAlignment = childAlignment;
    g.constraint = constraint;
    g.constraintCount = constraintCount;
    return g;
}

void GridLayoutGroup::SetLayout() {
    auto* self = engine::detail::ComponentCast<RectTransform>(transform());
    if (self == nullptr) return;
    const std::vector<RectTransform*> children = LaidOutChildren();
    const Rect r = self->rect();
    const std::vector<Slot> slots =
        PlaceGrid(Settings(), r.width, r.height, static_cast<int>(children.size()));
    for (std::size_t i = 0; i < children.size(); ++i) Place(*children[i], slots[i], *self);
}

Vector2 GridLayoutGroup::PreferredSize() const {
    auto* self = engine::detail::ComponentCast<RectTransform>(transform());
    const Rect r = self ? self->rect() : Rect{};
    float w = 0, h = 0;
    PreferredGrid(Settings(), r.width, r.height, static_cast<int>(LaidOutChildren().size()), w, h);
    return {w, h};
}

void ContentSizeFitter::SetLayout() {
    auto* self = engine::detail::ComponentCast<RectTransform>(transform());
    const LayoutGroup* group = GetComponent<LayoutGroup>();
    if (self == nullptr || group == nullptr || !group->enabled()) return;
    const Vector2 size = group->PreferredSize();
    if (horizontalFit != FitMode::Unconstrained) self->SetSizeWithCurrentAnchors(0, size.x);
    if (verticalFit != FitMode::Unconstrained) self->SetSizeWithCurrentAnchors(1, size.y);
}

namespace {

// One rect of the subtree that controls a layout, with what it holds (enabled, looked up once per rebuild).
struct Controller {
    LayoutGroup* group;
    ContentSizeFitter* fitter;
};

// Gathers the subtree's active controllers once, in both orders the two passes need: innermost first (each
// after its children) for sizing, and outermost first (each before its children) for placing. Nothing a
// layout does switches an object on or off or adds a component, so the lists hold for both passes.
struct Passes {
    std::vector<Controller> sizing;
    std::vector<LayoutGroup*> placing;
    bool inUse = false;

    void Clear() {
        sizing.clear();
        placing.clear();
    }

    // Walks the objects rather than their transforms: a child and its flags are read in line. A fitter
    // sizes its rect to the enabled group beside it and does nothing without one, so it is looked up only
    // where there is a group: most objects are scanned once.
    void Gather(GameObject& go) {
        LayoutGroup* g = go.GetComponent<LayoutGroup>();
        if (g != nullptr && !g->enabled()) g = nullptr;
        ContentSizeFitter* f = g != nullptr ? go.GetComponent<ContentSizeFitter>() : nullptr;
        if (f != nullptr && !f->enabled()) f = nullptr;
        if (g != nullptr) placing.push_back(g);
        const int children = go.childCount();
        for (int i = 0; i < children; ++i) {
            GameObject& child = *go.GetChild(i);
            if (child.activeSelf() &&
                engine::detail::ComponentCast<RectTransform>(child.transform()) != nullptr)
                Gather(child);
        }
        if (g != nullptr || f != nullptr) sizing.push_back({g, f});
    }
};

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (rect == nullptr) return;
    KeptLists<Passes> kept;
    Passes& passes = *kept;
    passes.Gather(*rect->gameObject());
    for (const Controller& c : passes.sizing) {
        if (c.group != nullptr) c.group->SetLayout();
        if (c.fitter != nullptr) c.fitter->SetLayout();
    }
    for (LayoutGroup* g : passes.placing) g->SetLayout();
}

}  // namespace engine::ui

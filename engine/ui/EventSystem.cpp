#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <deque>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ObjectStore.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystemScreens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HitTestEach.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

namespace {

EventSystem*& Current() {
    static EventSystem* current = nullptr;
    return current;
}

// What a caller found a press at a point will hit, for the next frame's input (EventSystem::HintNextPress).
struct PressHint {
    bool given = false;
    Vector2 at{};
    Graphic* hit = nullptr;
    int64_t frame = 0;  // the frame count when it was given: it holds in the frame after
    uint64_t hierarchy = 0;
    uint64_t geometry = 0;
};

PressHint& Hint() {
    static PressHint hint;
    return hint;
}

// The hinted answer for a press at the point now, taken once: true and hit set when it holds.
bool TakeHint(Vector2 screen, Graphic*& hit) {
    PressHint& hint = Hint();
    if (!hint.given) return false;
    hint.given = false;
    if (!(hint.at == screen) || hint.frame + 1 != Time::frameCount() ||
        hint.hierarchy != ObjectStore::HierarchyVersion() ||
        hint.geometry != RectTransform::GeometryVersion())
        return false;
    hit = hint.hit;
    return true;
}

// Inside for many points of one rect: whether it covers any pixel is worked out once (only when a point
// falls in), not once a point. Its rect comes from the walk, which works each rect out from its parent's.
// The screen rect taken from those known when it is one of them.
class InsideMany {
  public:
    // The screen rects not known are worked out by the canvas's screen when one is given.
    InsideMany(const RectTransform& rt, const Rect& rect, const std::vector<KnownScreenRect>* known = nullptr,
               const CanvasScreen* screen = nullptr)
        : rt_(rt), rect_(rect), known_(known), screen_(screen) {}
    bool operator()(Vector3 local) {
        if (!rect_.Contains({local.x, local.y})) return false;
        if (covers_ < 0) {
            const Rect onScreen = OnScreen();
            covers_ = onScreen.width > 0.0f && onScreen.height > 0.0f ? 1 : 0;
        }
        return covers_ == 1;
    }

  private:
    Rect OnScreen() const {
        if (known_ != nullptr) {
            for (const KnownScreenRect& k : *known_) {
                if (k.rect == &rt_) return k.onScreen;
            }
        }
        return screen_ != nullptr ? screen_->ScreenRect(rt_) : EventSystem::ScreenRect(rt_);
    }

    const RectTransform& rt_;
    Rect rect_;
    const std::vector<KnownScreenRect>* known_;
    const CanvasScreen* screen_;
    int covers_ = -1;
};

// Walks the object's branch front to back (later children before earlier ones, children before their
// parent), past inactive branches and branches whose mask the point misses, and offers each graphic under
// the point that takes taps to visit; stops, returning false, when visit does. The point comes in the
// parent's space and is carried down one level at a time.
float SafeDiv(float a, float b) {
    return b != 0.0f ? a / b : 0.0f;
}

// Transform::TransformPoint of several points with one climb up the parents, the same arithmetic for each,
// with the turn and the scale left out where there are none (a root canvas mostly has neither): the same
// points but perhaps for the sign of a zero, which no containment test tells apart.
void TransformPoints(const Transform& from, Vector3* points, std::size_t count) {
    for (const Transform* t = &from; t != nullptr; t = t->parent()) {
        const Vector3 place = t->localPosition();
        const Quaternion q = t->localRotation();
        const Vector3 scale = t->localScale();
        const bool turned = q.x != 0.0f || q.y != 0.0f || q.z != 0.0f || q.w != 1.0f;
        const bool scaled = scale.x != 1.0f || scale.y != 1.0f || scale.z != 1.0f;
        if (!turned && !scaled) {
            for (std::size_t i = 0; i < count; ++i) points[i] = place + points[i];
            continue;
        }
        for (std::size_t i = 0; i < count; ++i) points[i] = place + q * Vector3::Scale(scale, points[i]);
    }
}

// Transform::InverseTransformPoint of several points, undone from the top down as its calls unwind, each
// level as CarriedThrough carries it (the turn and the scale left out where there are none): for the screen
// and the hit test, which tell no zero's sign apart, the same points.
void InverseTransformPoints(const Transform& t, Vector3* points, std::size_t count) {
    if (const Transform* p = t.parent()) InverseTransformPoints(*p, points, count);
    const CarriedThrough carry(t, t.localPosition());
    for (std::size_t i = 0; i < count; ++i) points[i] = carry(points[i]);
}

// CarriedDown for a walk that knows the parent's rect: a rect's place in its parent is read from that
// rect rather than looked up again (the same numbers localPosition gives).
// One point the way CarriedThrough carries many, without keeping the step.
Vector3 CarriedDown(const Transform& t, const RectTransform* rt, const Rect& parentRect, Vector3 inParent) {
    const Vector3 moved = inParent - (rt != nullptr ? rt->LocalPositionIn(parentRect) : t.localPosition());
    const Quaternion q = t.localRotation();
    const bool turned = q.x != 0.0f || q.y != 0.0f || q.z != 0.0f || q.w != 1.0f;
    const Vector3 v = turned ? Quaternion::Inverse(q) * moved : moved;
    const Vector3 scale = t.localScale();
    if (scale.x == 1.0f && scale.y == 1.0f && scale.z == 1.0f) return v;
    return {SafeDiv(v.x, scale.x), SafeDiv(v.y, scale.y), SafeDiv(v.z, scale.z)};
}

// Whether the rect (its own rect read already) holds the point, given in the rect's own space (the tap
// carried onto its canvas and down to it). A rect scaled to nothing (a button shrunk away) covers no point;
// its inverse would be degenerate.
bool Inside(const RectTransform& rt, const Rect& own, Vector3 local) {
    if (!own.Contains({local.x, local.y})) return false;
    const Rect onScreen = EventSystem::ScreenRect(rt);
    return onScreen.width > 0.0f && onScreen.height > 0.0f;
}

// parentRect is the rect of the object's parent (a zero rect when that is no rect), which each child's place
// and size are measured in, so the walk works each rect out from its parent's. A graphic's rect is its
// object's, so an object whose rect misses the point has no graphic to offer and its components are not
// looked at.
template <typename Visit>
bool WalkFrontToBack(const GameObject& go, Vector3 inParent, const Rect& parentRect, Visit& visit) {
    if (!go.activeInHierarchy()) return true;
    const Transform& t = *go.transform();
    const auto* rt = engine::detail::ComponentCast<RectTransform>(&t);
    const Graphic* first = rt != nullptr ? go.GetComponent<Graphic>() : nullptr;
    // A leaf that draws nothing has nothing to offer: the point is not carried into it.
    const bool leaf = go.childCount() == 0;
    if (leaf && first == nullptr) return true;
    const Vector3 local = CarriedDown(t, rt, parentRect, inParent);
    const Rect own = rt != nullptr ? rt->RectIn(parentRect) : Rect{};
    // Nor has one whose rect (a graphic's rect is its object's) misses the point.
    if (leaf && !own.Contains({local.x, local.y})) return true;
    if (const Mask* mask = go.GetComponent<Mask>(); mask != nullptr && mask->enabled()) {
        if (rt != nullptr && !Inside(*rt, own, local)) return true;
    }
    // Inactive children are passed by without a call.
    for (int i = go.childCount() - 1; i >= 0; --i) {
        const GameObject* child = go.GetChild(i);
        if (child->activeInHierarchy() && !WalkFrontToBack(*child, local, own, visit)) return false;
    }
    // Most objects draw nothing: their components are not listed.
    if (first == nullptr || !own.Contains({local.x, local.y})) return true;
    return go.ForEachComponentLastFirst<Graphic>([&](Graphic* g) {
        if (!g->enabled() || !g->raycastTarget) return true;
        if (!Inside(*rt, own, local)) return true;
        if (!CanvasGroup::GroupBlocksRaycasts(go)) return true;
        return visit(g);
    });
}

template <typename Visit>
void RaycastFrontToBack(Vector2 screen, Visit&& visit) {
    for (Canvas* canvas : Canvas::RootCanvasesFrontToBack()) {
        const Vector3 world = canvas->ScreenToWorld(screen);
        const Transform* above = canvas->transform()->parent();
        const RectTransform* rt = canvas->rectTransform();
        if (!WalkFrontToBack(*canvas->gameObject(), above ? above->InverseTransformPoint(world) : world,
                             rt != nullptr ? rt->parentRect() : Rect{}, visit))
            return;
    }
}

// A point of RaycastEach still looking for its graphic: its number and where it is in the current space.
struct Probe {
    std::size_t index;
    Vector3 local;
};

// WalkFrontToBack for every probe at once: each probe takes the first graphic a walk of its own would stop
// at. The probes come in the parent's space; those answered here are dropped from the list, so the walk
// stops as soon as every point has its answer. False when none is left.
// What one RaycastEach walk shares: the answers, how many are given, and a list of probes for each depth,
// kept from walk to walk so that a warm walk allocates none.
struct EachWalk {
    std::vector<Graphic*>& hits;
    std::size_t answered = 0;
    std::deque<std::vector<Probe>>& scratch;  // a deque: a deeper list added leaves the others in place
    const std::vector<KnownScreenRect>& known;
    const CanvasScreen& screen;  // of the root canvas walked down
    // The objects from the root canvas down to the one being walked, one a depth, and whether the groups
    // on each and above it let taps through (-1: not asked yet): the graphics of a screen share the climb.
    std::vector<const GameObject*>& path;
    std::vector<signed char>& blocks;
};

std::deque<std::vector<Probe>>& ProbeScratch() {
    static std::deque<std::vector<Probe>> scratch;
    return scratch;
}

// What the enabled groups of one object say, in their order, as CanvasGroup::GroupBlocksRaycasts meets
// them: whether they let taps through, and whether one of them ends the climb (ignoreParentGroups).
void GroupsOn(const GameObject& go, bool& through, bool& ends) {
    if (go.GetComponent<CanvasGroup>() == nullptr) return;  // most objects, with no list made
    for (const CanvasGroup* g : go.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        through = through && g->blocksRaycasts;
        if (g->ignoreParentGroups) {
            ends = true;
            return;
        }
    }
}

// CanvasGroup::GroupBlocksRaycasts of the object walked at the depth, each object on the way asked once a
// walk.
bool BlocksAt(EachWalk& walk, std::size_t depth) {
    signed char& known = walk.blocks[depth];
    if (known >= 0) return known == 1;
    bool through = true;
    bool ends = false;
    GroupsOn(*walk.path[depth], through, ends);
    if (through && !ends) {
        if (depth > 0) {
            through = BlocksAt(walk, depth - 1);
        } else if (const GameObject* above = walk.path[0]->parent()) {
            through = CanvasGroup::GroupBlocksRaycasts(*above);
        }
    }
    known = through ? 1 : 0;
    return through;
}

// Whether a graphic of the object, the first of them given, takes taps now: enabled, and a raycast target.
// The others are listed only when the first takes none.
bool AnyTakesTaps(const GameObject& go, const Graphic& first) {
    const auto takes = [](const Graphic* g) { return g->enabled() && g->raycastTarget; };
    if (takes(&first)) return true;
    return !go.ForEachComponentLastFirst<Graphic>([&takes](const Graphic* g) { return !takes(g); });
}

// Whether a child of the object may answer a probe: one with children of its own, or a leaf with a graphic
// that takes taps, as WalkFrontToBackEach passes the others by.
bool AnyChildMayAnswer(const GameObject& go) {
    for (int i = 0, n = go.childCount(); i < n; ++i) {
        const GameObject* child = go.GetChild(i);
        if (!child->activeInHierarchy()) continue;
        if (child->childCount() > 0) return true;
        if (engine::detail::ComponentCast<RectTransform>(child->transform()) == nullptr) continue;
        if (const Graphic* g = child->GetComponent<Graphic>(); g != nullptr && AnyTakesTaps(*child, *g))
            return true;
    }
    return false;
}

bool WalkFrontToBackEach(const GameObject& go, std::vector<Probe>& probes, const Rect& parentRect,
                         EachWalk& walk, std::size_t depth) {
    if (!go.activeInHierarchy()) return true;
    const Transform& t = *go.transform();
    const auto* rt = engine::detail::ComponentCast<RectTransform>(&t);
    const Graphic* first = rt != nullptr ? go.GetComponent<Graphic>() : nullptr;
    // A leaf that draws nothing, or only what takes no tap (most labels), answers no probe: they are not
    // carried into it.
    if (go.childCount() == 0 && (first == nullptr || !AnyTakesTaps(go, *first))) return !probes.empty();
    // Nor does a holder that draws nothing, of leaves that take no tap (a row of labels).
    if (first == nullptr && !AnyChildMayAnswer(go)) return !probes.empty();
    const std::size_t atEntry = walk.answered;
    if (walk.scratch.size() <= depth) walk.scratch.resize(depth + 1);
    if (walk.path.size() <= depth) {
        walk.path.resize(depth + 1);
        walk.blocks.resize(depth + 1);
    }
    walk.path[depth] = &go;
    walk.blocks[depth] = -1;
    std::vector<Probe>& here = walk.scratch[depth];
    here.clear();
    // The rect and its place in the parent, from the parent's rect: the numbers rect() and
    // localPosition() give.
    const Rect own = rt != nullptr ? rt->RectIn(parentRect) : Rect{};
    const CarriedThrough carry(t, rt != nullptr ? rt->LocalPositionIn(parentRect) : t.localPosition());
    for (const Probe& p : probes) here.push_back({p.index, carry(p.local)});
    if (const Mask* mask = go.GetComponent<Mask>(); mask != nullptr && mask->enabled() && rt != nullptr) {
        InsideMany inside(*rt, own, nullptr, &walk.screen);
        std::erase_if(here, [&inside](const Probe& p) { return !inside(p.local); });
    }
    std::vector<Graphic*>& hits = walk.hits;
    // Only a list that may hold an answered probe is combed.
    std::size_t combed = walk.answered;
    const auto dropAnswered = [&hits, &walk, &combed](std::vector<Probe>& list) {
        if (combed == walk.answered) return;
        std::erase_if(list, [&hits](const Probe& p) { return hits[p.index] != nullptr; });
        combed = walk.answered;
    };
    for (int i = go.childCount() - 1; i >= 0 && !here.empty(); --i) {
        // Inactive children are passed by without a call.
        const GameObject* child = go.GetChild(i);
        if (!child->activeInHierarchy()) continue;
        if (!WalkFrontToBackEach(*child, here, own, walk, depth + 1)) here.clear();
        dropAnswered(here);
    }
    // A graphic's rect is its object's: where no point falls in it, the graphics are not looked at.
    const auto inOwn = [&own](const Probe& p) { return own.Contains({p.local.x, p.local.y}); };
    // Most objects draw nothing: their components are not listed.
    if (first != nullptr && std::any_of(here.begin(), here.end(), inOwn)) {
        int blocks = -1;  // whether the object's groups let taps through, once asked
        InsideMany inside(*rt, own, &walk.known, &walk.screen);
        go.ForEachComponentLastFirst<Graphic>([&](Graphic* g) {
            if (here.empty()) return false;
            if (!g->enabled() || !g->raycastTarget) return true;
            for (const Probe& p : here) {
                if (!inside(p.local)) continue;
                if (blocks < 0) blocks = BlocksAt(walk, depth) ? 1 : 0;
                if (blocks == 0) break;
                hits[p.index] = g;
                ++walk.answered;
            }
            dropAnswered(here);
            return true;
        });
    }
    // The caller's list held no answered probe when this branch began.
    if (walk.answered != atEntry)
        std::erase_if(probes, [&hits](const Probe& p) { return hits[p.index] != nullptr; });
    return !probes.empty();
}

// The first component on the object or above it that handles I, enabled and on an active object.
template <typename I>
Component* HandlerFor(GameObject* object) {
    for (GameObject* go = object; go != nullptr; go = go->parent()) {
        // Most objects on the way handle nothing: their components are not listed.
        if (!go->activeInHierarchy() || go->GetComponent<I>() == nullptr) continue;
        for (Component* c : go->GetAllComponents()) {
            if (engine::detail::ComponentCast<I>(c) != nullptr && c->isActiveAndEnabled()) return c;
        }
    }
    return nullptr;
}

template <typename I, typename Call>
void Send(const Ref<Component>& target, Call&& call) {
    if (Component* c = target.get()) {
        if (auto* handler = engine::detail::ComponentCast<I>(c); handler && c->isActiveAndEnabled())
            call(*handler);
    }
}

// The four corners of a rect while no turn has mixed their coordinates: the xs of the left and the right
// side, the ys of the bottom and the top, and the z they share.
struct CornerSpans {
    float xs[2];
    float ys[2];
    float z;
    // One level of TransformPoint without a turn, as each corner would be carried: scaled, then placed.
    void MoveUp(Vector3 place, Vector3 scale, bool scaled) {
        for (float& x : xs) x = place.x + (scaled ? scale.x * x : x);
        for (float& y : ys) y = place.y + (scaled ? scale.y * y : y);
        z = place.z + (scaled ? scale.z * z : z);
    }
    // One level of InverseTransformPoint without a turn, as CarriedThrough carries each corner.
    void MoveDown(const CarriedThrough& carry) {
        for (float& x : xs) x = carry.Along(0, x);
        for (float& y : ys) y = carry.Along(1, y);
        z = carry.Along(2, z);
    }
    // The corners GetWorldCorners lists: lower-left, upper-left, upper-right, lower-right.
    void Spread(Vector3 corners[4]) const {
        corners[0] = {xs[0], ys[0], z};
        corners[1] = {xs[0], ys[1], z};
        corners[2] = {xs[1], ys[1], z};
        corners[3] = {xs[1], ys[0], z};
    }
};

// One level of InverseTransformPoints of the corners: carried as spans until a level turns, then one by one.
void CarryStep(const CarriedThrough& carry, CornerSpans& spans, Vector3 corners[4], bool& spread) {
    if (!spread && !carry.turned()) {
        spans.MoveDown(carry);
        return;
    }
    if (!spread) spans.Spread(corners);
    spread = true;
    for (int i = 0; i < 4; ++i) corners[i] = carry(corners[i]);
}

// InverseTransformPoints of the corners, from the top down to the transform.
void CarryDown(const Transform& t, CornerSpans& spans, Vector3 corners[4], bool& spread) {
    if (const Transform* p = t.parent()) CarryDown(*p, spans, corners, spread);
    CarryStep(CarriedThrough(t, t.localPosition()), spans, corners, spread);
}

// CanvasToScreen's arithmetic for the corners of a rect on the canvas, its root canvas given: its scale and
// centre, and the screen's half size.
CanvasScreen::Finish FinishOn(const Canvas& canvas, const Canvas& root) {
    CanvasScreen::Finish finish;
    finish.scale = canvas.scaleFactor();
    if (const RectTransform* rt = root.rectTransform()) {
        finish.centre = rt->rect().center();
        finish.centred = true;
    }
    finish.halfWidth = static_cast<float>(Screen::width()) * 0.5f;
    finish.halfHeight = static_cast<float>(Screen::height()) * 0.5f;
    return finish;
}

// One level of the climb of the corners to the world, after a turn: each corner carried on its own.
[[gnu::noinline]] void ClimbSpread(const ClimbLevel& level, CornerSpans& spans, Vector3 corners[4],
                                   bool& spread) {
    if (!spread) spans.Spread(corners);
    spread = true;
    for (int i = 0; i < 4; ++i) {
        Vector3& corner = corners[i];
        const Vector3 v = level.scaled ? Vector3::Scale(level.scale, corner) : corner;
        corner = level.place + (level.turned ? level.turn * v : v);
    }
}

// One level of the climb of the corners to the world, with TransformPoint's arithmetic, the turn and the
// scale left out where there are none (most of the UI): the same points but perhaps for the sign of a zero,
// which the screen's half size added on a canvas does away with (a rect on none keeps every turn).
[[gnu::always_inline]] inline void ClimbStep(const ClimbLevel& level, CornerSpans& spans, Vector3 corners[4],
                                             bool& spread) {
    if (!spread && !level.turned) {
        spans.MoveUp(level.place, level.scale, level.scaled);
        return;
    }
    ClimbSpread(level, spans, corners, spread);
}

// The finish of corners still carried as spans: each corner's x is one of the two xs and its y one of the
// two ys, finished one by one, so the bounds of the four are those of the two of each, compared in the
// order the corners would be.
Rect FinishSpans(const CornerSpans& spans, bool onCanvas, const CanvasScreen::Finish& finish) {
    float xs[2] = {spans.xs[0], spans.xs[1]};
    float ys[2] = {spans.ys[0], spans.ys[1]};
    if (onCanvas) {
        for (int k = 0; k < 2; ++k) {
            if (finish.centred) {
                xs[k] = xs[k] - finish.centre.x;
                ys[k] = ys[k] - finish.centre.y;
            }
            xs[k] = xs[k] * finish.scale + finish.halfWidth;
            ys[k] = ys[k] * finish.scale + finish.halfHeight;
        }
    }
    // Corner by corner the xs come as 0, 0, 1, 1 and the ys as 0, 1, 1, 0: a value met again changes no
    // bound.
    float minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
    if (ys[1] < minY) minY = ys[1];
    if (ys[1] > maxY) maxY = ys[1];
    if (xs[1] < minX) minX = xs[1];
    if (xs[1] > maxX) maxX = xs[1];
    return Rect{minX, minY, maxX - minX, maxY - minY};
}

// EventSystem::ScreenRect, the climb from the rect to the world, the way down from the world to the root
// canvas and the finish given (onCanvas false: a rect on no canvas, which keeps every turn and is not
// finished). up is called with the spans, the corners and whether they are spread, and climbs them.
template <typename Up, typename Down>
Rect ScreenRectOf(const RectTransform& rect, bool onCanvas, Up&& up, Down&& down,
                  const CanvasScreen::Finish& finish) {
    // The corners GetWorldCorners gives and the points WorldToScreen makes of them, worked out together
    // with one climb up the parents instead of one for every corner.
    const Rect r = rect.rect();
    // Until a level turns, each coordinate is carried on its own: the corners share their xs, their ys and
    // their z, so two xs, two ys and one z stand for all four and are carried with the same arithmetic.
    CornerSpans spans{{r.xMin(), r.xMax()}, {r.yMin(), r.yMax()}, 0.0f};
    Vector3 corners[4];
    bool spread = false;  // the corners carried one by one, after a turn
    up(spans, corners, spread);
    if (onCanvas) down(spans, corners, spread);
    if (!spread) return FinishSpans(spans, onCanvas, finish);
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        Vector2 p{corners[i].x, corners[i].y};
        if (onCanvas) {
            if (finish.centred) p = p - finish.centre;
            p = {p.x * finish.scale + finish.halfWidth, p.y * finish.scale + finish.halfHeight};
        }
        if (i == 0 || p.x < minX) minX = p.x;
        if (i == 0 || p.y < minY) minY = p.y;
        if (i == 0 || p.x > maxX) maxX = p.x;
        if (i == 0 || p.y > maxY) maxY = p.y;
    }
    return Rect{minX, minY, maxX - minX, maxY - minY};
}

// The climb read as it goes, from the rect up to the top object (every level turned off a canvas).
auto ClimbFrom(const RectTransform& rect, bool onCanvas) {
    return [&rect, onCanvas](CornerSpans& spans, Vector3* corners, bool& spread) {
        for (const Transform* t = &rect; t != nullptr; t = t->parent()) {
            ClimbLevel level = ClimbLevel::Of(*t);
            level.turned = level.turned || !onCanvas;
            ClimbStep(level, spans, corners, spread);
        }
    };
}

}  // namespace

EventSystem* EventSystem::current() {
    return Current();
}

void EventSystem::OnEnable() {
    Current() = this;
    // The pointer is read once per frame, right after input, before any Start or Update runs.
    static const bool hooked = [] {
        Runtime::AddSystem(FramePhase::AfterInput, [] {
            if (EventSystem* es = Current(); es && es->isActiveAndEnabled()) es->ProcessInput();
        });
        return true;
    }();
    (void)hooked;
}

void EventSystem::OnDisable() {
    if (Current() == this) Current() = nullptr;
}

// Never left current once gone, however it went.
EventSystem::~EventSystem() {
    if (Current() == this) Current() = nullptr;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screen) {
    std::vector<Graphic*> hits;
    RaycastFrontToBack(screen, [&hits](Graphic* g) {
        hits.push_back(g);
        return true;
    });
    return hits;
}

Graphic* EventSystem::Raycast(Vector2 screen) {
    Graphic* hit = nullptr;
    RaycastFrontToBack(screen, [&hit](Graphic* g) {
        hit = g;
        return false;
    });
    return hit;
}

std::vector<Graphic*> RaycastEach(const std::vector<Vector2>& points,
                                  const std::vector<KnownScreenRect>& known) {
    std::vector<Graphic*> hits(points.size(), nullptr);
    // Kept with their room from one call to the next (no call runs inside another).
    static std::vector<Probe> probes;
    static std::vector<Vector3> onCanvas;
    for (Canvas* canvas : Canvas::RootCanvasesFrontToBack()) {
        // ScreenToWorld and the parent's InverseTransformPoint of every point still looking, with one climb;
        // ScreenToCanvas's arithmetic with its root canvas, scale, screen centre and rect centre read once.
        probes.clear();
        onCanvas.clear();
        const Canvas* root = canvas->rootCanvas();
        const float scale = canvas->scaleFactor();
        const float halfWidth = static_cast<float>(Screen::width()) * 0.5f;
        const float halfHeight = static_cast<float>(Screen::height()) * 0.5f;
        const RectTransform* rootRect = root->rectTransform();
        const Vector2 centre = rootRect != nullptr ? rootRect->rect().center() : Vector2{};
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (hits[i] != nullptr) continue;
            Vector2 local{(points[i].x - halfWidth) / scale, (points[i].y - halfHeight) / scale};
            if (rootRect != nullptr) local = local + centre;
            probes.push_back({i, {}});
            onCanvas.push_back({local.x, local.y, 0.0f});
        }
        if (probes.empty()) break;
        TransformPoints(*root->transform(), onCanvas.data(), onCanvas.size());
        if (const Transform* above = canvas->transform()->parent())
            InverseTransformPoints(*above, onCanvas.data(), onCanvas.size());
        for (std::size_t k = 0; k < probes.size(); ++k) probes[k].local = onCanvas[k];
        const RectTransform* rt = canvas->rectTransform();
        // Every rect below a root canvas is on a canvas of its tree.
        const CanvasScreen screen(*root);
        static std::vector<const GameObject*> path;
        static std::vector<signed char> blocks;
        EachWalk walk{hits, 0, ProbeScratch(), known, screen, path, blocks};
        WalkFrontToBackEach(*canvas->gameObject(), probes, rt != nullptr ? rt->parentRect() : Rect{}, walk,
                            0);
    }
    return hits;
}

Rect EventSystem::ScreenRect(const RectTransform& rect) {
    const Canvas* canvas = Canvas::NearestOf(rect);
    if (canvas == nullptr) {
        return ScreenRectOf(
            rect, false, ClimbFrom(rect, false), [](CornerSpans&, Vector3*, bool&) {},
            CanvasScreen::Finish{});
    }
    const Canvas* root = canvas->rootCanvas();
    return ScreenRectOf(
        rect, true, ClimbFrom(rect, true),
        [root](CornerSpans& spans, Vector3* corners, bool& spread) {
            CarryDown(*root->transform(), spans, corners, spread);
        },
        FinishOn(*canvas, *root));
}

ClimbLevel ClimbLevel::Of(const Transform& t) {
    ClimbLevel level;
    level.place = t.localPosition();
    level.turn = t.localRotation();
    level.scale = t.localScale();
    const Quaternion& q = level.turn;
    level.turned = q.x != 0.0f || q.y != 0.0f || q.z != 0.0f || q.w != 1.0f;
    level.scaled = level.scale.x != 1.0f || level.scale.y != 1.0f || level.scale.z != 1.0f;
    return level;
}

CarriedThrough::CarriedThrough(const Transform& t, Vector3 place) : place_(place), scale_(t.localScale()) {
    const Quaternion q = t.localRotation();
    turned_ = q.x != 0.0f || q.y != 0.0f || q.z != 0.0f || q.w != 1.0f;
    if (turned_) undo_ = Quaternion::Inverse(q);
    scaled_ = scale_.x != 1.0f || scale_.y != 1.0f || scale_.z != 1.0f;
}

CanvasScreen::CanvasScreen(const Canvas& root) : root_(&root), finish_(FinishOn(root, root)) {
    down_.reserve(4);  // a canvas mostly hangs a level or two below the top
    AddWayDown(*root.transform());
}

void CanvasScreen::AddWayDown(const Transform& t) {
    if (const Transform* p = t.parent()) AddWayDown(*p);
    down_.emplace_back(t, t.localPosition());
}

Rect CanvasScreen::ScreenRect(const RectTransform& rect) const {
    return ScreenRectOf(
        rect, true, ClimbFrom(rect, true),
        [this](CornerSpans& spans, Vector3* corners, bool& spread) {
            for (const CarriedThrough& carry : down_) CarryStep(carry, spans, corners, spread);
        },
        finish_);
}

Rect CanvasScreen::ScreenRectThrough(const RectTransform& rect, ClimbTable& table, int entry) const {
    return ScreenRectOf(
        rect, true,
        [&table, entry](CornerSpans& spans, Vector3* corners, bool& spread) {
            for (int i = entry; i >= 0; i = table.Above(i)) ClimbStep(table.Level(i), spans, corners, spread);
        },
        [this](CornerSpans& spans, Vector3* corners, bool& spread) {
            for (const CarriedThrough& carry : down_) CarryStep(carry, spans, corners, spread);
        },
        finish_);
}

int ClimbTable::AddWithParents(const Transform* t) {
    if (t == nullptr) return -1;
    return Add(*t, AddWithParents(t->parent()));
}

void EventSystem::HintNextPress(Vector2 screen, Graphic* hit) {
    Hint() = {true,
              screen,
              hit,
              Time::frameCount(),
              ObjectStore::HierarchyVersion(),
              RectTransform::GeometryVersion()};
}

void EventSystem::PointerDown(Vector2 screen) {
    Canvas::ForceUpdateCanvases();
    Graphic* hit = nullptr;
    if (!TakeHint(screen, hit)) hit = Raycast(screen);
    GameObject* hitObject = hit ? hit->gameObject() : nullptr;
    data_ = PointerEventData{};
    data_.position = data_.pressPosition = screen;
    data_.pointerEnter = hitObject;
    pressed_ = true;
    overUi_ = hitObject != nullptr;
    pressHandler_ = HandlerFor<IPointerDownHandler>(hitObject);
    clickHandler_ = HandlerFor<IPointerClickHandler>(hitObject);
    dragHandler_ = HandlerFor<IDragHandler>(hitObject);
    Component* pressed = pressHandler_ ? pressHandler_.get() : clickHandler_.get();
    data_.pointerPress = pressed ? pressed->gameObject() : nullptr;
    Send<IPointerDownHandler>(pressHandler_, [this](IPointerDownHandler& h) { h.OnPointerDown(data_); });
}

void EventSystem::PointerMove(Vector2 screen) {
    if (!pressed_) return;
    data_.delta = screen - data_.position;
    data_.position = screen;
    if (!dragHandler_) return;
    if (!data_.dragging && Vector2::Distance(screen, data_.pressPosition) >= dragThreshold) {
        data_.dragging = true;
        Send<IBeginDragHandler>(dragHandler_, [this](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
    }
    if (data_.dragging) Send<IDragHandler>(dragHandler_, [this](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::PointerUp(Vector2 screen) {
    if (!pressed_) return;
    if (!(screen == data_.position)) PointerMove(screen);
    pressed_ = false;
    overUi_ = false;
    Send<IPointerUpHandler>(pressHandler_, [this](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    if (data_.dragging) {
        Send<IEndDragHandler>(dragHandler_, [this](IEndDragHandler& h) { h.OnEndDrag(data_); });
    } else if (clickHandler_) {
        // A click needs the release over the same handler that took the press.
        Graphic* hit = Raycast(screen);
        Component* releasedOver = HandlerFor<IPointerClickHandler>(hit ? hit->gameObject() : nullptr);
        if (releasedOver != nullptr && releasedOver == clickHandler_.get()) {
            data_.clickCount = 1;
            lastClicked_ = releasedOver->gameObject();
            Send<IPointerClickHandler>(clickHandler_,
                                       [this](IPointerClickHandler& h) { h.OnPointerClick(data_); });
        }
    }
    pressHandler_.reset();
    clickHandler_.reset();
    dragHandler_.reset();
}

void EventSystem::Tap(Vector2 screen) {
    PointerDown(screen);
    PointerUp(screen);
}

GameObject* EventSystem::FindByPath(std::string_view path) {
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    // Only the roots are compared, the active scene's before those kept across loads.
    for (const auto* roots : {&ObjectStore::ActiveScene().roots, &ObjectStore::PersistentScene().roots}) {
        for (const auto& root : *roots) {
            if (!root->activeInHierarchy() || root->name() != rootName) continue;
            if (slash == std::string_view::npos) return root.get();
            Transform* found = root->transform()->Find(path.substr(slash + 1));
            if (found && found->gameObject()->activeInHierarchy()) return found->gameObject();
        }
    }
    return nullptr;
}

bool EventSystem::PressButton(std::string_view path) {
    GameObject* target = FindByPath(path);
    if (target == nullptr) return false;
    auto* rt = engine::detail::ComponentCast<RectTransform>(target->transform());
    if (rt == nullptr) return false;
    Canvas::ForceUpdateCanvases();
    // A disabled widget takes the tap but does nothing with it: that is not a press.
    const auto* selectable =
        engine::detail::ComponentCast<Selectable>(HandlerFor<IPointerClickHandler>(target));
    const bool usable = selectable == nullptr || selectable->IsInteractable();
    lastClicked_.reset();
    Tap(ScreenRect(*rt).center());
    GameObject* clicked = lastClicked_.get();
    return usable && clicked != nullptr && clicked == target;
}

void EventSystem::ProcessInput() {
    const Vector3 p = Input::mousePosition();
    const Vector2 position{p.x, p.y};
    if (Input::GetMouseButtonDown(0)) PointerDown(position);
    if (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) PointerMove(position);
    if (Input::GetMouseButtonUp(0)) PointerUp(position);
}

void EventTrigger::AddListener(EventTriggerType type, Listener listener) {
    listeners_.emplace_back(type, std::move(listener));
}

void EventTrigger::RemoveAllListeners() {
    listeners_.clear();
}

void EventTrigger::Raise(EventTriggerType type, PointerEventData& eventData) {
    const auto snapshot = listeners_;
    for (const auto& [t, listener] : snapshot) {
        if (t == type) listener(eventData);
    }
}

}  // namespace engine::ui

#include "app/UiProbe.h"

#include <algorithm>
#include <cstdio>

#include "engine/GameObject.h"
#include "engine/ObjectStore.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/TweenCore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ComponentKinds.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventSystemScreens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HitTestEach.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDump.h"

namespace app {

namespace {

using engine::GameObject;

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

std::string NamesOf(const std::vector<std::string>& names) {
    if (names.empty()) return "none";
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + Quote(n);
    return out;
}

std::string ChildNames(const GameObject& go) {
    std::vector<std::string> names;
    for (int i = 0; i < go.childCount(); ++i) {
        const GameObject* c = go.GetChild(i);
        names.push_back(c->name() + (c->activeSelf() ? "" : " (inactive)"));
    }
    return NamesOf(names);
}

// The first enabled click handler on the object or above it, as the event system picks it.
engine::Component* ClickHandlerFor(GameObject* object) {
    for (GameObject* go = object; go != nullptr; go = go->parent()) {
        // Most objects on the way take no tap: their components are not listed.
        if (!go->activeInHierarchy()) continue;
        const auto* first = go->GetComponent<engine::ui::IPointerClickHandler>();
        if (first == nullptr) continue;
        // Mostly the first handler is the object's widget, switched on: then it is the one, unlisted.
        if (auto* s = go->GetComponent<engine::ui::Selectable>();
            s != nullptr && engine::detail::ComponentCast<engine::ui::IPointerClickHandler>(s) == first &&
            s->isActiveAndEnabled())
            return s;
        for (engine::Component* c : go->GetAllComponents()) {
            if (engine::detail::ComponentCast<engine::ui::IPointerClickHandler>(c) != nullptr &&
                c->isActiveAndEnabled())
                return c;
        }
    }
    return nullptr;
}

std::string Point(engine::Vector2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.6g, %.6g)", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

}  // namespace

std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* p = object.parent(); p != nullptr; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

WidgetLook LookAt(const std::string& path) {
    WidgetLook look;
    const std::vector<std::string> parts = Split(path);
    if (parts.empty()) {
        look.why = "the path is empty";
        return look;
    }
    GameObject* current = engine::ui::EventSystem::FindByPath(parts[0]);
    if (current == nullptr) {
        std::vector<std::string> roots;
        for (const GameObject* root : engine::ui::RootObjects()) roots.push_back(root->name());
        look.why = "no object " + Quote(parts[0]) + " at the top; the top objects are " + NamesOf(roots);
        return look;
    }
    // Inactive objects are found too, so the message can say which one hides the widget.
    const GameObject* inactive = nullptr;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        engine::Transform* next = current->transform()->Find(parts[i]);
        if (next == nullptr) {
            look.why = Quote(PathOf(*current)) + " has no child " + Quote(parts[i]) + "; its children are " +
                       ChildNames(*current);
            return look;
        }
        current = next->gameObject();
        if (inactive == nullptr && !current->activeSelf()) inactive = current;
    }
    look.object = current;
    if (const auto* t = current->GetComponent<engine::ui::Text>(); t && t->enabled())
        look.text = t->plainText();
    if (inactive != nullptr || !current->activeInHierarchy()) {
        look.why = "hidden: " + Quote(PathOf(inactive ? *inactive : *current)) + " is inactive";
        return look;
    }
    for (const GameObject* go = current; go != nullptr; go = go->parent()) {
        if (go->GetComponent<engine::ui::CanvasGroup>() == nullptr) continue;  // most, with no list made
        for (const engine::ui::CanvasGroup* g : go->GetComponents<engine::ui::CanvasGroup>()) {
            if (g->enabled() && g->alpha <= 0.0f) {
                look.why = "hidden: " + Quote(PathOf(*go)) + " is faded out (its CanvasGroup's alpha is 0)";
                return look;
            }
        }
    }
    if (engine::detail::ComponentCast<engine::ui::RectTransform>(current->transform()) != nullptr) {
        // A panel shrunk away (scale 0) is on no pixel of the screen.
        for (const GameObject* go = current; go != nullptr; go = go->parent()) {
            const engine::Vector3 scale = go->transform()->localScale();
            if (scale.x == 0.0f || scale.y == 0.0f) {
                look.why = "hidden: " + Quote(PathOf(*go)) + " is scaled to nothing";
                return look;
            }
        }
        const engine::ui::Canvas* canvas = current->GetComponentInParent<engine::ui::Canvas>();
        const engine::ui::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
        if (root == nullptr || !root->isActiveAndEnabled()) {
            look.why = "hidden: it is on no enabled canvas";
            return look;
        }
    }
    look.visible = true;
    if (const auto* s = current->GetComponent<engine::ui::Selectable>(); s && s->enabled())
        look.interactable = s->IsInteractable();
    return look;
}

namespace {

// Why a widget that is missing or hidden cannot be pressed; empty for a visible one.
std::string Unseen(const WidgetLook& look) {
    if (look.object == nullptr) return "missing: " + look.why;
    return look.visible ? std::string() : look.why;
}

// An aim up to its hit test: the widget, the handler a tap on it reaches and the centre the tap goes to;
// the why when it fails before that.
struct AimSetup {
    PressAim aim;
    engine::Component* handler = nullptr;
    engine::Vector2 centre;
};

AimSetup SetUpAim(const std::string& path) {
    AimSetup setup;
    PressAim& aim = setup.aim;
    const WidgetLook look = LookAt(path);
    if (aim.why = Unseen(look); !look.visible) return setup;
    GameObject* target = look.object;
    const auto* rect = engine::detail::ComponentCast<engine::ui::RectTransform>(target->transform());
    if (rect == nullptr) {
        aim.why = "not a UI widget (it has no rectangle on a canvas)";
        return setup;
    }
    engine::Component* handler = ClickHandlerFor(target);
    if (handler == nullptr) {
        aim.why = "not interactable: nothing on it or above it takes a tap";
        return setup;
    }
    if (const auto* s = engine::detail::ComponentCast<engine::ui::Selectable>(handler);
        s && !s->IsInteractable()) {
        aim.why = "not interactable: " + Quote(PathOf(*handler->gameObject())) + " is switched off";
        return setup;
    }
    if (engine::ui::EventSystem::current() == nullptr) {
        aim.why = "no event system takes taps in this scene";
        return setup;
    }
    const engine::Vector2 centre = engine::ui::EventSystem::ScreenRect(*rect).center();
    if (centre.x < 0.0f || centre.y < 0.0f || centre.x > static_cast<float>(engine::Screen::width()) ||
        centre.y > static_cast<float>(engine::Screen::height())) {
        aim.why = "off screen: its centre is at " + Point(centre);
        return setup;
    }
    setup.handler = handler;
    setup.centre = centre;
    return setup;
}

// The aim finished with what the hit test at its centre found.
PressAim Finish(AimSetup setup, engine::ui::Graphic* hit) {
    PressAim& aim = setup.aim;
    if (hit == nullptr) {
        aim.why = "nothing at its centre " + Point(setup.centre) + " takes the tap";
    } else if (ClickHandlerFor(hit->gameObject()) != setup.handler) {
        aim.why = "covered by " + Quote(PathOf(*hit->gameObject())) + " at its centre " + Point(setup.centre);
    } else {
        aim.point = setup.centre;
    }
    return aim;
}

// AimAt on layouts that are already current.
PressAim AimAtLaidOut(const std::string& path) {
    AimSetup setup = SetUpAim(path);
    if (setup.handler == nullptr) return setup.aim;
    engine::ui::Graphic* hit = engine::ui::EventSystem::Raycast(setup.centre);
    return Finish(std::move(setup), hit);
}

}  // namespace

PressAim AimAt(const std::string& path) {
    // Whether the widget is there and shown does not hang on the layouts: only a widget that is gets them
    // brought up to date (the start-up dialogs are looked for every few frames, and are mostly gone).
    if (const WidgetLook look = LookAt(path); !look.visible) return PressAim{std::nullopt, Unseen(look)};
    engine::ui::Canvas::ForceUpdateCanvases();
    return AimAtLaidOut(path);
}

bool IsSliding(const std::string& path) {
    const WidgetLook look = LookAt(path);
    if (look.object == nullptr) return false;
    for (const engine::Transform* t = look.object->transform(); t != nullptr; t = t->parent()) {
        if (engine::tween_detail::IsMoving(t)) return true;
    }
    return false;
}

std::vector<std::string> PressablePaths() {
    // The visible UI's interactable widgets, as CollectVisibleUi lists them; the walk brings every layout up
    // to date first, and the aims only read them.
    std::vector<std::string> candidates;
    engine::ui::ForEachVisibleObject([&candidates](const GameObject& go, int) {
        const auto* s = go.GetComponent<engine::ui::Selectable>();
        if (s && s->enabled() && s->IsInteractable()) candidates.push_back(PathOf(go));
    });
    // Every candidate's hit test in one walk down the canvases.
    std::vector<std::size_t> aimed;
    std::vector<AimSetup> setups;
    std::vector<engine::Vector2> centres;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        AimSetup setup = SetUpAim(candidates[i]);
        if (setup.handler == nullptr) continue;
        aimed.push_back(i);
        centres.push_back(setup.centre);
        setups.push_back(std::move(setup));
    }
    const std::vector<engine::ui::Graphic*> hits = engine::ui::RaycastEach(centres);
    std::vector<std::string> paths;
    for (std::size_t k = 0; k < aimed.size(); ++k) {
        if (hits[k] != nullptr && ClickHandlerFor(hits[k]->gameObject()) == setups[k].handler)
            paths.push_back(std::move(candidates[aimed[k]]));
    }
    return paths;
}

namespace {

void AddGroupsOf(const GameObject& go, std::vector<const engine::ui::CanvasGroup*>& groups) {
    if (go.GetComponent<engine::ui::CanvasGroup>() == nullptr) return;  // most objects, with no list made
    for (const engine::ui::CanvasGroup* g : go.GetComponents<engine::ui::CanvasGroup>()) groups.push_back(g);
}

// A look-up that has found the object's parent (or starts at the top) goes on to the object itself: its
// name is not empty and holds no slash, and no earlier root or sibling has the same name.
bool NameLeadsTo(const GameObject& go) {
    const std::string& name = go.name();
    if (name.empty() || name.find('/') != std::string::npos) return false;
    const GameObject* parent = go.parent();
    if (parent == nullptr) return engine::ui::EventSystem::FindByPath(name) == &go;
    for (int i = 0; i < parent->childCount(); ++i) {
        const GameObject* sibling = parent->GetChild(i);
        if (sibling == &go) break;
        if (sibling->name() == name) return false;
    }
    return true;
}

// Every name from the top down to the object leads to it.
bool PathLeadsTo(const GameObject* object) {
    for (const GameObject* go = object; go != nullptr; go = go->parent()) {
        if (!NameLeadsTo(*go)) return false;
    }
    return true;
}

// The object a look-up of the object's own path finds: itself, unless a name is empty or holds a slash, or
// an earlier root or sibling has the same name; then the path is looked up as a script would.
GameObject* NamedByPathOf(GameObject& object) {
    return PathLeadsTo(&object) ? &object : LookAt(PathOf(object)).object;
}

// The object, or something above it, is shrunk to nothing (scale 0): it is on no pixel.
bool ScaledToNothing(const GameObject& object) {
    for (const GameObject* go = &object; go != nullptr; go = go->parent()) {
        const engine::Vector3 scale = go->transform()->localScale();
        if (scale.x == 0.0f || scale.y == 0.0f) return true;
    }
    return false;
}

// What the screen rects of the root canvas's widgets share, made the first time one is asked for.
const engine::ui::CanvasScreen& ScreenOf(std::vector<engine::ui::CanvasScreen>& screens,
                                         const engine::ui::Canvas& root) {
    for (const engine::ui::CanvasScreen& s : screens) {
        if (s.root() == &root) return s;
    }
    return screens.emplace_back(root);
}

bool OnScreen(engine::Vector2 p) {
    return p.x >= 0.0f && p.y >= 0.0f && p.x <= static_cast<float>(engine::Screen::width()) &&
           p.y <= static_cast<float>(engine::Screen::height());
}

}  // namespace

PressableWidgets::Groups PressableWidgets::Keep(const std::vector<const engine::ui::CanvasGroup*>& groups) {
    const std::size_t begin = groups_.size();
    groups_.insert(groups_.end(), groups.begin(), groups.end());
    return {begin, groups_.size()};
}

bool PressableWidgets::AnyFadedOut(Groups groups) const {
    return AnyFadedOut(groups_, groups);
}

bool PressableWidgets::PathLeadsToWalked() {
    // Each name on the way is asked once a walk: the widgets of a screen share most of their path.
    std::size_t known = walkedPath_.size();
    while (known > 0 && walkedPath_[known - 1].leads < 0) --known;
    bool leads = known > 0 ? walkedPath_[known - 1].leads == 1 : aboveWalkLeads_;
    for (std::size_t i = known; i < walkedPath_.size(); ++i) {
        leads = leads && NameLeadsTo(*walkedPath_[i].object);
        walkedPath_[i].leads = leads ? 1 : 0;
    }
    return leads;
}

void PressableWidgets::Walk(GameObject& go, OnCanvas& into) {
    // Inactive branches stay out until the tree changes; faded ones are only hidden, so they are kept.
    if (!go.activeInHierarchy()) return;
    const std::size_t above = chain_.size();
    // The object's groups (in their order) and its first widget, in one look at its components.
    const engine::ui::Selectable* widget = nullptr;
    const engine::Component* firstClick = nullptr;
    go.ForEachComponentLastFirst<engine::Component>([this, &widget, &firstClick](engine::Component* c) {
        using engine::ui::ComponentKinds;
        const uint8_t kinds = ComponentKinds::Of(*c);
        if ((kinds & ComponentKinds::kCanvasGroup) != 0)
            chain_.push_back(engine::detail::ComponentCast<engine::ui::CanvasGroup>(c));
        if ((kinds & ComponentKinds::kSelectable) != 0)
            widget = engine::detail::ComponentCast<engine::ui::Selectable>(c);
        if ((kinds & ComponentKinds::kClickHandler) != 0) firstClick = c;
        return true;
    });
    std::reverse(chain_.begin() + static_cast<std::ptrdiff_t>(above), chain_.end());
    walkedPath_.push_back({&go, -1, above, -1});
    // The objects apart are never offered (RefreshApart lists them for OnApart).
    if (const auto* s = widget != nullptr && !apart_(go) ? widget : nullptr) {
        GameObject* named = PathLeadsToWalked() ? &go : LookAt(PathOf(go)).object;
        Candidate c{{&go, Keep(chain_)}, s, named, false, {}, nullptr, nullptr};
        c.firstClick = firstClick;
        if (named == &go) c.level = LevelOfWalked();
        if (c.named != nullptr) {
            // The object's path finds the object itself, so the same path finds it again.
            c.namedFoundByItsPath = c.named == &go || NamedByPathOf(*c.named) == c.named;
            if (c.named == &go) {
                // Its groups are the walk's and those above where the walk began, kept from the object up
                // (each object's in their order), as a look for the group that forbids taps meets them.
                const std::size_t begin = groups_.size();
                std::size_t end = chain_.size();
                for (std::size_t level = walkedPath_.size(); level-- > 0;) {
                    const std::size_t from = walkedPath_[level].groupsFrom;
                    groups_.insert(groups_.end(), chain_.begin() + static_cast<std::ptrdiff_t>(from),
                                   chain_.begin() + static_cast<std::ptrdiff_t>(end));
                    end = from;
                }
                groups_.insert(groups_.end(), aboveWalkGroups_.begin(), aboveWalkGroups_.end());
                c.namedGroups = {begin, groups_.size()};
            } else {
                std::vector<const engine::ui::CanvasGroup*> named;
                for (const GameObject* g = c.named; g != nullptr; g = g->parent()) AddGroupsOf(*g, named);
                c.namedGroups = Keep(named);
            }
            c.rect = engine::detail::ComponentCast<engine::ui::RectTransform>(c.named->transform());
            const auto* canvas = c.named->GetComponentInParent<engine::ui::Canvas>();
            c.rootCanvas = canvas ? canvas->rootCanvas() : nullptr;
        }
        into.candidates.push_back(c);
    }
    // Inactive children (many: closed panels, hidden labels) are passed by without a call.
    for (int i = 0, n = go.childCount(); i < n; ++i) {
        if (GameObject* child = go.GetChild(i); child->activeInHierarchy()) Walk(*child, into);
    }
    walkedPath_.pop_back();
    chain_.resize(above);
}

void PressableWidgets::Refresh() {
    const uint64_t version = engine::ObjectStore::HierarchyVersion();
    if (listed_ && version == version_) return;
    handlers_.clear();
    groups_.clear();
    chain_.clear();
    climbs_.Clear();
    const std::vector<engine::ui::Canvas*> canvases = engine::ui::Canvas::RootCanvasesFrontToBack();
    canvases_.resize(canvases.size());
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        OnCanvas& on = canvases_[i];
        on.canvas = canvases[i];
        on.candidates.clear();
        GameObject* top = canvases[i]->gameObject();
        walkedPath_.clear();
        aboveWalkLevel_ = -1;
        aboveWalkLeads_ = PathLeadsTo(top->parent());
        aboveWalkGroups_.clear();
        for (const GameObject* g = top->parent(); g != nullptr; g = g->parent())
            AddGroupsOf(*g, aboveWalkGroups_);
        Walk(*top, on);
    }
    listed_ = true;
    version_ = engine::ObjectStore::HierarchyVersion();
}

bool PressableWidgets::ScaledToNothing(const Candidate& c) {
    if (c.level < 0) return app::ScaledToNothing(*c.named);
    // The climb the screen rect takes next, read once for it.
    for (int i = c.level; i >= 0; i = climbs_.Above(i)) {
        const engine::Vector3 scale = climbs_.Level(i).scale;
        if (scale.x == 0.0f || scale.y == 0.0f) return true;
    }
    return false;
}

int PressableWidgets::LevelOfWalked() {
    std::size_t known = walkedPath_.size();
    while (known > 0 && walkedPath_[known - 1].level < 0) --known;
    if (known == 0 && aboveWalkLevel_ < 0)
        aboveWalkLevel_ = climbs_.AddWithParents(walkedPath_[0].object->transform()->parent());
    int above = known > 0 ? walkedPath_[known - 1].level : aboveWalkLevel_;
    for (std::size_t i = known; i < walkedPath_.size(); ++i)
        above = walkedPath_[i].level = climbs_.Add(*walkedPath_[i].object->transform(), above);
    return above;
}

PressableWidgets::OnCanvas* PressableWidgets::ListedOn(const engine::ui::Canvas* canvas) {
    for (OnCanvas& on : canvases_) {
        if (on.canvas == canvas) return &on;
    }
    return nullptr;
}

engine::Component* PressableWidgets::HandlerOf(GameObject* object) {
    const auto [it, added] = handlers_.try_emplace(object, nullptr);
    if (added) it->second = ClickHandlerFor(object);
    return it->second;
}

std::vector<PressableWidgets::Reachable> PressableWidgets::Now() {
    engine::ui::Canvas::ForceUpdateCanvases();
    Refresh();
    climbs_.NewLook();
    // What PressablePaths asks of each widget through its path, asked of the objects.
    std::vector<Reachable>& aimed = aimed_;
    std::vector<engine::Component*>& handlers = aimedHandlers_;
    std::vector<engine::ui::KnownScreenRect>& rects = aimedRects_;  // the hit test's own look at each
    aimed.clear();
    handlers.clear();
    rects.clear();
    const std::vector<engine::ui::Canvas*> canvases = engine::ui::Canvas::RootCanvasesFrontToBack();
    const bool taps = engine::ui::EventSystem::current() != nullptr;
    std::vector<engine::ui::CanvasScreen> screens;
    screens.reserve(canvases.size());
    const engine::ui::CanvasScreen* screen = nullptr;
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend() && taps; ++canvas) {
        OnCanvas* on = ListedOn(*canvas);
        if (on == nullptr) continue;
        for (Candidate& c : on->candidates) {
            if (AnyFadedOut(c.walked.groups) || !c.selectable->enabled() || !Interactable(c)) continue;
            if (c.named == nullptr || !c.named->activeInHierarchy() || AnyFadedOut(c.namedGroups) ||
                c.rect == nullptr || ScaledToNothing(c) || c.rootCanvas == nullptr ||
                !c.rootCanvas->isActiveAndEnabled())
                continue;
            if (!c.handlerFound) {
                // Mostly the object's first click handler is its widget, switched on: ClickHandlerFor's
                // answer, from what the walk saw of its components.
                const engine::Component* own = c.selectable;
                c.handler =
                    c.named == c.walked.object && c.firstClick == own && c.selectable->isActiveAndEnabled()
                        ? const_cast<engine::Component*>(own)
                        : ClickHandlerFor(c.named);
                c.handlerFound = true;
            }
            engine::Component* handler = c.handler;
            if (handler == nullptr) continue;
            // Mostly the handler is the widget's own selectable, asked just above.
            if (const auto* s = engine::detail::ComponentCast<engine::ui::Selectable>(handler);
                s && s != c.selectable && !s->IsInteractable())
                continue;
            // EventSystem::ScreenRect, what the widgets of a canvas share read once for them.
            if (screen == nullptr || screen->root() != c.rootCanvas)
                screen = &ScreenOf(screens, *c.rootCanvas);
            const engine::Rect onScreen = c.level >= 0 ? screen->ScreenRectThrough(*c.rect, climbs_, c.level)
                                                       : screen->ScreenRect(*c.rect);
            const engine::Vector2 centre = onScreen.center();
            if (!OnScreen(centre)) continue;
            aimed.push_back({c.named, centre, c.namedFoundByItsPath, nullptr});
            handlers.push_back(handler);
            rects.push_back({c.rect, onScreen});
        }
    }
    std::vector<engine::Vector2>& centres = centres_;
    centres.clear();
    for (const Reachable& r : aimed) centres.push_back(r.centre);
    const std::vector<engine::ui::Graphic*> hits = engine::ui::RaycastEach(centres, rects);
    std::vector<Reachable> reachable;
    for (std::size_t k = 0; k < aimed.size(); ++k) {
        // Mostly the widget's own picture is hit, and then its own handler takes the tap.
        if (hits[k] != nullptr &&
            (hits[k]->gameObject() == aimed[k].object || HandlerOf(hits[k]->gameObject()) == handlers[k])) {
            reachable.push_back(aimed[k]);
            reachable.back().hit = hits[k];
        }
    }
    return reachable;
}

bool PressableWidgets::Interactable(const Candidate& c) const {
    // A widget named by its own path has all its groups kept, from it up: Selectable::IsInteractable's
    // answer without the climb.
    const engine::ui::Selectable& s = *c.selectable;
    if (c.named != c.walked.object) return s.IsInteractable();
    if (!s.interactable || !s.isActiveAndEnabled()) return false;
    for (std::size_t i = c.namedGroups.begin; i < c.namedGroups.end; ++i) {
        const engine::ui::CanvasGroup& g = *groups_[i];
        if (!g.enabled()) continue;
        if (!g.interactable) return false;
        if (g.ignoreParentGroups) return true;
    }
    return true;
}

bool PressableWidgets::AnyFadedOut(const std::vector<const engine::ui::CanvasGroup*>& groups, Groups range) {
    for (std::size_t i = range.begin; i < range.end; ++i) {
        if (groups[i]->enabled() && groups[i]->alpha <= 0.0f) return true;
    }
    return false;
}

void PressableWidgets::WalkApart(GameObject& go, GameObject& top) {
    if (!go.activeInHierarchy()) return;
    if (apart_(go)) {
        // Its groups are those on it and above it up to the canvas the walk began at, as the listing keeps
        // them (in another order, which a look for a faded one does not mind).
        const std::size_t begin = apartGroups_.size();
        for (const GameObject* g = &go; g != nullptr; g = g->parent()) {
            AddGroupsOf(*g, apartGroups_);
            if (g == &top) break;
        }
        apartOnly_.push_back({&go, {begin, apartGroups_.size()}});
    }
    for (int i = 0, n = go.childCount(); i < n; ++i) {
        if (GameObject* child = go.GetChild(i); child->activeInHierarchy()) WalkApart(*child, top);
    }
}

void PressableWidgets::RefreshApart() {
    // Only the objects apart are looked for: a tap mostly follows a change of the tree, and then the widgets
    // the listing keeps are made again only when they are listed.
    const uint64_t version = engine::ObjectStore::HierarchyVersion();
    if (apartListed_ && version == apartVersion_) return;
    apartOnly_.clear();
    apartGroups_.clear();
    for (engine::ui::Canvas* canvas : engine::ui::Canvas::RootCanvasesFrontToBack())
        WalkApart(*canvas->gameObject(), *canvas->gameObject());
    apartListed_ = true;
    apartVersion_ = engine::ObjectStore::HierarchyVersion();
}

bool PressableWidgets::AnyApartShown() {
    RefreshApart();
    for (const Walked& w : apartOnly_) {
        if (!AnyFadedOut(apartGroups_, w.groups)) return true;
    }
    return false;
}

bool PressableWidgets::OnApart(engine::Vector2 screen) {
    // Mostly none is shown, and where nothing is to be hit the layouts need not be current.
    if (!AnyApartShown()) return false;
    engine::ui::Canvas::ForceUpdateCanvases();
    RefreshApart();
    for (const Walked& w : apartOnly_) {
        if (AnyFadedOut(apartGroups_, w.groups)) continue;
        const auto* rt = engine::detail::ComponentCast<engine::ui::RectTransform>(w.object->transform());
        const engine::Rect r = rt ? engine::ui::EventSystem::ScreenRect(*rt) : engine::Rect{};
        if (screen.x >= r.x && screen.x <= r.x + r.width && screen.y >= r.y && screen.y <= r.y + r.height)
            return true;
    }
    return false;
}

}  // namespace app

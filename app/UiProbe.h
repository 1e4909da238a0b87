#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/EventSystemScreens.h"
#include "engine/ui/HitTestEach.h"

namespace engine {
class Component;
class GameObject;
class Transform;
namespace ui {
class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;
class Selectable;
}  // namespace ui
}  // namespace engine

namespace app {

// What a script sees of the object at a UI path ("Canvas/Panel/OkButton", as the UI dump prints it).
struct WidgetLook {
    engine::GameObject* object = nullptr;  // null when there is no such object
    bool visible =
        false;  // active, not under a group faded to 0, on an enabled canvas (objects off the UI: active)
    bool interactable = false;  // a selectable that takes taps now
    std::optional<std::string> text;
    std::string why;  // when missing or hidden: what the script finds instead
};

WidgetLook LookAt(const std::string& path);

// Where a press at the path lands, through the engine's own hit test. On success the screen point to tap;
// otherwise why a player could not press it ("covered by ...", "not interactable", ...).
struct PressAim {
    std::optional<engine::Vector2> point;
    std::string why;
};
PressAim AimAt(const std::string& path);

// The widget at the path, or a screen it stands on, is sliding into or out of place (a running position
// tween): a player waits for it to stop before pressing.
bool IsSliding(const std::string& path);
// Frames a press waits at most for a sliding widget to stop.
constexpr int kSlideWaitFrames = 60;

// The paths of every visible widget a press can reach now, in UI dump order, each looked up by its path:
// what PressableWidgets below finds for the monkey without the paths.
std::vector<std::string> PressablePaths();

// What PressablePaths finds, kept as objects while the UI tree stays as it is (the same objects, active, with
// the same components switched on), so a look on a screen already seen walks no paths and builds no strings:
// only what changes without the tree (fades, scales, interactable flags, positions) is read again. Objects
// for which `apart` holds (read when the tree changes) are never offered, and are kept for OnApart.
class PressableWidgets {
  public:
    // A plain function, asked of the objects a walk reaches (the listing asks it only of those with a
    // widget): called straight, with nothing around it.
    using Apart = bool (*)(const engine::GameObject&);
    explicit PressableWidgets(Apart apart) : apart_(apart) {}

    // A widget a press can reach now, and the screen point its press goes to.
    struct Reachable {
        engine::GameObject* object;  // the object its path names
        engine::Vector2 centre;
        // A look-up of the object's own path finds it again (no name on the way is empty or holds a slash,
        // and no earlier sibling shares one): AimAt of its path then aims at the centre, as found here.
        bool foundByItsPath;
        // What a tap at the centre hits now: the widget's own picture or one that takes its taps for it.
        engine::ui::Graphic* hit;
    };
    // The same widgets PressablePaths lists (each one's path is PathOf(object)), in its order, those for
    // which apart holds left out. Brings every layout up to date first.
    std::vector<Reachable> Now();
    // Whether the screen point is on a visible object for which apart holds, pressable or not. Brings
    // every layout up to date first when one is shown.
    bool OnApart(engine::Vector2 screen);

  private:
    // Where in groups_ the canvas groups that can hide an object are.
    struct Groups {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    // An object the visible-UI walk reaches while the groups above it let it show.
    struct Walked {
        engine::GameObject* object;
        Groups groups;  // on it and above it, up to its root canvas
    };
    struct Candidate {
        Walked walked;
        const engine::ui::Selectable* selectable;
        // The object a look-up of its path finds (a sibling of the same name before it wins), null when
        // none; what a press of the path aims at.
        engine::GameObject* named;
        bool namedFoundByItsPath;  // a look-up of named's own path finds named
        Groups namedGroups;        // on it and above it, to the top (from it up when named is the object)
        const engine::ui::RectTransform* rect;
        const engine::ui::Canvas* rootCanvas;
        // The click handler named's taps reach, once asked while the tree stays as it is.
        engine::Component* handler = nullptr;
        bool handlerFound = false;
        // The walked object's first component that handles clicks (null: none).
        const engine::Component* firstClick = nullptr;
        // Where in climbs_ the climb of named's rect to the screen begins (-1: named is not the walked
        // object, and its rect climbs on its own).
        int level = -1;
    };
    struct OnCanvas {
        const engine::ui::Canvas* canvas = nullptr;
        std::vector<Candidate> candidates;
    };
    // Lists the objects again when the tree changed since the last look.
    void Refresh();
    void Walk(engine::GameObject& go, OnCanvas& into);
    // Whether a look-up of the path of the object being walked finds it.
    bool PathLeadsToWalked();
    Groups Keep(const std::vector<const engine::ui::CanvasGroup*>& groups);
    bool AnyFadedOut(Groups groups) const;
    // Whether the candidate's widget takes taps now (Selectable::IsInteractable).
    bool Interactable(const Candidate& c) const;
    OnCanvas* ListedOn(const engine::ui::Canvas* canvas);
    static bool AnyFadedOut(const std::vector<const engine::ui::CanvasGroup*>& groups, Groups range);
    // Lists again, when the tree changed, only the objects apart that the visible-UI walk reaches.
    void RefreshApart();
    void WalkApart(engine::GameObject& go, engine::GameObject& top);
    bool AnyApartShown();
    engine::Component* HandlerOf(engine::GameObject* object);
    // The climb's entry of the object being walked, those on the way to it kept where still missing.
    int LevelOfWalked();
    // Whether the candidate's object, or one above it, is shrunk to nothing (scale 0).
    bool ScaledToNothing(const Candidate& c);

    Apart apart_;
    bool listed_ = false;
    uint64_t version_ = 0;
    // One list for each root canvas, and the groups they name, kept (with their room) from one tree to the
    // next.
    std::vector<OnCanvas> canvases_;
    std::vector<const engine::ui::CanvasGroup*> groups_;
    std::vector<const engine::ui::CanvasGroup*> chain_;  // the groups above the object being walked
    // The objects from where the walk began down to the one being walked, and whether a look-up of each
    // one's path finds it (-1: not asked yet); and whether one of the path above where it began does.
    struct OnPath {
        engine::GameObject* object;
        signed char leads;
        std::size_t groupsFrom;  // where the object's own groups begin in chain_
        int level;               // its entry in climbs_, -1 until a widget below it is listed
    };
    std::vector<OnPath> walkedPath_;
    bool aboveWalkLeads_ = true;
    std::vector<const engine::ui::CanvasGroup*> aboveWalkGroups_;  // on the objects above where it began
    int aboveWalkLevel_ = -1;  // the climb's entry of the object above where it began
    // The transforms the listed widgets' rects climb through to the screen, each kept once while the tree
    // stays as it is and read once a listing: the widgets of a screen share most of their climb.
    engine::ui::ClimbTable climbs_;
    // The objects apart, as RefreshApart lists them, and the groups they name.
    bool apartListed_ = false;
    uint64_t apartVersion_ = 0;
    std::vector<Walked> apartOnly_;
    std::vector<const engine::ui::CanvasGroup*> apartGroups_;
    // What a listing gathers, kept with its room from one listing to the next.
    std::vector<Reachable> aimed_;
    std::vector<engine::Component*> aimedHandlers_;
    std::vector<engine::ui::KnownScreenRect> aimedRects_;
    std::vector<engine::Vector2> centres_;
    // The click handler each object's taps reach, found once per tree.
    std::unordered_map<engine::GameObject*, engine::Component*> handlers_;
};

// The path of an object from its root, as the UI dump writes it.
std::string PathOf(const engine::GameObject& object);

}  // namespace app

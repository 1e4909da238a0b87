#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::ui {

class RectTransform;

// The root of a UI tree. A root canvas covers the screen: its rect is the screen size divided by the scale
// factor, which fits the reference resolution (360 x 640) to the screen, blending between matching the
// width (0) and the height (1). Canvas units are centred on the canvas's own position.
class Canvas : public Component {
  public:
    Vector2 referenceResolution{360.0f, 640.0f};
    float matchWidthOrHeight = 0.5f;
    // Root canvases with a higher order are drawn over (and hit before) the others.
    int sortingOrder = 0;
    TAPCAST_FIELDS(Canvas, engine::Component, referenceResolution, matchWidthOrHeight, sortingOrder)

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    bool isRootCanvas() const;
    // The outermost canvas above (or this one).
    Canvas* rootCanvas() const;
    RectTransform* rectTransform() const;

    // Sizes the canvas rect to the screen (root canvases only).
    void Refresh();
    // Converts between screen pixels and this canvas's local units.
    Vector2 ScreenToCanvas(Vector2 screen) const;
    Vector2 CanvasToScreen(Vector2 local) const;
    // A world point (of an object on this canvas) on the screen, and back (z 0 in canvas space).
    Vector2 WorldToScreen(Vector3 world) const;
    Vector3 ScreenToWorld(Vector2 screen) const;

    // Every enabled root canvas on an active object, front first. Kept from call to call while the tree and
    // the set of enabled canvases stay as they are; only the sorting orders are read each time.
    static std::vector<Canvas*> RootCanvasesFrontToBack();
    // The nearest canvas on this object or above it, enabled or not, on an active object or not; kept on the
    // object's transform until the tree changes.
    static Canvas* NearestOf(const Transform& transform);
    // Sizes every canvas and rebuilds the layouts of each root canvas in which a rect changed (or the tree)
    // since its last rebuild, so positions read afterwards are final.
    static void ForceUpdateCanvases();
    // A rect of this tree changed its anchors, pivot or size: the tree is laid out again at the next
    // ForceUpdateCanvases. The rect's own root canvas is marked (RectTransform does this itself).
    static void MarkLayoutChanged(const Transform& rect);
    // Something a layout reads changed where no rect says so: every tree is laid out again.
    static void MarkEveryLayoutChanged();
    // The tree's version as the layouts of the rect's root canvas see it (or the layouts on no canvas):
    // ObjectStore::HierarchyVersion without the changes that cannot move one of their rects. An object
    // switched on or off changes only the tree of its root canvas, and with no canvas on it or above it only
    // the layouts above it (a canvas below one is enabled or disabled with it, which every tree sees). A
    // floating number in the world, or a chat line on the main canvas, lays out no popup.
    static uint64_t LayoutHierarchyVersionOf(const Transform& rect);
    // The root canvas whose tree holds the rect (null on no canvas), as LayoutHierarchyVersionOf counts it.
    static const Canvas* LayoutTreeOf(const Transform& rect);
    // LayoutHierarchyVersionOf for the tree LayoutTreeOf gave (null: the layouts on no canvas).
    static uint64_t LayoutHierarchyVersionOfTree(const Canvas* tree);
    // RectTransform::GeometryVersion as the layouts of the tree see it: without the changes of rects in
    // other enabled trees and of rects no layout shows (placed while asleep), which cannot move their rects.
    static uint64_t LayoutGeometryVersionOfTree(const Canvas* tree);
    // A rect asleep changed: no layout reads it until it wakes, which counts as a change of its tree.
    static void NoteSleepingGeometryChanged();
    // Called by GameObject::SetActive right after the change was counted.
    static void NoteActivationChanged(const GameObject& object);
    // Called right after the object store counted a change of the object's place among its siblings or of
    // its components (the object made, given a component, moved among its siblings): only the layouts of
    // its tree see it, and none when no layout reads the object.
    static void NoteObjectChanged(const GameObject& object);
    // Called right after the object store counted the object's destruction, while it still knows its
    // parent: the layouts of the parent's tree see it.
    static void NoteObjectDestroyed(const GameObject& object);
    // Called by Component::SetEnabled right after the change was counted: layouts see only their own
    // components and layout elements switched (and canvases, which every tree sees).
    static void NoteComponentSwitched(const Component& component);
    // Tells the layout trees apart for what was laid out at LayoutHierarchyVersionOfTree: never the same for
    // two canvases (one made where another was destroyed included), zero for the layouts on no canvas and
    // in the tree of a switched-off canvas.
    static uint64_t LayoutTreeKeyOf(const Canvas* tree);

    Canvas();
    ~Canvas() override;

    // A root canvas makes sure taps reach it: it adds an EventSystem to the scene when there is none.
    void Awake() override;
    // Enabled canvases on active objects are known to the engine, so nobody has to search for them.
    void OnEnable() override;
    void OnDisable() override;
    // Follows the screen size each frame, before the layouts below it (children come later in the frame).
    void LateUpdate() override { Refresh(); }

  private:
    mutable Canvas* rootCache_ = nullptr;
    mutable uint64_t rootVersion_ = 0;
    // Changes to the rects of this tree (as its root), and the counts its layouts were last rebuilt at.
    uint64_t layoutChanges_ = 1;
    uint64_t laidOutChanges_ = 0;
    uint64_t laidOutEvery_ = 0;
    uint64_t laidOutHierarchy_ = 0;
    // Changes to the shape of this tree (as its root) that no other tree sees: objects made, destroyed,
    // moved among their siblings, switched on or off, given a component.
    uint64_t treeChanges_ = 0;
    // Changes to the rects of this tree (as its root) that no other tree sees.
    uint64_t treeGeometry_ = 0;
    uint64_t TreeVersion() const;
    const uint64_t serial_;
    // What the last Refresh read and left behind: while the tree, the screen, the settings and the rect's
    // anchors and size are as they were then, a refresh would set nothing.
    struct Refreshed {
        bool valid = false;
        bool root = false;
        uint64_t hierarchy = 0;
        int width = 0, height = 0;
        Vector2 referenceResolution{};
        float matchWidthOrHeight = 0.0f;
        Vector2 size{};
        RectTransform* rect = nullptr;  // the canvas's, while the hierarchy is as it was
    };
    Refreshed refreshed_;
};

}  // namespace engine::ui
